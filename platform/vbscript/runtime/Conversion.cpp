// Conversion functions: the C* family (the automation layer's conversions) and Hex/Oct.
#include "platform/vbscript/runtime/Common.h"

#include "platform/automation/Convert.h"

namespace kova::vbs::rt {

namespace {

// Arrays and Nothing are no scalars; an object stands for its default value.
Variant scalarArg(const Variant& v)
{
    if (v.isArray())
        raise(vberr::TypeMismatch);
    return valueOf(v);
}

// A text read as a number in the locale SetLocale chose.
Variant numberArg(BuiltinArgs& c)
{
    Variant v = scalarArg(c[0]);
    if (v.isString())
        return Variant(fixedNumberText(c.state, v.stringValue()));
    return v;
}

Variant fnCBool(BuiltinArgs& c) { return vb::cbool(numberArg(c)); }
Variant fnCByte(BuiltinArgs& c) { return vb::cbyte(numberArg(c)); }
Variant fnCCur(BuiltinArgs& c) { return vb::ccur(numberArg(c)); }
Variant fnCDate(BuiltinArgs& c)
{
    const Variant v = scalarArg(c[0]);
    if (v.isString())
        return vb::cdate(Variant(fixedDateText(c.state, v.stringValue())));
    return vb::cdate(v);
}
Variant fnCDbl(BuiltinArgs& c) { return vb::cdbl(numberArg(c)); }
Variant fnCInt(BuiltinArgs& c) { return vb::cint(numberArg(c)); }
Variant fnCLng(BuiltinArgs& c) { return vb::clng(numberArg(c)); }
Variant fnCSng(BuiltinArgs& c) { return vb::csng(numberArg(c)); }

// A number's text has the decimal separator of the locale SetLocale chose.
Variant fnCStr(BuiltinArgs& c)
{
    const Variant v = scalarArg(c[0]);
    Variant s = vb::cstr(v);
    const auto t = v.type();
    if (t == Variant::Type::Date)
        return Variant(localDateText(c.state, v.dateValue(), DateForm::General));
    if (t == Variant::Type::Double || t == Variant::Type::Single || t == Variant::Type::Currency)
        return Variant(localNumberText(c.state, s.stringValue()));
    return s;
}

// The bits Hex and Oct show: Byte and Integer values keep their 8 and 16 bits (Hex(-1) is "FFFF"),
// everything else is rounded to a Long first.
bool radixBits(const Variant& in, uint32_t& bits)
{
    const Variant v = scalarArg(in);
    switch (v.type()) {
    case Variant::Type::Null: return false;
    case Variant::Type::Empty: bits = 0; return true;
    case Variant::Type::Byte: bits = v.byteValue(); return true;
    case Variant::Type::Boolean: bits = v.boolValue() ? 0xFFFFu : 0u; return true;
    case Variant::Type::Integer: bits = uint16_t(v.intValue()); return true;
    default: bits = uint32_t(vb::toLong(v)); return true;
    }
}

Variant fnHex(BuiltinArgs& c)
{
    uint32_t bits = 0;
    if (!radixBits(c[0], bits))
        return Variant::null();
    return Variant(QString::number(bits, 16).toUpper());
}

Variant fnOct(BuiltinArgs& c)
{
    uint32_t bits = 0;
    if (!radixBits(c[0], bits))
        return Variant::null();
    return Variant(QString::number(bits, 8));
}

const BuiltinDef kConversions[] = {
    {"CBool", fnCBool, 1, 1},
    {"CByte", fnCByte, 1, 1},
    {"CCur", fnCCur, 1, 1},
    {"CDate", fnCDate, 1, 1},
    {"CDbl", fnCDbl, 1, 1},
    {"CInt", fnCInt, 1, 1},
    {"CLng", fnCLng, 1, 1},
    {"CSng", fnCSng, 1, 1},
    {"CStr", fnCStr, 1, 1},
    {"Hex", fnHex, 1, 1},
    {"Oct", fnOct, 1, 1},
};

}  // namespace

std::span<const BuiltinDef> conversionBuiltins() { return kConversions; }

}  // namespace kova::vbs::rt
