// Array functions: Array, LBound/UBound, Split, Join, Filter.
#include "platform/vbscript/runtime/Common.h"

#include "platform/automation/SafeArray.h"

#include <QStringList>

#include <vector>

namespace kova::vbs::rt {

namespace {

Qt::CaseSensitivity cs(int compare) { return compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive; }

ArrayPtr stringArray(const QStringList& parts)
{
    std::vector<Variant> values;
    values.reserve(size_t(parts.size()));
    for (const QString& p : parts)
        values.emplace_back(p);
    if (values.empty())
        return SafeArray::create({ArrayBound{0, 0}});
    return SafeArray::fromValues(std::move(values));
}

const SafeArray& arrayArg(const Variant& v)
{
    if (v.isNull())
        raise(vberr::InvalidUseOfNull);
    if (!v.isArray() || !v.deref().arrayRef())
        raise(vberr::TypeMismatch);
    return *v.deref().arrayRef();
}

Variant fnArray(BuiltinArgs& c)
{
    std::vector<Variant> values;
    values.reserve(c.size());
    for (size_t i = 0; i < c.size(); ++i)
        values.push_back(c.has(i) ? c[i] : Variant());
    if (values.empty())
        return Variant(SafeArray::create({ArrayBound{0, 0}}));
    return Variant(SafeArray::fromValues(std::move(values)));
}

Variant bound(BuiltinArgs& c, bool upper)
{
    if (c[0].isNull() || !c[0].isArray())
        raise(vberr::TypeMismatch);
    const SafeArray& a = *c[0].deref().arrayRef();
    const int32_t dim = c.has(1) ? toLng(c[1]) : 1;
    if (dim < 1 || dim > a.dims())
        raise(vberr::SubscriptOutOfRange);
    return Variant(int32_t(upper ? a.ubound(dim) : a.lbound(dim)));
}

Variant fnLBound(BuiltinArgs& c) { return bound(c, false); }
Variant fnUBound(BuiltinArgs& c) { return bound(c, true); }

Variant fnSplit(BuiltinArgs& c)
{
    // Split(expression[, delimiter[, count[, compare]]])
    const QString delim = c.has(1) ? toStr(c[1]) : QStringLiteral(" ");
    const int32_t count = c.has(2) ? toLng(c[2]) : -1;
    if (count < -1)
        raise(vberr::InvalidCall);
    const int compare = compareArg(c, 3);
    const QString expr = toStr(c[0]);
    QStringList parts;
    if (expr.isEmpty() || count == 0)
        return Variant(stringArray(parts));
    if (delim.isEmpty()) {
        parts.append(expr);
        return Variant(stringArray(parts));
    }
    qsizetype pos = 0;
    while (count == -1 || parts.size() < count - 1) {
        const qsizetype hit = expr.indexOf(delim, pos, cs(compare));
        if (hit < 0)
            break;
        parts.append(expr.mid(pos, hit - pos));
        pos = hit + delim.size();
    }
    parts.append(expr.mid(pos));
    return Variant(stringArray(parts));
}

// An element as Filter reads it: Null and Empty as "".
QString elementText(const Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    return toStr(v);
}

const SafeArray& listArg(const Variant& v)
{
    const SafeArray& a = arrayArg(v);
    if (a.dims() != 1)
        raise(vberr::TypeMismatch);
    return a;
}

Variant fnJoin(BuiltinArgs& c)
{
    // An object is no list of texts (438, as a member it lacks); Null 94, any other value 13.
    if (c[0].isObject())
        raise(vberr::NoSuchMember);
    const SafeArray& a = listArg(c[0]);
    const QString delim = c.has(1) ? toStr(c[1]) : QStringLiteral(" ");
    QString out;
    bool first = true;
    for (const Variant& v : a.data()) {
        if (!first)
            out.append(delim);
        // An element is a text as CStr makes it: Empty is "", Null none (13: a wrong element,
        // where a Null argument is 94).
        if (v.isNull())
            raise(vberr::TypeMismatch);
        out.append(elementText(v));
        first = false;
    }
    return Variant(out);
}

Variant fnFilter(BuiltinArgs& c)
{
    // Filter(InputStrings, Value[, Include[, Compare]])
    const SafeArray& a = listArg(c[0]);
    const QString value = toStr(c[1]);
    const bool include = c.has(2) ? toBoolean(c[2]) : true;
    const int compare = compareArg(c, 3);
    QStringList kept;
    for (const Variant& v : a.data()) {
        const QString s = elementText(v);
        if (s.contains(value, cs(compare)) == include)
            kept.append(s);
    }
    return Variant(stringArray(kept));
}

const BuiltinDef kArrays[] = {
    {"Array", fnArray, 0, -1},
    {"Filter", fnFilter, 2, 4},
    {"Join", fnJoin, 1, 2},
    {"LBound", fnLBound, 1, 2},
    {"Split", fnSplit, 1, 4},
    {"UBound", fnUBound, 1, 2},
};

}  // namespace

std::span<const BuiltinDef> arrayBuiltins() { return kArrays; }

}  // namespace kova::vbs::rt
