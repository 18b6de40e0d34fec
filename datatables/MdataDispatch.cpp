// Mdata as a late-bound object: the members by name and id, in interface order, with the
// argument conversions of the interface (16-bit integers through CInt, reals through CSng, texts
// through CStr) and by-reference results written back into the caller's variables.
#include "datatables/Mdata.h"

#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"

#include <QHash>

#include <array>

namespace kova {

namespace {

constexpr std::array<const char*, Mdata::id_last> kMemberNames = {
    "type_ID", "n_Dim", "n_Dim1", "n_Dim2", "n_Dim3", "name", "num_Attr", "data", "data_S", "num_Col",
    "beng_ID", "sec_NUM", "num_Sect", "cur_Sect", "num_Guan", "all_Chuguan", "calling_ID", "return_Value",
    "return_ValueStr", "sub_ID",
    "set_Attr", "get_Attr", "get_AttrInfo", "get_info", "Redefine_guanBeng", "Redefine_dataStr",
    "Redefine_dataInt", "Redefine_dataSingle", "Redefine", "copy_Data", "set_Data", "get_Data",
    "convert_Data", "set_guanBeng", "get_guanBeng", "set_splitSE", "get_splitSE", "set_colItem",
    "get_colItem", "sortVar", "AMIN", "AMAX", "ReadExcel", "str2Time",
};

constexpr int32_t kLastProperty = Mdata::id_sub_ID;

const QHash<QString, int32_t>& memberTable()
{
    static const QHash<QString, int32_t> table = [] {
        QHash<QString, int32_t> t;
        for (size_t i = 0; i < kMemberNames.size(); ++i)
            t.insert(QString::fromLatin1(kMemberNames[i]).toCaseFolded(), int32_t(i + 1));
        return t;
    }();
    return table;
}

int16_t asInt16(const Variant& v)
{
    return vb::toInteger(v.deref());
}

float asSingle(const Variant& v)
{
    return vb::toSingle(v.deref());
}

QString asText(const Variant& v)
{
    return vb::toString(v.deref());
}

void needArgs(std::span<Variant> args, size_t n)
{
    if (args.size() != n)
        throw VbError(vberr::WrongArgCount);
}

// The first five arguments as 16-bit integers, converted left to right.
using Ints5 = std::array<int, 5>;
Ints5 ints5(std::span<Variant> args)
{
    Ints5 a{};
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = asInt16(args[i]);
    return a;
}

// Writes a by-reference result into the caller's variable (a by-value argument just takes it).
void giveBack(Variant& arg, Variant value)
{
    arg.deref() = std::move(value);
}

// The 16-bit properties; nullptr for the others.
int* intProperty(Mdata& m, Mdata::MemberId id)
{
    switch (id) {
    case Mdata::id_type_ID: return &m.type_ID;
    case Mdata::id_n_Dim: return &m.n_Dim;
    case Mdata::id_n_Dim1: return &m.n_Dim1;
    case Mdata::id_n_Dim2: return &m.n_Dim2;
    case Mdata::id_n_Dim3: return &m.n_Dim3;
    case Mdata::id_num_Attr: return &m.num_Attr;
    case Mdata::id_num_Col: return &m.num_Col;
    case Mdata::id_beng_ID: return &m.beng_ID;
    case Mdata::id_sec_NUM: return &m.sec_NUM;
    case Mdata::id_num_Sect: return &m.num_Sect;
    case Mdata::id_cur_Sect: return &m.cur_Sect;
    case Mdata::id_num_Guan: return &m.num_Guan;
    case Mdata::id_all_Chuguan: return &m.all_Chuguan;
    case Mdata::id_calling_ID: return &m.calling_ID;
    case Mdata::id_sub_ID: return &m.sub_ID;
    default: return nullptr;
    }
}

// The text properties; nullptr for the others.
QString* textProperty(Mdata& m, Mdata::MemberId id)
{
    switch (id) {
    case Mdata::id_name: return &m.name;
    case Mdata::id_data_S: return &m.data_S;
    case Mdata::id_return_ValueStr: return &m.return_ValueStr;
    default: return nullptr;
    }
}

Variant getProperty(Mdata& m, Mdata::MemberId id)
{
    if (const int* i = intProperty(m, id))
        return Variant(int16_t(*i));
    if (const QString* t = textProperty(m, id))
        return Variant(*t);
    if (id == Mdata::id_data)
        return Variant(m.data);
    return m.return_Value.deref();
}

void putProperty(Mdata& m, Mdata::MemberId id, const Variant& v)
{
    if (int* i = intProperty(m, id))
        *i = asInt16(v);
    else if (QString* t = textProperty(m, id))
        *t = asText(v);
    else if (id == Mdata::id_data)
        m.data = asSingle(v);
    else
        m.return_Value = v;
}

// A property read with subscripts reads an element of the array it holds (return_Value(i)).
Variant elementOf(const Variant& value, std::span<Variant> args)
{
    if (args.empty())
        return value;
    if (!value.isArray() || !value.arrayRef())
        throw VbError(vberr::WrongArgCount);
    std::vector<int32_t> subs;
    subs.reserve(args.size());
    for (Variant& a : args)
        subs.push_back(vb::toLong(a.deref()));
    return value.arrayRef()->at(subs).deref();
}

const Mdata& mdataArgument(const Variant& v)
{
    if (!v.isObject())
        throw VbError(vberr::TypeMismatch);
    if (!v.objRef())
        throw VbError(vberr::ObjectVariableNotSet);
    const Mdata* source = dynamic_cast<const Mdata*>(v.objRef().get());
    if (!source)
        throw VbError(vberr::TypeMismatch);
    return *source;
}

// The operations in interface order: the argument count and the call with the interface's
// conversions, arguments converted left to right.
using Args = std::span<Variant>;
struct Method {
    Mdata::MemberId id;
    size_t arity;
    Variant (*call)(Mdata&, Args);
};

constexpr int32_t kFirstMethod = Mdata::id_set_Attr;

constexpr Method kMethods[] = {
    {Mdata::id_set_Attr, 2, [](Mdata& m, Args a) {
         const QString n = asText(a[0]);
         m.set_Attr(n, asSingle(a[1]));
         return Variant();
     }},
    {Mdata::id_get_Attr, 1, [](Mdata& m, Args a) { return Variant(m.get_Attr(asText(a[0]))); }},
    {Mdata::id_get_AttrInfo, 3, [](Mdata& m, Args a) {
         QString n;
         float v = 0.0f;
         m.get_AttrInfo(asInt16(a[0]), n, v);
         giveBack(a[1], Variant(n));
         giveBack(a[2], Variant(v));
         return Variant();
     }},
    {Mdata::id_get_info, 0, [](Mdata& m, Args) {
         m.get_info();
         return Variant();
     }},
    {Mdata::id_Redefine_guanBeng, 1, [](Mdata& m, Args a) {
         m.Redefine_guanBeng(asInt16(a[0]));
         return Variant();
     }},
    {Mdata::id_Redefine_dataStr, 2, [](Mdata& m, Args a) {
         const int n1 = asInt16(a[0]);
         m.Redefine_dataStr(n1, asInt16(a[1]));
         return Variant();
     }},
    {Mdata::id_Redefine_dataInt, 2, [](Mdata& m, Args a) {
         const int n1 = asInt16(a[0]);
         m.Redefine_dataInt(n1, asInt16(a[1]));
         return Variant();
     }},
    {Mdata::id_Redefine_dataSingle, 2, [](Mdata& m, Args a) {
         const int n1 = asInt16(a[0]);
         m.Redefine_dataSingle(n1, asInt16(a[1]));
         return Variant();
     }},
    {Mdata::id_Redefine, 5, [](Mdata& m, Args a) {
         const Ints5 i = ints5(a);
         m.Redefine(i[0], i[1], i[2], i[3], i[4]);
         return Variant();
     }},
    {Mdata::id_copy_Data, 1, [](Mdata& m, Args a) {
         m.copy_Data(mdataArgument(a[0].deref()));
         return Variant();
     }},
    {Mdata::id_set_Data, 6, [](Mdata& m, Args a) {
         const Ints5 i = ints5(a);
         m.set_Data(i[0], i[1], i[2], i[3], i[4], asText(a[5]));
         return Variant();
     }},
    {Mdata::id_get_Data, 5, [](Mdata& m, Args a) {
         const Ints5 i = ints5(a);
         return m.get_Data(i[0], i[1], i[2], i[3], i[4]);
     }},
    {Mdata::id_convert_Data, 0, [](Mdata& m, Args) {
         m.convert_Data();
         return Variant();
     }},
    {Mdata::id_set_guanBeng, 2, [](Mdata& m, Args a) {
         m.set_guanBeng(a[0].deref(), asInt16(a[1]));
         return Variant();
     }},
    {Mdata::id_get_guanBeng, 1, [](Mdata& m, Args a) { return Variant(int16_t(m.get_guanBeng(a[0].deref()))); }},
    {Mdata::id_set_splitSE, 3, [](Mdata& m, Args a) {
         const int e = asInt16(a[1]);
         m.set_splitSE(a[0].deref(), e, asInt16(a[2]));
         return Variant();
     }},
    {Mdata::id_get_splitSE, 3, [](Mdata& m, Args a) {
         int e = 0;
         int s = 0;
         m.get_splitSE(a[0].deref(), e, s);
         giveBack(a[1], Variant(int16_t(e)));
         giveBack(a[2], Variant(int16_t(s)));
         return Variant();
     }},
    {Mdata::id_set_colItem, 3, [](Mdata& m, Args a) {
         const int c = asInt16(a[0]);
         const QString n = asText(a[1]);
         m.set_colItem(c, n, asInt16(a[2]));
         return Variant();
     }},
    {Mdata::id_get_colItem, 3, [](Mdata& m, Args a) {
         QString n;
         int k = 0;
         m.get_colItem(a[0].deref(), n, k);
         giveBack(a[1], Variant(n));
         giveBack(a[2], Variant(int16_t(k)));
         return Variant();
     }},
    {Mdata::id_sortVar, 3, [](Mdata& m, Args a) {
         const int dim = asInt16(a[1]);
         m.sortVar(a[0], dim, asInt16(a[2]));
         return Variant();
     }},
    {Mdata::id_AMIN, 1, [](Mdata& m, Args a) { return Variant(m.AMIN(a[0])); }},
    {Mdata::id_AMAX, 1, [](Mdata& m, Args a) { return Variant(m.AMAX(a[0])); }},
    {Mdata::id_ReadExcel, 4, [](Mdata& m, Args a) {
         const QString file = asText(a[0]);
         const QString sheet = asText(a[1]);
         return m.ReadExcel(file, sheet, asText(a[2]), a[3]);
     }},
    {Mdata::id_str2Time, 1, [](Mdata& m, Args a) { return Variant(m.str2Time(asText(a[0]))); }},
};

constexpr bool methodsInInterfaceOrder()
{
    for (size_t i = 0; i < std::size(kMethods); ++i)
        if (kMethods[i].id != kFirstMethod + int32_t(i))
            return false;
    return std::size(kMethods) == size_t(Mdata::id_last - kFirstMethod + 1);
}
static_assert(methodsInInterfaceOrder());

}  // namespace

int32_t Mdata::memberId(const QString& memberName)
{
    return memberTable().value(memberName.toCaseFolded(), DISPID_UNKNOWN);
}

std::vector<QString> Mdata::memberNames() const
{
    std::vector<QString> names;
    names.reserve(kMemberNames.size());
    for (const char* n : kMemberNames)
        names.push_back(QString::fromLatin1(n));
    return names;
}

Variant Mdata::invoke(int32_t id, int flags, std::span<Variant> args)
{
    try {
        if (id < 1 || id > id_last)
            throw VbError(vberr::NoSuchMember);
        const bool put = (flags & (InvokePropertyPut | InvokePropertyPutRef)) != 0;
        if (id <= kLastProperty) {
            if (!put)
                return elementOf(getProperty(*this, MemberId(id)), args);
            needArgs(args, 1);
            putProperty(*this, MemberId(id), args.back().deref());
            return Variant();
        }
        if (put)
            throw VbError(vberr::NoSuchMember);
        const Method& method = kMethods[size_t(id - kFirstMethod)];
        needArgs(args, method.arity);
        return method.call(*this, args);
    } catch (VbError& e) {
        if (e.source.isEmpty())
            e.source = QString::fromLatin1(kova_data::TypeLibName);
        throw;
    }
}

}  // namespace kova
