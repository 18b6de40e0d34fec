// Saving a module of the model tree to a module file ("保存模组").
#pragma once

namespace kova::Model_base {

// The save-module command on the model-tree entry picked last: refuses the root, the model node
// and a node that is no module, asks for the file and writes the module's subtree; "模型保存完成！"
// only when the file was written.
void saveMDL_Command();

}  // namespace kova::Model_base
