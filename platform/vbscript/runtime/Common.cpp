#include "platform/vbscript/runtime/Common.h"

#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"

#include <vector>

namespace kova::vbs::rt {

Variant valueOf(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.type() != Variant::Type::Object)
        return d;
    const DispatchPtr& obj = d.objRef();
    if (!obj)
        raise(vberr::ObjectVariableNotSet);
    Variant r = obj->invoke(DISPID_VALUE, InvokeMethod | InvokePropertyGet, {});
    // A default member that yields another object: take that one's default in turn (bounded).
    for (int depth = 0; r.isObject() && depth < 8; ++depth) {
        const DispatchPtr& inner = r.deref().objRef();
        if (!inner)
            raise(vberr::ObjectVariableNotSet);
        Variant next = inner->invoke(DISPID_VALUE, InvokeMethod | InvokePropertyGet, {});
        r = std::move(next);
    }
    if (r.isObject())
        raise(vberr::TypeMismatch);
    return r;
}

QString toStr(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.type() == Variant::Type::Null)
        raise(vberr::InvalidUseOfNull);
    if (d.type() == Variant::Type::String)
        return d.stringValue();
    if (d.type() == Variant::Type::Object)
        return vb::toString(valueOf(d));
    if (d.type() == Variant::Type::Array)
        raise(vberr::TypeMismatch);
    return vb::toString(d);
}

int32_t toLng(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.type() == Variant::Type::Null)
        raise(vberr::InvalidUseOfNull);
    if (d.type() == Variant::Type::Long)
        return d.longValue();
    if (d.type() == Variant::Type::Object)
        return vb::toLong(valueOf(d));
    if (d.type() == Variant::Type::Array)
        raise(vberr::TypeMismatch);
    return vb::toLong(d);
}

double toDbl(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.type() == Variant::Type::Null)
        raise(vberr::InvalidUseOfNull);
    if (d.type() == Variant::Type::Double)
        return d.doubleValue();
    if (d.type() == Variant::Type::Object)
        return vb::toDouble(valueOf(d));
    if (d.type() == Variant::Type::Array)
        raise(vberr::TypeMismatch);
    return vb::toDouble(d);
}

bool toBoolean(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.type() == Variant::Type::Null)
        raise(vberr::InvalidUseOfNull);
    if (d.type() == Variant::Type::Boolean)
        return d.boolValue();
    if (d.type() == Variant::Type::Object)
        return vb::toBool(valueOf(d));
    if (d.type() == Variant::Type::Array)
        raise(vberr::TypeMismatch);
    return vb::toBool(d);
}

QString strArg(const BuiltinArgs& c, size_t i, const QString& def)
{
    return c.has(i) ? toStr(c[i]) : def;
}

int32_t lngArg(const BuiltinArgs& c, size_t i, int32_t def)
{
    return c.has(i) ? toLng(c[i]) : def;
}

int compareArg(const BuiltinArgs& c, size_t i, int def)
{
    if (!c.has(i))
        return def;
    const int32_t mode = toLng(c[i]);
    if (mode != 0 && mode != 1)
        raise(vberr::InvalidCall);
    return mode;
}

}  // namespace kova::vbs::rt

namespace kova::vbs {

namespace {

// What a call of the function may cost: the work of the text and array ones grows with their
// arguments (a Replace of a text of a million characters takes 80 ms), the boxes wait.
BuiltinDef::Cost costOf(const char* name)
{
    static const char* const kGrowing[] = {"String", "Space",    "Replace",    "Join",   "Split",   "Filter",
                                           "InStr",  "InStrRev", "StrReverse", "Escape", "Unescape"};
    if (qstricmp(name, "MsgBox") == 0 || qstricmp(name, "InputBox") == 0)
        return BuiltinDef::Cost::WaitsForUser;
    for (const char* g : kGrowing)
        if (qstricmp(name, g) == 0)
            return BuiltinDef::Cost::GrowsWithArgs;
    return BuiltinDef::Cost::Small;
}

}  // namespace

std::span<const BuiltinDef> builtinFunctions()
{
    static const std::vector<BuiltinDef> all = [] {
        std::vector<BuiltinDef> v;
        for (auto part : {rt::stringBuiltins(), rt::conversionBuiltins(), rt::mathBuiltins(),
                          rt::dateBuiltins(), rt::formatBuiltins(), rt::arrayBuiltins(),
                          rt::inspectionBuiltins(), rt::interactionBuiltins()})
            v.insert(v.end(), part.begin(), part.end());
        for (BuiltinDef& d : v)
            d.cost = costOf(d.name);
        return v;
    }();
    return all;
}

}  // namespace kova::vbs
