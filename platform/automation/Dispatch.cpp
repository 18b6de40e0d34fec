/*
 * Answers late-bound calls from a table of members backed by callbacks. addProperty and addMethod
 * append entries and return ids that are table positions counted from 1; memberId turns a name
 * into such an id, and invoke uses it to find the entry, check access and argument count, and run
 * the callback. Values read go through plain, so the caller gets no link to a variable. Members
 * are to be added before calls begin: setDefaultMember accepts only ids already in the table, and
 * invoke holds a reference into it while a callback runs.
 */
#include "platform/automation/Dispatch.h"

#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"

#include <utility>

namespace kova {

namespace {

// A returned value never links into a caller's variable.
Variant plain(Variant v)
{
    if (v.isByRef())
        return Variant(v.deref());
    return v;
}

std::vector<int32_t> subscriptsOf(std::span<Variant> args)
{
    std::vector<int32_t> subs;
    subs.reserve(args.size());
    for (const Variant& a : args)
        subs.push_back(vb::toLong(a.deref()));
    return subs;
}

}  // namespace

HostObject::HostObject(QString typeName) : typeName_(std::move(typeName)) {}

int32_t HostObject::addProperty(const QString& name, Getter get, Setter set)
{
    Member m;
    m.name = name;
    m.folded = name.toCaseFolded();
    m.get = std::move(get);
    m.set = std::move(set);
    members_.push_back(std::move(m));
    return int32_t(members_.size());
}

int32_t HostObject::addMethod(const QString& name, Method fn, int minArgs, int maxArgs)
{
    Member m;
    m.name = name;
    m.folded = name.toCaseFolded();
    m.call = std::move(fn);
    m.minArgs = minArgs;
    m.maxArgs = maxArgs;
    m.isMethod = true;
    members_.push_back(std::move(m));
    return int32_t(members_.size());
}

void HostObject::setDefaultMember(int32_t id)
{
    // An id outside the table clears the default, and a call of DISPID_VALUE then fails the range
    // check in invoke.
    defaultId_ = (id >= 1 && id <= int32_t(members_.size())) ? id : DISPID_UNKNOWN;
    if (mayTakeLong(defaultId_))
        setTakesLong(DISPID_VALUE);
}

// Works in either order with setDefaultMember: whichever call comes second also marks
// DISPID_VALUE.
void HostObject::setLongMember(int32_t id)
{
    setTakesLong(id);
    if (id == defaultId_)
        setTakesLong(DISPID_VALUE);
}

int32_t HostObject::memberId(const QString& name)
{
    const QString folded = name.toCaseFolded();
    // Compares case-folded names in table order, so of two members with the same name the first
    // added is found.
    for (size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].folded == folded)
            return int32_t(i + 1);
    }
    return DISPID_UNKNOWN;
}

std::vector<QString> HostObject::memberNames() const
{
    std::vector<QString> names;
    names.reserve(members_.size());
    for (const Member& m : members_)
        names.push_back(m.name);
    return names;
}

// A property read with arguments indexes the array the property holds (9 when out of range); on
// an object value the arguments go to that object's default member; any other value refuses
// arguments with 450. A put with arguments writes one element of the array and stores the
// array back through the setter.
Variant HostObject::invoke(int32_t id, int flags, std::span<Variant> args)
{
    if (id == DISPID_VALUE)
        id = defaultId_;
    if (id < 1 || id > int32_t(members_.size()))
        throw VbError(vberr::NoSuchMember);
    const Member& m = members_[size_t(id - 1)];
    const bool put = (flags & (InvokePropertyPut | InvokePropertyPutRef)) != 0;

    if (m.isMethod) {
        if (put)
            throw VbError(vberr::WrongArgCount);
        const int n = int(args.size());
        if (n < m.minArgs || (m.maxArgs >= 0 && n > m.maxArgs))
            throw VbError(vberr::WrongArgCount);
        return plain(m.call(args));
    }

    if (put) {
        if (!m.set)
            throw VbError(vberr::NoSuchMember);
        if (args.empty())
            throw VbError(vberr::WrongArgCount);
        const Variant& value = args.back().deref();
        if (args.size() == 1) {
            m.set(value);
            return {};
        }
        // With no getter there is no array to index, so a write-only property refuses such a put
        // with WrongArgCount.
        Variant current = plain(m.get ? m.get() : Variant());
        if (!current.isArray())
            throw VbError(vberr::WrongArgCount);
        // Everything but the last argument is a subscript: arguments 2, 3, x write x at (2, 3).
        const std::vector<int32_t> subs = subscriptsOf(args.first(args.size() - 1));
        current.arrayForWrite().at(subs) = value;
        m.set(current);
        return {};
    }

    if (!m.get)
        throw VbError(vberr::NoSuchMember);
    Variant value = plain(m.get());
    if (args.empty())
        return value;
    if (value.isArray()) {
        const ArrayPtr& a = value.arrayRef();
        // An array value without storage has no elements, so any subscript is out of range.
        if (!a)
            throw VbError(vberr::SubscriptOutOfRange);
        const std::vector<int32_t> subs = subscriptsOf(args);
        return plain(std::as_const(*a).at(subs));
    }
    if (value.isObject()) {
        const DispatchPtr& o = value.objRef();
        if (!o)
            throw VbError(vberr::ObjectVariableNotSet);
        // The object gets the original flags and arguments. If it is a HostObject whose default
        // member holds an array, the arguments index that array in turn.
        return plain(o->invoke(DISPID_VALUE, flags, args));
    }
    throw VbError(vberr::WrongArgCount);
}

}  // namespace kova
