// The built-in function stubs run by the program itself. A stub compiled from the standard text
// (stub_Text: its id, full name, kind and parameters) gets a native body in its engine: the same
// writes into MODEL, calling_para and the text box, the same dispatcher call, the same result and
// the same errors at the same lines, without running its statements one by one. Where it cannot
// tell the statements would do just that (a global renamed or replaced, the box holding another
// text, Array redefined, an object in the way), the statements run as script. Any other text, an
// edited stub too, runs as script.
#pragma once

namespace kova {
class model;
namespace vbs {
class ScriptControl;
}

namespace Model_function {

// Gives the procedure of a function node, just compiled in engine (an engine of the host), the
// native body of its stub; false when the node's text is no standard stub or the engine is no
// engine of the host (its procedure then runs its text).
bool attach_NativeStub(vbs::ScriptControl& engine, const model& node);

}  // namespace Model_function
}  // namespace kova
