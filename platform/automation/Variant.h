// The automation value: one tagged value of every script subtype, arrays and by-reference slots.
// Numbers live inline (no heap); strings share their QString buffer; arrays and objects are shared
// pointers. 32 bytes, cheap to copy.
#pragma once

#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace kova {

class Dispatch;
class SafeArray;
using DispatchPtr = std::shared_ptr<Dispatch>;
using ArrayPtr = std::shared_ptr<SafeArray>;

// VarType numbers as the script language reports them.
enum VarTypeCode : int {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbError = 10,
    vbBoolean = 11,
    vbVariant = 12,
    vbDataObject = 13,
    vbDecimal = 14,
    vbByte = 17,
    vbArray = 8192,
};

class Variant {
public:
    enum class Type : uint8_t {
        Empty,
        Null,
        Boolean,
        Byte,
        Integer,  // 16-bit
        Long,     // 32-bit
        Single,
        Double,
        Currency,  // 64-bit integer scaled by 10000
        Date,      // days since 1899-12-30
        // The three that own what they hold stand together: one comparison tells them apart.
        String,
        Object,  // a null pointer is Nothing
        Array,
        Error,  // an error value (CVErr, missing optional argument)
        ByRef,  // points at another Variant owned by the caller
    };

    // The small subtypes are written as one zero-extended 64-bit store: a zeroing store followed
    // by a narrower one makes the next 64-bit copy of the value wait for both (no forwarding).
    Variant() noexcept : t_(Type::Empty) { u_.i64 = 0; }
    Variant(bool v) noexcept : t_(Type::Boolean) { u_.i64 = v ? 1 : 0; }
    Variant(uint8_t v) noexcept : t_(Type::Byte) { u_.i64 = v; }
    Variant(int16_t v) noexcept : t_(Type::Integer) { u_.i64 = int64_t(uint16_t(v)); }
    Variant(int32_t v) noexcept : t_(Type::Long) { u_.i64 = int64_t(uint32_t(v)); }
    Variant(float v) noexcept : t_(Type::Single) { u_.i64 = int64_t(std::bit_cast<uint32_t>(v)); }
    Variant(double v) noexcept : t_(Type::Double) { u_.d = v; }
    Variant(const QString& s) : t_(Type::String) { new (u_.raw) QString(s); }
    Variant(QString&& s) noexcept : t_(Type::String) { new (u_.raw) QString(std::move(s)); }
    Variant(const char* utf8) : t_(Type::String) { new (u_.raw) QString(QString::fromUtf8(utf8)); }
    Variant(DispatchPtr o) noexcept : t_(Type::Object) { new (u_.raw) DispatchPtr(std::move(o)); }
    Variant(ArrayPtr a) noexcept : t_(Type::Array) { new (u_.raw) ArrayPtr(std::move(a)); }
    // Avoid accidental pointer -> bool conversions.
    Variant(const void*) = delete;

    static Variant null() noexcept { Variant v; v.t_ = Type::Null; return v; }
    static Variant nothing() noexcept { return Variant(DispatchPtr()); }
    static Variant currency(int64_t scaled) noexcept { Variant v; v.t_ = Type::Currency; v.u_.i64 = scaled; return v; }
    static Variant date(double serial) noexcept { Variant v; v.t_ = Type::Date; v.u_.d = serial; return v; }
    static Variant error(int32_t code) noexcept { Variant v; v.t_ = Type::Error; v.u_.i64 = int64_t(uint32_t(code)); return v; }
    // The "missing optional argument" marker of calls (an Error value of DISP_E_PARAMNOTFOUND).
    static Variant missing() noexcept { return error(int32_t(0x80020004u)); }
    static Variant byRef(Variant* target) noexcept { Variant v; v.t_ = Type::ByRef; v.u_.ref = target; return v; }

    Variant(const Variant& o) : t_(o.t_) { copyFrom(o); }
    Variant(Variant&& o) noexcept : t_(o.t_) { moveFrom(o); }
    Variant& operator=(const Variant& o)
    {
        if (this != &o) {
            if (isTrivial(t_) && isTrivial(o.t_)) {
                t_ = o.t_;
                u_.i64 = o.u_.i64;
            } else {
                Variant tmp(o);
                destroy();
                t_ = tmp.t_;
                moveFrom(tmp);
            }
        }
        return *this;
    }
    // Forced inline: the profiled script library kept it as a call, 7% of an arithmetic loop.
    [[gnu::always_inline]] Variant& operator=(Variant&& o) noexcept
    {
        if (this != &o) {
            destroy();
            t_ = o.t_;
            moveFrom(o);
        }
        return *this;
    }
    ~Variant() { destroy(); }

    Type type() const noexcept { return t_; }
    // The value itself, following by-reference links.
    const Variant& deref() const noexcept { const Variant* v = this; while (v->t_ == Type::ByRef) v = v->u_.ref; return *v; }
    Variant& deref() noexcept { Variant* v = this; while (v->t_ == Type::ByRef) v = v->u_.ref; return *v; }
    bool isByRef() const noexcept { return t_ == Type::ByRef; }
    Variant* refTarget() const noexcept { return t_ == Type::ByRef ? u_.ref : nullptr; }

    bool isEmpty() const noexcept { return deref().t_ == Type::Empty; }
    bool isNull() const noexcept { return deref().t_ == Type::Null; }
    bool isString() const noexcept { return deref().t_ == Type::String; }
    bool isObject() const noexcept { return deref().t_ == Type::Object; }
    bool isNothing() const noexcept { const Variant& v = deref(); return v.t_ == Type::Object && !v.objRef(); }
    bool isArray() const noexcept { return deref().t_ == Type::Array; }
    bool isError() const noexcept { return deref().t_ == Type::Error; }
    bool isMissing() const noexcept { const Variant& v = deref(); return v.t_ == Type::Error && v.u_.i32 == int32_t(0x80020004u); }
    // Boolean, Byte, Integer, Long, Single, Double, Currency, Date.
    bool isNumeric() const noexcept { Type t = deref().t_; return t >= Type::Boolean && t <= Type::Date; }

    // Raw access: the caller has checked type() (on the dereferenced value).
    bool boolValue() const noexcept { return u_.b; }
    uint8_t byteValue() const noexcept { return u_.by; }
    int16_t intValue() const noexcept { return u_.i16; }
    int32_t longValue() const noexcept { return u_.i32; }
    float singleValue() const noexcept { return u_.f; }
    double doubleValue() const noexcept { return u_.d; }
    int64_t currencyValue() const noexcept { return u_.i64; }
    double dateValue() const noexcept { return u_.d; }
    int32_t errorValue() const noexcept { return u_.i32; }
    const QString& stringValue() const noexcept { return *reinterpret_cast<const QString*>(u_.raw); }
    QString& stringRef() noexcept { return *reinterpret_cast<QString*>(u_.raw); }
    const DispatchPtr& objRef() const noexcept { return *reinterpret_cast<const DispatchPtr*>(u_.raw); }
    const ArrayPtr& arrayRef() const noexcept { return *reinterpret_cast<const ArrayPtr*>(u_.raw); }
    // The array for writing: detaches a shared array first (value semantics on assignment).
    SafeArray& arrayForWrite();
    // *this = Variant(a); a value holding an array already takes a's pointer in place, with no
    // Variant made, moved and let go of (the script engine's literal arrays handed from one
    // rule's pool to the next at every event: 24 instructions a part shipped of the store line).
    void setArray(const ArrayPtr& a)
    {
        if (t_ == Type::Array) {
            *reinterpret_cast<ArrayPtr*>(u_.raw) = a;
            return;
        }
        *this = Variant(a);
    }

    // VarType() and TypeName() as the script language reports them (of the dereferenced value).
    int varType() const;
    QString typeName() const;

    // Identity comparison for tests and containers: same type and same bits / same text.
    bool identical(const Variant& o) const;
    // The same stored value without looking into it: same type and same bits for numbers, the
    // same text buffer for strings, the same object or array. False does not mean different.
    bool sameRepresentation(const Variant& o) const noexcept
    {
        if (t_ != o.t_)
            return false;
        if (t_ == Type::String)
            return stringValue().constData() == o.stringValue().constData() && stringValue().size() == o.stringValue().size();
        if (t_ == Type::Object)
            return objRef().get() == o.objRef().get();
        if (t_ == Type::Array)
            return arrayRef().get() == o.arrayRef().get();
        return u_.i64 == o.u_.i64;  // every constructor writes all eight bytes
    }

private:
    static constexpr bool isTrivial(Type t) noexcept
    {
        static_assert(uint8_t(Type::Object) == uint8_t(Type::String) + 1 && uint8_t(Type::Array) == uint8_t(Type::String) + 2);
        return uint8_t(uint8_t(t) - uint8_t(Type::String)) > 2;
    }
    // Numbers need nothing: only the test stays inline wherever a Variant goes.
    void destroy() noexcept
    {
        if (!isTrivial(t_)) [[unlikely]]
            destroyHeld();
    }
    void destroyHeld() noexcept
    {
        switch (t_) {
        case Type::String: reinterpret_cast<QString*>(u_.raw)->~QString(); break;
        case Type::Object: reinterpret_cast<DispatchPtr*>(u_.raw)->~DispatchPtr(); break;
        case Type::Array: reinterpret_cast<ArrayPtr*>(u_.raw)->~ArrayPtr(); break;
        default: break;
        }
    }
    // A number, a reference or nothing after one comparison; the three that own what they hold
    // apart (the switch alone made three).
    void copyFrom(const Variant& o)
    {
        if (isTrivial(o.t_)) [[likely]] {
            u_.i64 = o.u_.i64;
            return;
        }
        switch (o.t_) {
        case Type::String: new (u_.raw) QString(o.stringValue()); break;
        case Type::Object: new (u_.raw) DispatchPtr(o.objRef()); break;
        default: new (u_.raw) ArrayPtr(o.arrayRef()); break;
        }
    }
    // Strings and shared pointers are relocatable (no pointers into themselves): a move copies
    // the bytes and leaves the source Empty without running its destructor. Besides being cheap,
    // this keeps GCC from seeing a type switch it cannot follow (false maybe-uninitialized).
    void moveFrom(Variant& o) noexcept
    {
        if (isTrivial(o.t_))
            u_.i64 = o.u_.i64;
        else
            std::memcpy(u_.raw, o.u_.raw, sizeof(u_.raw));
        o.t_ = Type::Empty;
        o.u_.i64 = 0;
    }

    Type t_;
    union U {
        bool b;
        uint8_t by;
        int16_t i16;
        int32_t i32;
        float f;
        double d;
        int64_t i64;
        Variant* ref;
        alignas(8) unsigned char raw[sizeof(QString) > sizeof(DispatchPtr) ? sizeof(QString) : sizeof(DispatchPtr)];
    } u_;
};

static_assert(sizeof(Variant) <= 32, "Variant must stay small");
// The one-store constructors put the narrow value in the low bytes.
static_assert(std::endian::native == std::endian::little, "Variant assumes a little-endian layout");

}  // namespace kova
