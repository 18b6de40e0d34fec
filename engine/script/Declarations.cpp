#include "engine/script/Declarations.h"

#include "datatables/Mdata.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/NativeStubs.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/ScriptLiteral.h"
#include "engine/script/WorkbookVars.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kova::Model_base {

QString init_ActionStr;
QString init_ActionStr_RTF;
QString custom_ActionStr;
QString custom_ActionStr_RTF;
int test_RunID = 0;
int opt_RunID = 0;
int n_OPTvar = 0;
std::array<ModelPtr, kMaxOptVars + 1> opt_VarNode;
std::array<float, kMaxOptVars + 1> opt_VarValue{};

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Rule-variable declarations, in order; trailing blanks belong to the texts.
const char* const kRuleVars[36] = {
    "Dim push_to ",        "Dim pull_frm ",        "Dim match_any",       "Dim match_attribute",
    "Dim flow_to ",        "Dim flow_from ",       "Dim connect_with ",   "Dim prt_interv",
    "Dim prt_batch",       "Dim prt_Oberve",       "Dim buf_thre",        "Dim Mac_inputNum",
    "Dim Mac_outputNum",   "Dim Mac_CT",           "Dim Mac_setupT",      "Dim Mac_setupValue",
    "Dim Mac_brkBTW",      "Dim Mac_brkCT",        "Dim fluid_interv",    "Dim pipe_capacity",
    "Dim pipe_initial",    "Dim pipe_minCapacity", "Dim pipe_CT",         "Dim pipe_risingLevel",
    "Dim pipe_fallingLevel", "Dim pipe_setupT",    "Dim pipe_setupValue", "Dim pipe_brkBTW",
    "Dim pipe_brkCT",      "Dim calling_para ",    "Dim VBS_value ",      "Dim para1 ",
    "Dim para2 ",          "Dim para3 ",           "Dim para4 ",          "Dim para5 ",
};

constexpr int kMaxLines = 200000;
constexpr int kMaxBodyLines = 32767;

QString num(int value)
{
    return QString::number(value);
}

// The engine error as a ScriptError for a limit the program itself enforces.
vbs::ScriptError limitError()
{
    vbs::ScriptError e;
    e.number = vberr::Overflow;
    e.description = VbError::standardDescription(vberr::Overflow);
    e.source = QStringLiteral("Model_base");
    return e;
}

// The "bnm" of an engine, registered on its first declaration. An engine of the host keeps it
// and its declared flag in its HostEngine; any other engine holds it only as its own global.
std::shared_ptr<Mdata> declaredBnm(vbs::ScriptControl& engine)
{
    if (HostEngine* h = host_Of(engine)) {
        if (h->declared == 0 || !h->bnm) {
            h->bnm = Mdata::create();
            engine.addObject(QStringLiteral("bnm"), h->bnm, true);
            h->declared = 1;
        }
        return h->bnm;
    }
    const Variant own = engine.global(QStringLiteral("bnm"));
    if (own.isObject())
        if (auto bnm = std::dynamic_pointer_cast<Mdata>(own.objRef()))
            return bnm;
    auto bnm = Mdata::create();
    engine.addObject(QStringLiteral("bnm"), bnm, true);
    return bnm;
}

// A variable statement failed in the engine: reported in the script-error pattern; the
// preparation fails.
void variableFailed(const model& node, const vbs::ScriptError& e)
{
    desktop().msgBox(script_ErrorText(QStringLiteral("变量 ") + node.fullName()
                                          + QStringLiteral(" 初始化语法错误，请核查:错误描述"),
                                      e, false),
                     vbOKOnly);
}

// Each text of a preparation is its own and runs once in the run's engine (its declarations name
// a variable each): none is kept in the statement cache.
bool exec(vbs::ScriptControl& engine, const QString& text)
{
    return execute_Once(engine, text + kCrLf);
}

// One element of an array variable: its script subscripts and the get_Data arguments reading it.
struct Element {
    std::array<int32_t, 3> sub{};
    int subs = 0;
    std::array<int, 5> arg{};
};

// "name(i,j) = bnm.get_Data(t,d,i,j,0)" and the like: no blanks but around "=".
QString elementStatement(const QString& name, const Element& e)
{
    QString text = name + QLatin1Char('(');
    for (int n = 0; n < e.subs; ++n)
        text += (n ? QStringLiteral(",") : QString()) + num(e.sub[size_t(n)]);
    text += QStringLiteral(") = bnm.get_Data(");
    for (size_t n = 0; n < e.arg.size(); ++n)
        text += (n ? QStringLiteral(",") : QString()) + num(e.arg[n]);
    return text + QLatin1Char(')');
}

// Stores the element as its statement would, where that statement is sure to succeed and to run
// no script: the variable's array has the element, it holds nothing yet, the arguments are 16-bit
// and the table has the cell. False leaves it to the statement (and to the error it raises).
bool storeElement(SafeArray* array, const Mdata& bnm, const Element& e)
{
    if (!array)
        return false;
    for (int a : e.arg)
        if (a < INT16_MIN || a > INT16_MAX)
            return false;
    try {
        Variant& slot = array->at(std::span<const int32_t>(e.sub.data(), size_t(e.subs)));
        if (slot.type() != Variant::Type::Empty)
            return false;
        slot = bnm.get_Data(e.arg[0], e.arg[1], e.arg[2], e.arg[3], e.arg[4]);
    } catch (const VbError&) {
        return false;
    }
    return true;
}

// The statement of one element in the engine; false after its message.
bool elementByStatement(const model& node, vbs::ScriptControl& engine, const QString& name, const Element& e)
{
    if (exec(engine, elementStatement(name, e)))
        return true;
    variableFailed(node, engine.error());
    return false;
}

// The elements of an array variable from "bnm", in statement order (last index innermost), each
// with the effect of its statement "name(i,...) = bnm.get_Data(...)". An element is stored directly
// when its statement would do nothing else; compiling one statement per element was nearly all of a
// preparation (about 48 000 instructions an element). Any other element runs its statement.
bool assignElements(const model& node, vbs::ScriptControl& engine, const Mdata& bnm)
{
    const int dims = bnm.n_Dim;
    const int subs = dims == 2 ? 1 : dims == 3 ? 2 : 3;
    const int n1 = bnm.n_Dim1;
    const int n2 = subs >= 2 ? bnm.n_Dim2 : 1;
    const int n3 = subs >= 3 ? bnm.n_Dim3 : 1;
    const Variant named = engine.global(QStringLiteral("bnm"));
    const bool ours = named.isObject() && named.objRef().get() == static_cast<const Dispatch*>(&bnm);
    vbs::ScriptControl::GlobalRef ref = engine.globalRef(bnm.name);
    SafeArray* array = ours ? engine.variableArray(ref) : nullptr;
    const bool recording = script_Recording();
    Element e;
    e.subs = subs;
    for (int i = 1; i <= n1; ++i)
        for (int j = 1; j <= n2; ++j)
            for (int k = 1; k <= n3; ++k) {
                e.sub = {i, j, k};
                e.arg = {bnm.type_ID, dims, i, subs >= 2 ? j : 0, subs >= 3 ? k : 0};
                if (storeElement(array, bnm, e)) {
                    if (recording)
                        record_Statement(engine, elementStatement(bnm.name, e) + kCrLf);
                    continue;
                }
                if (!elementByStatement(node, engine, bnm.name, e))
                    return false;
                array = ours ? engine.variableArray(ref) : nullptr;  // the statement may have replaced it
            }
    return true;
}

// Declares one variable node and gives it its value: the trial value during an optimisation, else
// its table's value (from its text, its workbook range or its cells) through "bnm"; a test run
// declares only. False after its message.
bool declareVariable(model& node, vbs::ScriptControl& engine, Mdata& bnm)
{
    if (!exec(engine, QStringLiteral("Dim  ") + node.fullName())) {
        variableFailed(node, engine.error());
        return false;
    }
    if (test_RunID == 1)
        return true;
    float trial = 0.0f;
    if (opt_RunID == 1 && find_OPTvalue(node, trial) == 1) {
        if (!exec(engine, node.fullName() + QStringLiteral(" = ") + script_NumberText(trial))) {
            variableFailed(node, engine.error());
            return false;
        }
        return true;
    }
    if (!node.data)
        return true;
    Mdata& d = *node.data;
    try {
        if ((node.type_ID == NodeKind::VarInteger || node.type_ID == NodeKind::VarReal) && node.N == 1 && d.n_Dim == 1)
            d.data = static_cast<float>(vb::val(d.data_S));
        if (node.type_ID == NodeKind::VarText && node.N == 1 && d.n_Dim == 1)
            d.data_S = node.initial_ValueS;
        if (node.N == 2 && d.n_Dim == 1)
            read_variable_from_excel(node, node.type_ID, d.n_Dim, d.n_Dim1, d.n_Dim2);
        if (node.initial_Value == 2.0f && d.n_Dim >= 2)
            d.convert_Data();
        if (node.initial_Value == 1.0f && d.n_Dim >= 2)
            read_variable_from_excel(node, node.type_ID, d.n_Dim, d.n_Dim1, d.n_Dim2);
        bnm.copy_Data(d);
    } catch (const VbError& err) {
        vbs::ScriptError e;
        e.number = err.number;
        e.description = err.description;
        e.source = err.source;
        variableFailed(node, e);
        return false;
    }

    if (bnm.n_Dim == 1) {
        QString source;
        if (bnm.type_ID == 5 || bnm.type_ID == 6)
            source = QStringLiteral("bnm.data");
        else if (bnm.type_ID == 7)
            source = QStringLiteral("bnm.data_S");
        if (!source.isEmpty() && !exec(engine, bnm.name + QStringLiteral(" = ") + source)) {
            variableFailed(node, engine.error());
            return false;
        }
        return true;
    }
    if (bnm.n_Dim < 2)
        return true;
    return assignElements(node, engine, bnm);
}

// check_OPTreassign on an engine; engineError tells a failing statement (reported by the caller).
int checkReassign(vbs::ScriptControl& engine, bool& engineError)
{
    engineError = false;
    int changed = 0;
    for (int k = 1; k <= n_OPTvar && k <= kMaxOptVars; ++k) {
        const ModelPtr& node = opt_VarNode[k];
        if (!node || (node->type_ID != NodeKind::VarInteger && node->type_ID != NodeKind::VarReal))
            continue;
        if (!exec(engine, QStringLiteral("VBS_value  = ") + node->fullName())) {
            engineError = true;
            return changed;
        }
        Variant v = engine.global(QStringLiteral("VBS_value"));
        float now = 0.0f;
        bool same = false;
        try {
            // The script holds the decimal text of a single; compared at single precision.
            now = vb::toSingle(v);
            same = now == opt_VarValue[k];
        } catch (const VbError&) {
            same = false;
        }
        if (!same) {
            desktop().msgBox(QStringLiteral("优化变量：") + node->fullName()
                                 + QStringLiteral("在模型初始化代码中被二次赋值，请核查！"),
                             vbOKOnly);
            changed = 1;
        }
    }
    return changed;
}

}  // namespace

std::span<const char* const> rule_VarDeclarations()
{
    return kRuleVars;
}

bool re_genVBS(vbs::ScriptControl& engine)
{
    for (const char* text : kRuleVars) {
        if (!add_Code(engine, QString::fromLatin1(text) + kCrLf)) {
            desktop().msgBox(script_ErrorText(QStringLiteral("模型初始化语法错误，请核查:错误描述"), engine.error(), false),
                             vbOKOnly);
            return false;
        }
    }
    return true;
}

bool init_varValue(vbs::ScriptControl& engine)
{
    std::shared_ptr<Mdata> bnm = declaredBnm(engine);
    int status = 1;

    if (model_Root) {
        walk_Node.start(model_Root);
        ModelPtr node;
        while (next_WalkNode(node)) {
            if (is_VariableKind(node->type_ID)) {
                if (!declareVariable(*node, engine, *bnm)) {
                    walk_Node.clear();
                    return false;
                }
            } else if (is_FunctionKind(node->type_ID)) {
                compile_user_functions(*node, engine, status);
                if (status == 0) {
                    desktop().msgBox(QStringLiteral("init_varValue : 函数 ") + node->fullName()
                                         + QStringLiteral("初始化声明失败，请核查！"),
                                     vbOKOnly);
                    walk_Node.clear();
                    return false;
                }
            }
        }
    }

    auto actionFailed = [&engine] {
        desktop().msgBox(script_ErrorText(QStringLiteral("initialize action 语法错误，请核查: 错误行号："), engine.error(), true),
                         vbOKOnly);
        return false;
    };
    if (!exec(engine, init_ActionStr))
        return actionFailed();
    if (opt_RunID == 1) {
        bool engineError = false;
        int changed = checkReassign(engine, engineError);
        if (engineError)
            return actionFailed();
        if (changed == 1)
            return false;
    }
    return true;
}

void compile_user_functions(const model& node, vbs::ScriptControl& engine, int& status)
{
    if (is_UnderNode(node, QStringLiteral("MM_System_VBS_Function")) == 1)
        return;
    status = 1;
    auto failed = [&](const vbs::ScriptError& e) {
        desktop().msgBox(script_ErrorText(QStringLiteral("函数 ") + node.fullName()
                                              + QStringLiteral(" 语法错误，请核查:错误描述"),
                                          e, false),
                         vbOKOnly);
        status = 0;
    };
    QStringList body;
    if (!node.funcStr.isEmpty())
        body = node.funcStr.split(kCrLf);
    if (body.size() > kMaxBodyLines || body.size() + 2 > kMaxLines) {
        failed(limitError());
        return;
    }
    const bool isSub = node.type_ID == NodeKind::FuncVoid;
    QStringList params;
    for (int k = 1; k <= node.num_var; ++k)
        params << node.get_varStr(k);
    QString text = (isSub ? QStringLiteral("Public Sub ") : QStringLiteral("Public Function ")) + node.fullName()
        + QLatin1Char('(') + (params.isEmpty() ? QStringLiteral(" ") : params.join(QLatin1Char(','))) + QLatin1Char(')')
        + kCrLf;
    for (const QString& line : body)
        text += line + kCrLf;
    text += (isSub ? QStringLiteral("End Sub") : QStringLiteral("End Function")) + kCrLf;
    if (!execute_Statement(engine, text)) {
        failed(engine.error());
        return;
    }
    Model_function::attach_NativeStub(engine, node);
}

int find_OPTvalue(const model& node, float& value)
{
    for (int k = 1; k <= n_OPTvar && k <= kMaxOptVars; ++k) {
        if (opt_VarNode[k] && opt_VarNode[k]->fullName() == node.fullName()) {
            value = opt_VarValue[k];
            return 1;
        }
    }
    return 0;
}

int check_OPTreassign()
{
    bool engineError = false;
    int changed = checkReassign(frmMDI::mysc(), engineError);
    if (engineError)
        desktop().msgBox(script_ErrorText(QStringLiteral("initialize action 语法错误，请核查: 错误行号："),
                                          frmMDI::mysc().error(), true),
                         vbOKOnly);
    return changed;
}

void reset_Declarations()
{
    init_ActionStr.clear();
    init_ActionStr_RTF.clear();
    custom_ActionStr.clear();
    custom_ActionStr_RTF.clear();
    test_RunID = 0;
    opt_RunID = 0;
    n_OPTvar = 0;
    opt_VarNode.fill(nullptr);
    opt_VarValue.fill(0.0f);
}

}  // namespace kova::Model_base
