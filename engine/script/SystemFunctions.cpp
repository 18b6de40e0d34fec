/*
 * Holds the table of built-in functions and turns it into model nodes whose bodies are generated
 * script stubs. Each stub hands a service id and its arguments to the MODEL object, flips a
 * monitor text, waits for an answer and copies the result back. The builder creates the module
 * first, then walks the table and gives each node its parameters and stub, and finally adds the
 * empty group. The same parameter list feeds the node and the stub, so the names used in the stub
 * match those declared on the node.
 */
#include "engine/script/SystemFunctions.h"

#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"

namespace kova::Model_function {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

SystemFunction fn(int id, const char* name, NodeKind kind, QStringList params = {}, bool textResult = false)
{
    return SystemFunction{id, QString::fromLatin1(name), kind, std::move(params), textResult};
}
}  // namespace

const std::vector<SystemFunction>& system_Functions()
{
    // Built once on the first call and then shared, so references to its entries stay valid. The
    // ids have gaps (17 and 38 to 40), so an id is not an index: id 18 sits at index 16.
    static const std::vector<SystemFunction> table = [] {
        const NodeKind Sub = NodeKind::FuncVoid, Int = NodeKind::FuncInteger, Real = NodeKind::FuncReal,
                       Text = NodeKind::FuncText;
        const QStringList mac{QStringLiteral("macName")};
        const QStringList buf{QStringLiteral("bufName")};
        return std::vector<SystemFunction>{
            fn(1, "Vehicle_Vparts", Int),
            fn(2, "Part_get_attr", Real, {"attName"}),
            fn(3, "Set_Attr", Int, {"attName", "attValue"}),
            fn(4, "Time", Real),
            fn(5, "Shift_Status", Int, {"shiftName"}),
            fn(6, "Math_uniform", Real, {"minValue", "maxValue"}),
            fn(7, "Mac_Status", Int, mac),
            fn(8, "Mac_nparts", Int, mac),
            fn(9, "Buffer_nparts", Int, buf),
            fn(10, "Mac_getAttr", Real, {"macName", "n", "attName"}),
            fn(11, "Mac_setAttr", Int, {"macName", "n", "attName", "attValue"}),
            fn(12, "Buffer_getAttr", Real, {"bufName", "n", "attName"}),
            fn(13, "Buffer_setAttr", Int, {"bufName", "n", "attName", "attValue"}),
            fn(14, "Math_iuniform", Real, {"minValue", "maxValue"}),
            fn(15, "Math_AMIN0", Real, {"values"}),
            fn(16, "Math_AMAX0", Real, {"values"}),
            fn(18, "Math_AMIN", Real, {"values"}),
            fn(19, "Math_AMAX", Real, {"values"}),
            fn(20, "dis_Array", Sub),
            fn(21, "Conveyor_Status", Int, {"conveyorName"}),
            fn(22, "Conveyor_nparts", Int, {"conveyorName"}),
            fn(23, "Track_Status", Int, {"trackName"}),
            fn(24, "Track_nparts", Int, {"trackName"}),
            fn(25, "Path_nparts", Int, {"pathName"}),
            fn(26, "Part_Name", Text),
            fn(27, "Tank_freeVol", Real, {"tankName"}),
            fn(28, "Processor_freeVol", Real, {"processorName"}),
            fn(29, "Pipe_FTYPE", Text, {"pipeName", "position"}, true),
            fn(30, "Pipe_Status", Int, {"pipeName"}),
            fn(31, "Tank_Status", Int, {"tankName"}),
            fn(32, "Processor_Status", Int, {"processorName"}),
            fn(33, "Pipe_fullID", Int, {"pipeName"}),
            fn(34, "Tank_fullID", Int, {"tankName"}),
            fn(35, "Processor_fullID", Int, {"processorName"}),
            fn(36, "Math_normal", Real, {"meanValue", "deviation"}),
            fn(37, "Math_negexp", Real, {"meanValue"}),
            fn(41, "Buffer_lastPart", Text, buf),
            fn(42, "Track_firstPart", Text, {"trackName"}),
            fn(43, "Path_lastPart", Text, {"pathName"}),
            fn(44, "Conveyor_firstPart", Text, {"conveyorName"}),
            fn(45, "Mac_Type", Text, mac),
            fn(46, "Stop_Run", Sub),
            fn(47, "Mac_WorkT", Real, mac),
            fn(48, "Mac_WaitT", Real, mac),
            fn(49, "Mac_BlockT", Real, mac),
            fn(50, "Mac_WaitLaborT", Real, mac),
            fn(51, "Mac_SetupT", Real, mac),
            fn(52, "Mac_BreakDwnT", Real, mac),
            fn(53, "Mac_OperNum", Real, mac),
            fn(54, "Mac_NQTY", Int, mac),
            fn(55, "Prt_Ship", Int, {"prtName"}),
            fn(56, "Labor_workT", Real, {"laborName"}),
            fn(57, "Labor_usedWorkT", Real, {"laborName"}),
            fn(58, "Labor_numJobs", Real, {"laborName"}),
            fn(59, "Labor_Num", Int, {"laborName"}),
            fn(60, "Run_Statement", Int, {"statement"}),
            fn(61, "Eval_Express", Real, {"expression"}),
            fn(62, "Print_Info", Int, {"info"}),
        };
    }();
    return table;
}

QString stub_Text(int id, const QString& fullName, NodeKind kind, const QStringList& params, bool textResult)
{
    // The id and the arguments are written before the monitor text changes, so both are in place
    // by the time that change can be noticed.
    QString s = QStringLiteral("MODEL.sub_ID = ") + QString::number(id) + kCrLf;
    // One argument is passed bare and several as an array: id 2 gives calling_para = attName, id 3
    // gives calling_para = array(attName, attValue). With no parameters the line is left out and
    // calling_para keeps its earlier value.
    if (params.size() == 1)
        s += QStringLiteral("calling_para = ") + params.front() + kCrLf;
    else if (params.size() > 1)
        s += QStringLiteral("calling_para = array(") + params.join(QStringLiteral(", ")) + QStringLiteral(")") + kCrLf;
    s += kCrLf;
    // Flipping between 0 and 1 makes the text differ from its previous value on every call;
    // writing a constant would change nothing from the second call on.
    s += QStringLiteral("IF Func_monitor.text = 0 Then ") + kCrLf;
    s += QStringLiteral("    Func_monitor.text = 1") + kCrLf;
    s += QStringLiteral("  else") + kCrLf;
    s += QStringLiteral("   Func_monitor.text =  0 ") + kCrLf;
    s += QStringLiteral(" End If") + kCrLf;
    s += QStringLiteral("    ") + kCrLf;
    // The stub itself never sets calling_ID to a nonzero value, so the loop ends only when
    // something outside the script does.
    s += QStringLiteral("Do While model.calling_ID = 0") + kCrLf;
    s += QStringLiteral(" Loop  ") + kCrLf;
    s += kCrLf;
    // Reset after the wait, because a value left over from this call would let the next stub pass
    // its loop at once.
    s += QStringLiteral("MODEL.calling_ID = 0") + kCrLf;
    // A FuncVoid stub returns nothing, so it gets no assignment. The text kind alone does not
    // select return_ValueStr: id 26 is a text function and reads return_Value, while id 29 sets
    // the flag and reads the string field.
    if (kind > NodeKind::FuncVoid && is_FunctionKind(kind))
        s += fullName + (textResult ? QStringLiteral(" = MODEL.return_ValueStr") : QStringLiteral(" = MODEL.return_Value"))
            + kCrLf;
    return s;
}

ModelPtr build_SystemFunctionModule(model& parent)
{
    using namespace Model_base;
    ModelPtr module;
    if (!create_Node(parent, QString::fromLatin1(kSystemModuleName), CreateKind::Module, 0, {}, module))
        return nullptr;
    for (const SystemFunction& f : system_Functions()) {
        ModelPtr node;
        // The factory takes the function kind as an offset from FuncVoid, so FuncVoid itself is
        // passed as 0. This relies on the function kinds following it in the enumeration.
        if (!create_Node(*module, f.name, CreateKind::Function, static_cast<int>(f.kind) - static_cast<int>(NodeKind::FuncVoid), {}, node))
            return nullptr;
        node->num_var = static_cast<int>(f.params.size());
        for (int k = 0; k < f.params.size(); ++k) {
            // Variable slots on the node count from 1, the parameter list from 0.
            node->set_varType(QStringLiteral("Variant"), k + 1);
            node->set_varStr(f.params[k], k + 1);
        }
        // The stub assigns its result to the full name, so it can only be formed once the node
        // exists below the module.
        node->funcStr = stub_Text(f.id, node->fullName(), f.kind, f.params, f.textResult);
    }
    ModelPtr group;
    if (!create_Node(*module, QString::fromLatin1(kVbsFunctionGroup), CreateKind::Module, 0, {}, group))
        return nullptr;
    // Set only after every node was created; a refusal on the way returns null and leaves the
    // previous value in place.
    sys_FuncNode = module;
    return module;
}

}  // namespace kova::Model_function
