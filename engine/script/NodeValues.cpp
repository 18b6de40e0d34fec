/*
 * Reads and writes a model variable's live value by building one line of VBScript and running it
 * in the engine that frmMDI::mysc() returns. The public getters and setters add the index text for
 * their dimension and pass the target to read or write, which report a failed statement through
 * engineFailed. The getters and dis_NodeValue first need vbs_Declared to be nonzero. init_Data is
 * separate: it sets the elements held in node.data and runs no script.
 */
#include "engine/script/NodeValues.h"

#include "datatables/Mdata.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/ScriptLiteral.h"

namespace kova::Model_base {

// Called by dis_NodeValue for a node that is not a scalar; while it is empty, such a node shows
// nothing.
std::function<void(const model& node)> dis_ArrayView;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The data's own name wins; the full name serves only a node without data.
QString scriptName(const model& node)
{
    return node.data ? node.data->name : node.fullName();
}

QString index1(int i)
{
    return QLatin1Char('(') + QString::number(i) + QLatin1Char(')');
}

QString index2(int i, int j)
{
    return QLatin1Char('(') + QString::number(i) + QLatin1Char(',') + QString::number(j) + QLatin1Char(')');
}

void engineFailed(const model& node)
{
    show_ScriptError(QStringLiteral("变量：") + node.fullName() + QStringLiteral(" 取值/赋值语法错误，请核查:错误描述"),
                     frmMDI::mysc().error(), false);
}

// True means the caller must stop: the message has already been shown.
bool notDeclared()
{
    if (vbs_Declared != 0)
        return false;
    desktop().msgBox(QStringLiteral("模型未运行/变量未声明, 请先运行模型！"), vbOKOnly);
    return true;
}

float read(const model& node, const QString& target)
{
    vbs::ScriptControl& sc = frmMDI::mysc();
    // The value comes back through the script global VBS_value, which each read overwrites, so it
    // must be fetched before another read runs.
    if (!execute_Statement(sc, QStringLiteral("VBS_value  = ") + target + kCrLf)) {
        engineFailed(node);
        return 0.0f;
    }
    const Variant v = sc.global(QStringLiteral("VBS_value"));
    // A value that cannot be converted gives 0 without a message, so a result of 0 does not prove
    // that the variable holds 0.
    try {
        if (v.isString())
            return static_cast<float>(vb::val(vb::toString(v)));
        return vb::toSingle(v);
    } catch (const VbError&) {
        return 0.0f;
    }
}

void write(const model& node, const QString& target, const Variant& value, bool asCode)
{
    QString text;
    // A text variable needs a quoted literal; a value that has no string form is written as an
    // empty string.
    if (node.type_ID == NodeKind::VarText) {
        QString s;
        try {
            s = vb::toString(value.deref());
        } catch (const VbError&) {
            s.clear();
        }
        text = script_StringLiteral(s);
    } else {
        text = script_NumberText(value);
    }
    vbs::ScriptControl& sc = frmMDI::mysc();
    const QString statement = target + QStringLiteral(" = ") + text + kCrLf;
    const bool ok = asCode ? add_Code(sc, statement) : execute_Statement(sc, statement);
    if (!ok)
        engineFailed(node);
}

}  // namespace

float get_NodeValue(const model& node)
{
    if (notDeclared())
        return 0.0f;
    // n_Dim is one more than the number of indexes: 1 is a scalar, 2 takes (i), 3 takes (i,j).
    if (!node.data || node.data->n_Dim != 1)
        return 0.0f;
    return read(node, scriptName(node));
}

float get_NodeValueDim1(const model& node, int i)
{
    if (notDeclared())
        return 0.0f;
    return read(node, scriptName(node) + index1(i));
}

float get_NodeValueDim2(const model& node, int i, int j)
{
    if (notDeclared())
        return 0.0f;
    return read(node, scriptName(node) + index2(i, j));
}

void assign_NodeValue(const model& node, const Variant& value)
{
    write(node, scriptName(node), value, false);
}

void assign_NodeValueDim1(const model& node, int i, const Variant& value)
{
    write(node, scriptName(node) + index1(i), value, true);
}

void assign_NodeValueDim2(const model& node, int i, int j, const Variant& value)
{
    write(node, scriptName(node) + index2(i, j), value, false);
}

void init_NodeValue(const model& node, const Variant& value)
{
    // Nothing relies on it; it sets the live value like assign_NodeValue.
    assign_NodeValue(node, value);
}

void dis_NodeValue(const model& node)
{
    if (notDeclared())
        return;
    if (node.data && node.data->n_Dim == 1) {
        const float v = read(node, scriptName(node));
        desktop().msgBox(QStringLiteral("变量： ") + node.fullName() + QStringLiteral(" ==") + vb::formatSingle(v), vbOKOnly);
        return;
    }
    if (dis_ArrayView)
        dis_ArrayView(node);
}

void init_Data(model& node)
{
    if (!node.data)
        return;
    Mdata& d = *node.data;
    const int t = d.type_ID;
    // Scalars, empty arrays and types outside 5 to 7 are left as they are.
    if (t < 5 || t > 7 || d.n_Dim < 2 || d.n_Dim1 <= 0)
        return;
    try {
        if (d.n_Dim == 2) {
            for (int i = 1; i <= d.n_Dim1; ++i)
                d.set_Data(t, 2, i, 0, 0, QString());
        } else if (d.n_Dim == 3) {
            if (d.n_Dim2 <= 0)
                return;
            // Indexes start at 1 and unused ones are passed as 0: sizes 2 and 3 give six calls,
            // from (1,1,0) to (2,3,0).
            for (int i = 1; i <= d.n_Dim1; ++i)
                for (int j = 1; j <= d.n_Dim2; ++j)
                    d.set_Data(t, 3, i, j, 0, QString());
        } else {
            if (d.n_Dim2 <= 0 || d.n_Dim3 <= 0)
                return;
            for (int i = 1; i <= d.n_Dim1; ++i)
                for (int j = 1; j <= d.n_Dim2; ++j)
                    for (int k = 1; k <= d.n_Dim3; ++k)
                        d.set_Data(t, d.n_Dim, i, j, k, QString());
        }
    } catch (const VbError& e) {
        // The error ends the loops, so elements set before it keep their new values and later ones
        // are not reached.
        desktop().msgBox(QStringLiteral("变量") + node.fullName() + QStringLiteral("定义有误，请核查！错误描述：") + e.description,
                         vbOKOnly);
    }
}

}  // namespace kova::Model_base
