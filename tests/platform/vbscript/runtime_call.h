// Calling the run-time library as the engine does: by name through builtinFunctions(), with the
// argument count checked against the table; plus a case table runner.
#pragma once

#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/vbscript/Builtins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kova::vbs::test {

// The run-time errors these tests expect, by their numbers.
constexpr int kInvalidCall = 5;
constexpr int kOverflow = 6;
constexpr int kSubscript = 9;
constexpr int kTypeMismatch = 13;
constexpr int kInvalidNull = 94;

inline const BuiltinDef* findBuiltin(const QString& name)
{
    for (const BuiltinDef& d : builtinFunctions())
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

inline Variant call(RuntimeState& state, const char* name, std::vector<Variant> args)
{
    const BuiltinDef* def = findBuiltin(QString::fromUtf8(name));
    if (!def) {
        ADD_FAILURE() << "no library function " << name;
        return {};
    }
    if (int(args.size()) < def->minArgs || (def->maxArgs >= 0 && int(args.size()) > def->maxArgs)) {
        ADD_FAILURE() << name << " called with " << args.size() << " arguments";
        return {};
    }
    BuiltinArgs c{std::span<Variant>(args), state};
    return def->fn(c);
}

inline Variant call(const char* name, std::vector<Variant> args)
{
    RuntimeState state;
    return call(state, name, std::move(args));
}

// Shorthands for argument and result values.
inline Variant I(int v) { return Variant(int16_t(v)); }
inline Variant L(int32_t v) { return Variant(v); }
inline Variant D(double v) { return Variant(v); }
inline Variant F(float v) { return Variant(v); }
inline Variant S(const char* utf8) { return Variant(QString::fromUtf8(utf8)); }
inline Variant B(bool v) { return Variant(v); }
inline Variant Cur(int64_t scaled) { return Variant::currency(scaled); }
inline Variant Dt(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    double serial = vb::dateSerial(y, m, d);
    const double t = vb::timeSerial(hh, mm, ss);
    serial = serial >= 0 ? serial + t : serial - t;
    return Variant::date(serial);
}
inline Variant Null() { return Variant::null(); }
inline Variant Empty() { return Variant(); }
inline Variant Missing() { return Variant::missing(); }
inline Variant Arr(std::vector<Variant> v)
{
    if (v.empty())
        return Variant(SafeArray::create({ArrayBound{0, 0}}));
    return Variant(SafeArray::fromValues(std::move(v)));
}

inline std::string describe(const Variant& v)
{
    std::string s = v.typeName().toStdString();
    if (v.isArray()) {
        s += " {";
        const SafeArray& a = *v.deref().arrayRef();
        for (size_t i = 0; i < a.size(); ++i)
            s += (i ? ", " : "") + describe(a.data()[i]);
        return s + "}";
    }
    if (v.isEmpty() || v.isNull() || v.isObject())
        return s;
    try {
        return s + " " + vb::toString(v).toStdString();
    } catch (const VbError&) {
        return s + " ?";
    }
}

// The error number fn raises, 0 when it raises none.
template <typename Fn>
int errorOf(Fn&& fn)
{
    try {
        fn();
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}

struct Case {
    const char* fn;
    std::vector<Variant> args;
    Variant expect;  // ignored when error is set
    int error = 0;
};

inline void runCases(const std::vector<Case>& cases, RuntimeState* state = nullptr)
{
    RuntimeState local;
    RuntimeState& st = state ? *state : local;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        std::string where = std::string(k.fn) + "(";
        for (size_t a = 0; a < k.args.size(); ++a)
            where += (a ? ", " : "") + describe(k.args[a]);
        where += ") [case " + std::to_string(i) + "]";
        try {
            const Variant got = call(st, k.fn, k.args);
            if (k.error)
                ADD_FAILURE() << where << " gave " << describe(got) << ", expected error " << k.error;
            else
                EXPECT_TRUE(got.identical(k.expect)) << where << " gave " << describe(got) << ", expected "
                                                     << describe(k.expect);
        } catch (const VbError& e) {
            if (k.error)
                EXPECT_EQ(e.number, k.error) << where;
            else
                ADD_FAILURE() << where << " raised " << e.number << ", expected " << describe(k.expect);
        }
    }
}

}  // namespace kova::vbs::test
