/*
 * Runs the elements' rule and expression texts in the main script engine and brings back their
 * values or errors. run_Rule and eval_Slot hand over plain text at every call, while StatementText
 * keeps a prepared form and reads its result through a handle shared by name. Results travel
 * through script globals, so a statement has to run before its variable is read, and the read must
 * come before another statement changes it. Most failures come back as false or nullptr with err
 * filled; rule_Array and rule_Element throw VbError instead.
 */
#include "engine/elements/ElementScript.h"

#include "engine/model/Model.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "engine/script/ScriptHost.h"

#include <array>
#include <unordered_map>

namespace kova::Model_base {

bool run_Rule(const QString& text, vbs::ScriptError& err)
{
    vbs::ScriptControl& sc = frmMDI::mysc();
    if (sc.executeStatement(text))
        return true;
    err = sc.error();
    return false;
}

bool eval_Slot(const QString& head, const QString& expression, const QString& variable, Variant& out,
               vbs::ScriptError& err)
{
    vbs::ScriptControl& sc = frmMDI::mysc();
    // With head "Mac_CT =" and expression "5" the engine runs "Mac_CT =5" and a line end, then
    // Mac_CT is read below.
    if (!sc.executeStatement(head + expression + QStringLiteral("\r\n"))) {
        err = sc.error();
        return false;
    }
    out = sc.global(variable);
    return true;
}

namespace {
std::unordered_map<QString, std::shared_ptr<vbs::ScriptControl::GlobalRef>> g_ruleGlobals;
}  // namespace

std::shared_ptr<vbs::ScriptControl::GlobalRef> rule_Global(const QString& name)
{
    // A new name gets an empty entry here, filled just below; later callers share that same
    // handle.
    std::shared_ptr<vbs::ScriptControl::GlobalRef>& ref = g_ruleGlobals[name];
    if (!ref)
        ref = std::make_shared<vbs::ScriptControl::GlobalRef>(name);
    return ref;
}

void reset_RuleGlobals()
{
    // Drops only the map's shares: a statement still holding a handle keeps it alive, and the next
    // rule_Global call for that name makes a separate one.
    g_ruleGlobals.clear();
}

vbs::ScriptControl::GlobalRef& StatementText::refOf(const QString& variable)
{
    // The member keeps its own share, so the returned reference survives reset_RuleGlobals and
    // lasts until variable_ is replaced or destroyed.
    variable_ = rule_Global(variable);
    return *variable_;
}

bool StatementText::failed(const vbs::ScriptControl& sc, vbs::ScriptError& err)
{
    err = sc.error();
    return false;
}

bool StatementText::assignsLiteralsOnly() const
{
    return frmMDI::mysc().assignsLiteralsOnly(prepared_);
}

bool eval_Statement(StatementText& slot, const QString& variable, Variant& out, vbs::ScriptError& err)
{
    if (!slot.run(err))
        return false;
    out = slot.read(variable);
    return true;
}

bool StatementText::runsDirect(const QString& body) const
{
    // The text test comes first because prepared_ still belongs to the old body when the text has
    // changed.
    return !changed(body) && frmMDI::mysc().runsDirect(prepared_);
}

size_t StatementText::directTargetCount() const
{
    return frmMDI::mysc().directTargetCount(prepared_);
}

Variant script_Global(const QString& name)
{
    return frmMDI::mysc().global(name);
}

vbs::ScriptError conversion_Error(int number, const QString& description, const QString& source)
{
    vbs::ScriptError e;
    e.number = number;
    e.description = description;
    e.source = source.isEmpty() ? QStringLiteral("VBScript 运行时错误") : source;
    return e;
}

bool conversion_Failed(const VbError& e, vbs::ScriptError& err)
{
    err = conversion_Error(e.number, e.description, e.source);
    return false;
}

QString element_FullName(int eleID, NodeKind typeID, const QString& fallback)
{
    ModelPtr node;
    int16_t found = 0;
    find_NodeByEle(eleID, typeID, nullptr, node, found);
    // node is used only when exactly one match is reported; any other count gives the fallback.
    return found == 1 ? node->fullName() : fallback;
}

const QString* rule_ArrayHeadAny(const Variant& value, QString& scratch, vbs::ScriptError& err)
{
    const Variant& v = value.deref();
    if (!v.isArray() || !v.arrayRef()) {
        err = conversion_Error(vberr::TypeMismatch, VbError::standardDescription(vberr::TypeMismatch), {});
        return nullptr;
    }
    // The shape from the fields beside the storage (count 0 for none but one dimension): the
    // bounds' storage is a line of its own, out of the cache for a machine's own rule array.
    const SafeArray& a = *v.arrayRef();
    const int32_t lower = a.lower1();
    // Index 0 must lie within the bounds. Lower -1 with 3 elements spans -1 to 1 and passes, with
    // element 0 at offset 1; lower -3 with 2 elements ends at -2 and fails. The 64-bit sum cannot
    // overflow.
    if (a.count1() == 0 || lower > 0 || int64_t(lower) + a.count1() - 1 < 0) {
        err = conversion_Error(vberr::SubscriptOutOfRange, VbError::standardDescription(vberr::SubscriptOutOfRange),
                               {});
        return nullptr;
    }
    const Variant& first = a.data()[static_cast<size_t>(-lower)];
    if (first.type() == Variant::Type::String)
        return &first.stringValue();
    try {
        // The returned pointer then refers to the caller's scratch, so it holds only until that
        // string is changed or destroyed.
        scratch = vb::toString(first);
    } catch (const VbError& e) {
        err = conversion_Error(e.number, e.description, e.source);
        return nullptr;
    }
    return &scratch;
}

const SafeArray& rule_Array(const Variant& value)
{
    const Variant& d = value.deref();
    if (!d.isArray() || !d.arrayRef())
        throw VbError(vberr::TypeMismatch);
    return *d.arrayRef();
}

const Variant& rule_Element(const SafeArray& a, int32_t i)
{
    // Rule arrays and services' argument arrays have one dimension: the element by its offset
    // (the general lookup by a list of subscripts took 53 instructions an element).
    // (count1 is 0 for any other shape, and for one without elements)
    const int64_t at = int64_t(i) - a.lower1();
    // With lower bound 1 and 3 elements, subscript 3 gives offset 2 and is read directly, while 0
    // gives -1 and falls through to the lookup that raises the error.
    if (at >= 0 && at < int64_t(a.count1()))
        return a.data()[size_t(at)];
    // Out of range, or another shape: the general lookup raises its error.
    const std::array<int32_t, 1> sub{i};
    return a.at(sub);
}

int32_t rule_UBound(const SafeArray& a)
{
    // Lower bound 0 with 3 elements gives 2.
    if (a.count1() != 0)
        return a.lower1() + static_cast<int32_t>(a.count1()) - 1;  // no read of the bounds' storage
    // -1 lets a loop from 0 to the upper bound run no turns.
    return a.dims() == 0 ? -1 : a.ubound(1);
}

bool rule_ArrayHead(const Variant& value, QString& head, vbs::ScriptError& err)
{
    QString scratch;
    const QString* text = rule_ArrayHeadText(value, scratch, err);
    if (!text)
        return false;
    // Copied out because text may point into the local scratch, which ends with this call.
    head = *text;
    return true;
}

}  // namespace kova::Model_base
