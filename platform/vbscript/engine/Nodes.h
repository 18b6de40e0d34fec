// Run nodes: expressions and statements with their names already resolved. Numbers of the common
// subtypes (Integer, Long, Double, Boolean) take inline fast paths; every other case goes to the
// automation layer's operators.
#pragma once

#include "Ast.h"
#include "Engine.h"

#include "platform/automation/Convert.h"
#include "platform/automation/Operators.h"
#include "platform/vbscript/runtime/Common.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

// The hot node bodies inline everything they call. A build steered by a profile leaves the choice
// to the profile (KOVA_HOT defined empty): there, flattening through the calls the profile turns
// direct takes one compilation unit of the linked library tens of minutes.
#ifndef KOVA_HOT
#define KOVA_HOT [[gnu::flatten]]
#endif

namespace kova::vbs::detail {

using VT = Variant::Type;

inline bool isIntT(VT t) { return t == VT::Integer || t == VT::Long; }
inline int64_t ival(const Variant& v) { return v.type() == VT::Integer ? v.intValue() : v.longValue(); }
inline bool isNumT(VT t) { return t == VT::Integer || t == VT::Long || t == VT::Double; }
inline double dval(const Variant& v)
{
    switch (v.type()) {
    case VT::Integer: return v.intValue();
    case VT::Long: return v.longValue();
    default: return v.doubleValue();
    }
}
// The slot v (a value, never a reference), ready to take a number made in it: a text, object or
// array it holds is let go first; a number or nothing needs no destructor. (An assignment of a
// made number tested the old value and the made one in two calls the dispatch loop kept out of
// line, a sixth of an arithmetic loop's instructions.) The types from String on are the text,
// object, array and error: one test finds them (an error value lets go of nothing).
[[gnu::always_inline]] inline Variant* numberSlot(Variant& v)
{
    static_assert(VT::String < VT::Object && VT::Object < VT::Array && VT::Array < VT::Error && VT::Error < VT::ByRef);
    if (v.type() >= VT::String) [[unlikely]]
        v = Variant();
    return &v;
}
// An integer result of + - * made in r: Integer while both operands were Integer and it fits,
// then Long, then Double. Two Integers' result always fits 32 bits; any other pair is tested by
// the processor's overflow flag of the 32-bit operation (the 64-bit result's range test took
// four instructions, its widening for the store one more).
enum class Arith : uint8_t { Add, Sub, Mul, Div, IntDiv, Mod };
template <Arith Op>
[[gnu::always_inline]] inline void putIntResult(Variant& r, int32_t a, int32_t b, bool small)
{
    static_assert(Op == Arith::Add || Op == Arith::Sub || Op == Arith::Mul);
    Variant* p = numberSlot(r);
    int32_t v;
    if (small) {
        v = Op == Arith::Add ? a + b : Op == Arith::Sub ? a - b : a * b;
        if (v >= -32768 && v <= 32767)
            new (p) Variant(int16_t(v));
        else
            new (p) Variant(v);
        return;
    }
    const bool over = Op == Arith::Add   ? __builtin_add_overflow(a, b, &v)
                      : Op == Arith::Sub ? __builtin_sub_overflow(a, b, &v)
                                         : __builtin_mul_overflow(a, b, &v);
    if (!over) [[likely]] {
        new (p) Variant(v);
        return;
    }
    const int64_t a64 = a, b64 = b;
    new (p) Variant(double(Op == Arith::Add ? a64 + b64 : Op == Arith::Sub ? a64 - b64 : a64 * b64));
}
[[gnu::always_inline]] inline void putDouble(Variant& r, double x)
{
    new (numberSlot(r)) Variant(x);
}

// The array v holds (dereferenced, an array) for writing: in place when v alone holds it, else
// copied first by the automation layer's rule.
[[gnu::always_inline]] inline SafeArray& writableArray(Variant& v)
{
    const ArrayPtr& a = v.arrayRef();
    if (a && a.use_count() == 1) [[likely]]
        return *a;
    return v.arrayForWrite();
}

// An operand for the general operators: objects give their default value.
struct Opnd {
    Variant tmp;
    const Variant& v;
    explicit Opnd(const Variant& x) : v(x.type() == VT::Object ? (tmp = defaultValue(x), tmp) : x) {}
};

// The implicit conversions of the operators read and write numbers with the separators of the
// locale SetLocale chose. The locale is the engine's own state: the automation layer's
// conversions, which the host services also use to write files, keep the fixed style.
inline bool localStyle(const RuntimeState& st)
{
    const rt::NumberStyle ns = rt::numberStyle(st);
    return ns.decimal != u'.' || ns.group != u',';
}
inline bool hasDecimals(VT t) { return t == VT::Double || t == VT::Single || t == VT::Currency; }
// A text an operator reads as a number: written in the locale's style, read in the fixed one.
inline const Variant& numberOperand(const RuntimeState& st, const Variant& v, Variant& tmp)
{
    if (v.type() != VT::String || !localStyle(st))
        return v;
    tmp = Variant(rt::fixedNumberText(st, v.stringValue()));
    return tmp;
}
// A number or date an operator writes as text (&, a text compared with it): the locale's style.
inline const Variant& textOperand(const RuntimeState& st, const Variant& v, Variant& tmp)
{
    if (v.type() == VT::Date && st.locale != rt::kLocaleId) {
        tmp = Variant(rt::localDateText(st, v.dateValue(), rt::DateForm::General));
        return tmp;
    }
    if (!hasDecimals(v.type()) || !localStyle(st))
        return v;
    tmp = Variant(rt::localNumberText(st, vb::toString(v)));
    return tmp;
}
// + reads a text as a number only beside a number (two texts are joined).
inline bool readsText(const Variant& other)
{
    return other.type() != VT::String && other.type() != VT::Empty && other.type() != VT::Null;
}

inline vb::CompareResult compareText(const Variant& a, bool ah, const Variant& b, bool bh)
{
    if (isNumT(a.type()) && isNumT(b.type())) {
        if (isIntT(a.type()) && isIntT(b.type())) {
            const int64_t x = ival(a), y = ival(b);
            return x < y ? vb::CompareResult::Less : (x > y ? vb::CompareResult::Greater : vb::CompareResult::Equal);
        }
        const double x = dval(a), y = dval(b);
        return x < y ? vb::CompareResult::Less : (x > y ? vb::CompareResult::Greater : vb::CompareResult::Equal);
    }
    Opnd x(a), y(b);
    return vb::compare(x.v, ah, y.v, bh);
}

// A text compared with a number: a hard number reads the text in the locale's style, a hard text
// reads the number as its text in that style.
inline vb::CompareResult compareValues(const RuntimeState& st, const Variant& a, bool ah, const Variant& b, bool bh)
{
    const bool aText = a.type() == VT::String, bText = b.type() == VT::String;
    if (aText == bText || !localStyle(st) || !(aText ? readsText(b) : readsText(a)))
        return compareText(a, ah, b, bh);
    const Variant& text = aText ? a : b;
    const Variant& num = aText ? b : a;
    const bool numHard = aText ? bh : ah, textHard = aText ? ah : bh;
    Variant t1, t2;
    const Variant& x = numHard ? numberOperand(st, text, t1) : text;
    const Variant& y = !numHard && textHard ? textOperand(st, num, t2) : num;
    return aText ? compareText(x, ah, y, bh) : compareText(y, ah, x, bh);
}

inline bool truthOf(const Variant& v)
{
    if (v.type() == VT::Boolean)
        return v.boolValue();
    if (isIntT(v.type()))
        return ival(v) != 0;
    Opnd o(v);
    return vb::truth(o.v);
}

// The condition of an If, ElseIf, Do or While. When it fails under On Error Resume Next the
// language goes on with the next statement: the first one inside the construct for If, ElseIf
// and a loop tested at its top (onError true), the one after it for a loop tested at its end.
inline bool condHolds(Frame& f, ENode* c, bool wanted, bool onError)
{
    try {
        return c->truth(f) == wanted;
    } catch (const VbError& e) {
        if (!resumeError(f, e))
            throw;
        return onError;
    }
}

// ---------------------------------------------------------------- leaves

struct LitNode final : ENode {
    Variant v;
    explicit LitNode(Variant x, bool isHard = true) : ENode(NodeKind::Literal), v(std::move(x))
    {
        hard = isHard;
        pure = true;
    }
    Variant eval(Frame&) override { return v; }
    void noteReads(ReadRecords& r) const override { r.noteWhole(this); }
};

// n when it is a literal (n may be null), else null.
inline LitNode* asLiteral(ENode* n)
{
    return n && n->kind == NodeKind::Literal ? static_cast<LitNode*>(n) : nullptr;
}

struct LocalNode final : ENode {
    int slot;
    explicit LocalNode(int s) : ENode(NodeKind::Local), slot(s) { pure = true; }
    KOVA_HOT Variant eval(Frame& f) override { return f.locals[slot].deref(); }
    Variant* ref(Frame& f) override { return &f.locals[slot].deref(); }
    bool elemRef(Frame&, Variant*&, std::vector<int32_t>&) override { return false; }
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

struct OuterLocalNode final : ENode {
    int slot;
    explicit OuterLocalNode(int s) : slot(s) { pure = true; }
    KOVA_HOT Variant eval(Frame& f) override { return f.outer->locals[slot].deref(); }
    Variant* ref(Frame& f) override { return &f.outer->locals[slot].deref(); }
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

struct MeFieldNode final : ENode {
    int field;
    explicit MeFieldNode(int i) : field(i) { pure = true; }
    KOVA_HOT Variant eval(Frame& f) override { return f.me->fields[size_t(field)]; }
    Variant* ref(Frame& f) override { return &f.me->fields[size_t(field)]; }
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

// A global name: its kind is checked at run time (later texts may define it).
struct GlobalNode final : ENode {
    Global* g;
    bool explicit_;
    GlobalNode(Global* gg, bool ex) : ENode(NodeKind::Global), g(gg), explicit_(ex) { pure = true; }
    KOVA_HOT Variant eval(Frame& f) override
    {
        if (g->kind == GKind::Variable) [[likely]]
            return g->value;
        return slowRead(f);
    }
    Variant slowRead(Frame& f);
    Variant* ref(Frame& f) override;
    void assign(Frame& f, Variant&& v, bool isSet) override;
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        g->noteReads(r);
    }
};

// An undeclared name assigned inside a procedure: the global when one exists, else a local.
struct DynNode final : ENode {
    int slot;
    Global* g;
    bool explicit_;
    DynNode(int s, Global* gg, bool ex) : slot(s), g(gg), explicit_(ex) { pure = true; }
    bool useGlobal(Frame& f) const;
    void checkDeclared(Frame& f) const;
    Variant eval(Frame& f) override;
    Variant* ref(Frame& f) override;
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

// A name of an Execute/Eval text run inside a procedure that is no local of it: a variable the
// text (or an earlier one in the same call) creates in that call, else the global.
struct ExtraNode final : ENode {
    QString key;
    Global* g;
    bool explicit_;
    ExtraNode(QString k, Global* gg, bool ex) : key(std::move(k)), g(gg), explicit_(ex) { pure = true; }
    Variant* find(Frame& f) const { return f.outer ? f.outer->findExtra(key) : nullptr; }
    bool globalDefined(Frame& f) const;
    Variant* create(Frame& f);
    Variant eval(Frame& f) override;
    Variant* ref(Frame& f) override;
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

struct MeNode final : ENode {
    Variant eval(Frame& f) override;
};

struct ErrNode final : ENode {
    KOVA_HOT Variant eval(Frame& f) override { return Variant(f.eng->errObject); }
};

struct WithObjNode final : ENode {
    int slot;
    explicit WithObjNode(int s) : slot(s) {}
    KOVA_HOT Variant eval(Frame& f) override { return f.locals[slot]; }
};

struct ParenNode final : ENode {
    EPtr a;
    explicit ParenNode(EPtr x) : ENode(NodeKind::Paren), a(std::move(x))
    {
        hard = a->hard;
        pure = a->pure;
    }
    KOVA_HOT Variant eval(Frame& f) override { return a->eval(f); }
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        noteReadsOf(a.get(), r);
    }
};

struct NewNode final : ENode {
    Global* g;
    QString name;
    bool explicit_ = false;  // Option Explicit: an unknown class is an undefined name
    Variant eval(Frame& f) override;
};

// ---------------------------------------------------------------- calls

// Evaluated arguments of a library or host call, kept on the native stack for small counts.
struct ArgBuf {
    // Only the values in use are constructed.
    alignas(Variant) unsigned char small[6 * sizeof(Variant)];
    std::vector<Variant> big;
    Variant* p = reinterpret_cast<Variant*>(small);
    size_t n = 0;
    explicit ArgBuf(size_t count) : n(count)
    {
        if (count > 6) {
            big.resize(count);
            p = big.data();
            return;
        }
        for (size_t i = 0; i < count; ++i)
            new (p + i) Variant();
    }
    ~ArgBuf()
    {
        if (n <= 6) {
            for (size_t i = 0; i < n; ++i)
                p[i].~Variant();
        }
    }
    ArgBuf(const ArgBuf&) = delete;
    ArgBuf& operator=(const ArgBuf&) = delete;
    std::span<Variant> span() { return {p, n}; }
};

// Arguments for a host call: variables go by reference, array elements through a copy written back.
struct HostArgs {
    ArgBuf buf;
    struct WriteBack {
        size_t index;
        Variant* base;
        std::vector<int32_t> subs;
    };
    std::vector<WriteBack> wb;
    // The engine whose Timeout reads its clock after the call (writeBack), when the member called
    // may take long (Dispatch::mayTakeLong, asked before the call, which may let go of the object).
    Engine* timedBy = nullptr;
    HostArgs(Frame& f, const std::vector<EPtr>& args, size_t extra = 0, const Dispatch* d = nullptr, int32_t id = 0);
    void writeBack();
};

// name(args) where name is a local variable (array or object).
struct LocalCallNode final : ENode {
    ENode* base;  // LocalNode / OuterLocalNode / MeFieldNode / DynNode / GlobalNode(variable)
    EPtr own;
    std::vector<EPtr> args;
    QString name;
    Variant eval(Frame& f) override;
    // The element for one or two plain subscripts of an array held in the variable, or nullptr.
    Variant* element(Frame& f, Variant* slot);
    bool elemRef(Frame& f, Variant*& b, std::vector<int32_t>& subs) override;
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

// a(i) where a is a local of the procedure: one subscript into the array it holds, else the
// general node (default members, errors).
struct LocalElemNode final : ENode {
    LocalElemNode() : ENode(NodeKind::LocalElement) {}
    int slot = 0;
    ENode* index = nullptr;  // owned by general
    std::unique_ptr<LocalCallNode> general;
    KOVA_HOT Variant eval(Frame& f) override
    {
        const Variant& arr = f.locals[slot].deref();
        if (arr.type() == VT::Array && arr.arrayRef()) [[likely]]
            return *element(f);
        return general->eval(f);
    }
    // The subscript is evaluated before the array is looked at again (a call may replace it).
    Variant* element(Frame& f)
    {
        const int32_t i = toIndex(index->eval(f));
        const Variant& arr = f.locals[slot].deref();
        if (arr.type() != VT::Array || !arr.arrayRef())
            raiseNamed(vberr::TypeMismatch, general->name);
        return &arr.arrayRef()->at1(i);
    }
    bool elemRef(Frame& f, Variant*& b, std::vector<int32_t>& subs) override { return general->elemRef(f, b, subs); }
    KOVA_HOT void assign(Frame& f, Variant&& v, bool isSet) override
    {
        Variant& arr = f.locals[slot].deref();
        if (arr.type() == VT::Array && arr.arrayRef()) [[likely]] {
            const int32_t i = toIndex(index->eval(f));
            Variant& again = f.locals[slot].deref();
            if (again.type() != VT::Array || !again.arrayRef())
                raiseNamed(vberr::TypeMismatch, general->name);
            writableArray(again).at1(i) = std::move(v);
            return;
        }
        general->assign(f, std::move(v), isSet);
    }
};

// name(args) for a global name: procedure, array, object, host member.
struct GlobalCallNode final : ENode {
    GlobalCallNode() : ENode(NodeKind::GlobalCall) {}
    Global* g;
    std::vector<EPtr> args;
    bool explicit_ = false;
    // Every argument is a literal, a local or arithmetic (none omitted): a procedure of as many
    // parameters is called by Engine::callQuick.
    bool quickArgs = false;
    // args.size(), as the calls compare it with a procedure's parameters (in the padding after
    // the flags: the node is no larger).
    int32_t nargs = 0;
    Variant eval(Frame& f) override;
    // Every meaning of the name but a procedure of the script.
    Variant evalOther(Frame& f);
    bool elemRef(Frame& f, Variant*& b, std::vector<int32_t>& subs) override;
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

// A library function. Its name's global record is kept: a procedure or variable a later text
// defines under that name takes over, as it does for texts compiled after the definition.
struct BuiltinNode : ENode {
    const BuiltinDef* def;
    Global* g = nullptr;
    std::vector<EPtr> args;
    bool plainRnd = false;  // Rnd without an argument (the simulation's rules draw it at every event)
    Variant eval(Frame& f) override;
    bool isOverridden() const { return g && (g->kind == GKind::Proc || g->kind == GKind::Variable); }
    Variant overridden(Frame& f);
    Variant callLibrary(Frame& f);  // the counted arguments and the library's function
    Variant run(Frame& f, BuiltinArgs& call);       // the library's function
    Variant runTimed(Frame& f, BuiltinArgs& call);  // one whose call may take long
    // The name's global is left out: every text calling the function shares it.
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        r.note(args.data(), args.size() * sizeof(EPtr));
        for (const EPtr& a : args)
            noteReadsOf(a.get(), r);
    }
};

// A function of one real number (BuiltinDef::real) with its one argument (`Log(1 - Rnd)`, the rules'
// draws): a number goes to the real form, any other value to the library's function as
// callLibrary gives it. A node of its own: a test of the way in BuiltinNode's eval cost every
// other library call an instruction.
struct RealBuiltinNode final : BuiltinNode {
    Variant eval(Frame& f) override;
};

// A script procedure or variable named Array (g) stands for the library function.
inline bool array_Overridden(const Global* g)
{
    return g && (g->kind == GKind::Proc || g->kind == GKind::Variable);
}

// Array(...) of literals only: built once, handed out of its pool (LiteralPool). A script
// procedure or variable named Array still wins.
struct ArrayLitNode final : ENode {
    Global* g = nullptr;
    std::vector<EPtr> args;  // the literals, for the procedure or variable of that name
    LiteralPool own;
    bool overridden() const { return array_Overridden(g); }
    Variant eval(Frame& f) override;
    Variant make() { return own.make(); }  // the library function's result (when not overridden)
};

// A member of Me called by its plain name inside the class (property or method).
struct MeMemberNode final : ENode {
    int member;
    std::vector<EPtr> args;
    bool hasArgs = false;
    Variant eval(Frame& f) override;
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

// obj.name [ (args) ]
struct MemberNode final : ENode {
    EPtr obj;
    // The global obj names, when it is a global name: a host object there is used where the
    // global holds it (the engine keeps a replaced one alive), without a counted copy.
    Global* objGlobal = nullptr;
    QString name;
    std::vector<EPtr> args;
    bool hasArgs = false;  // written with parentheses
    // caches
    std::weak_ptr<Dispatch> cObj;
    Dispatch* cObjRaw = nullptr;
    int32_t cId = DISPID_UNKNOWN;
    std::weak_ptr<ClassDef> cCls;
    ClassDef* cClsRaw = nullptr;
    int cMember = -1;

    int classMember(ClassInstance* inst);
    int32_t dispId(const DispatchPtr& o);
    Variant eval(Frame& f) override;
    Variant valueOn(Frame& f, const DispatchPtr& d);
    // The member's value as a place to assign into (see the definition).
    Variant* place(Frame& f, Variant& keep, Variant& tmp);
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

// value(args): an index into an array value or the default member of an object value.
struct ValueCallNode final : ENode {
    EPtr base;
    std::vector<EPtr> args;
    Variant eval(Frame& f) override;
    void assign(Frame& f, Variant&& v, bool isSet) override;
};

// Eval / Execute / ExecuteGlobal / GetRef.
struct DynCodeNode final : ENode {
    enum Kind { Eval, Execute, ExecuteGlobal, GetRef } kind;
    std::vector<EPtr> args;
    Variant eval(Frame& f) override;
};

// ---------------------------------------------------------------- operators

// An operand read without a virtual call or a copy when it is a literal or a local variable.
struct Operand {
    ENode* n = nullptr;
    const Variant* lit = nullptr;
    int slot = -1;
    void init(ENode* node);
    KOVA_HOT const Variant& get(Frame& f, Variant& tmp) const
    {
        if (lit)
            return *lit;
        if (slot >= 0)
            return f.locals[slot].deref();
        tmp = n->eval(f);
        return tmp;
    }
    // A literal or a local: read without a temporary, and again at no cost.
    bool plain() const { return lit || slot >= 0; }
    const Variant& read(Frame& f) const { return lit ? *lit : f.locals[slot].deref(); }
    // get in two steps, the value made in the temporary itself (get assigns it: a move more and
    // two tests of the old value): the temporary (Empty when plain), then the operand. Fib's
    // `Fib = Fib(n - 1) + Fib(n - 2)` 122 -> 102 instructions besides the calls (dev tree).
    Variant value(Frame& f) const { return plain() ? Variant() : n->eval(f); }
    const Variant& in(Frame& f, const Variant& tmp) const { return plain() ? read(f) : tmp; }
};

struct BinNode : ENode {
    bool plainOps = false;  // both operands read in place (in the base's padding)
    EPtr a, b;
    Operand oa, ob;
    BinNode(EPtr x, EPtr y, NodeKind k = NodeKind::Other) : ENode(k), a(std::move(x)), b(std::move(y))
    {
        pure = a->pure && b->pure;
        oa.init(a.get());
        ob.init(b.get());
        // The left operand is read in place only when reading the right one cannot change it.
        if (!b->pure)
            oa.slot = -1;
        plainOps = oa.plain() && ob.plain();
    }
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        noteReadsOf(a.get(), r);
        noteReadsOf(b.get(), r);
    }
};

// The short path of + - * / \ and Mod: Integer, Long and Double operands, without the general
// rules. True with the result in r; false (r untouched) for every other case, a Double result
// past the range included (the general rules raise the overflow): the short path never raises.
// Integers keep their width where the result fits, \ and Mod work in 32 bits (a zero or -1
// divisor by the general rules), other numbers go by Double. The operands are read before r is
// written: r may be one of them.
// The right operand may also be an Integer known apart from any Variant (register code holds
// literal Integers in the instruction): the same rules, its type tests answered at compile time,
// and so are the divisor's: register code holds no divisor 0 or -1 in the instruction.
struct IntegerConstant {
    int32_t v;  // an Integer's value, held in 32 bits: its read needs no widening of its own
    static VT type() { return VT::Integer; }
};
inline int64_t ival(IntegerConstant c) { return c.v; }
inline double dval(IntegerConstant c) { return c.v; }

// quickArithMade tells what it made, and a Double's value in `made` besides r: register code hands
// that on to the next operator in a register (see runFrom's hand_on). Number: any other number
// (two integers' result past the Long range, a Double, is not handed on: the next reads it back).
enum class Made : uint8_t { Nothing, Number, Double };
template <Arith Op, class Y = Variant>
[[gnu::always_inline]] inline Made quickArithMade(const Variant& x, const Y& y, Variant& r, double& made)
{
    constexpr bool kSureDivisor = std::is_same_v<Y, IntegerConstant>;
    const VT tx = x.type(), ty = y.type();
    if constexpr (Op == Arith::IntDiv || Op == Arith::Mod) {
        if (!isIntT(tx) || !isIntT(ty))
            return Made::Nothing;
        const int64_t d = ival(y);
        if (!kSureDivisor && (d == 0 || d == -1))
            return Made::Nothing;
        // The result fits the operands' width: |p % q| < |q|, and |p / q| <= |p| but for the
        // divisor -1, which goes by the general rules.
        const int32_t p = int32_t(ival(x)), q = int32_t(d);
        const int32_t v = Op == Arith::Mod ? p % q : p / q;
        if (tx == VT::Integer && ty == VT::Integer)
            new (numberSlot(r)) Variant(int16_t(v));
        else
            new (numberSlot(r)) Variant(v);
        return Made::Number;
    } else if constexpr (Op == Arith::Div) {
        if (!isNumT(tx) || !isNumT(ty))
            return Made::Nothing;
        const double d = dval(y);
        if (!kSureDivisor && d == 0.0)
            return Made::Nothing;
        const double q = dval(x) / d;
        if (!std::isfinite(q)) [[unlikely]]
            return Made::Nothing;
        putDouble(r, q);
        made = q;
        return Made::Double;
    } else {
        if (isIntT(tx) && isIntT(ty)) {
            putIntResult<Op>(r, int32_t(ival(x)), int32_t(ival(y)), tx == VT::Integer && ty == VT::Integer);
            return Made::Number;
        }
        if (!isNumT(tx) || !isNumT(ty))
            return Made::Nothing;
        const double a = dval(x), b = dval(y);
        const double v = Op == Arith::Add ? a + b : Op == Arith::Sub ? a - b : a * b;
        if (!std::isfinite(v)) [[unlikely]]
            return Made::Nothing;
        putDouble(r, v);
        made = v;
        return Made::Double;
    }
}
template <Arith Op, class Y = Variant>
[[gnu::always_inline]] inline bool quickArith(const Variant& x, const Y& y, Variant& r)
{
    double made;
    return quickArithMade<Op>(x, y, r, made) != Made::Nothing;
}


// The same short path of + - * / with a Double known apart from any Variant on the right (register
// code holds a Double literal's index): a Double, Integer or Long on the left, the Double tested
// first; false, r untouched, where quickArith's is (any other left operand, a zero divisor, a
// result past the range). The right operand's type tests and its conversion were a third of
// double_arith's turn.
template <Arith Op>
[[gnu::always_inline]] inline bool quickDouble(const Variant& x, double y, Variant& r, double& made)
{
    static_assert(Op == Arith::Add || Op == Arith::Sub || Op == Arith::Mul || Op == Arith::Div);
    double a;
    if (x.type() == VT::Double) [[likely]]
        a = x.doubleValue();
    else if (isIntT(x.type()))
        a = double(ival(x));
    else
        return false;
    if (Op == Arith::Div && y == 0.0)
        return false;
    const double v = Op == Arith::Add ? a + y : Op == Arith::Sub ? a - y : Op == Arith::Mul ? a * y : a / y;
    if (!std::isfinite(v)) [[unlikely]]
        return false;
    putDouble(r, v);
    made = v;
    return true;
}

// + - * / of a Double left operand known apart from any Variant (the value an operator just made,
// handed on in a register) and a right one: quickArith's rules for a Double on the left, the
// result in v; false where they are not the short path's (a right operand that is no Integer,
// Long or Double, a zero divisor, a result past the range).
inline double rightValue(double y) { return y; }
inline double rightValue(IntegerConstant y) { return y.v; }
inline bool rightIsNumber(double) { return true; }
inline bool rightIsNumber(IntegerConstant) { return true; }
inline double rightValue(const Variant& y) { return dval(y); }
inline bool rightIsNumber(const Variant& y) { return isNumT(y.type()); }
template <Arith Op, class Y>
[[gnu::always_inline]] inline bool handedArith(double a, const Y& y, double& v)
{
    static_assert(Op == Arith::Add || Op == Arith::Sub || Op == Arith::Mul || Op == Arith::Div);
    if (!rightIsNumber(y))
        return false;
    const double b = rightValue(y);
    if (Op == Arith::Div && b == 0.0)
        return false;
    v = Op == Arith::Add ? a + b : Op == Arith::Sub ? a - b : Op == Arith::Mul ? a * b : a / b;
    return std::isfinite(v);
}

// The operators with a rule for a Single beside another number (vb::singleMix).
template <Arith Op>
constexpr bool kHasSingleMix = Op != Arith::IntDiv && Op != Arith::Mod;
template <Arith Op>
constexpr vb::QuickOp quickOpOf()
{
    static_assert(kHasSingleMix<Op>);
    return Op == Arith::Add ? vb::QuickOp::Add
           : Op == Arith::Sub ? vb::QuickOp::Sub
           : Op == Arith::Mul ? vb::QuickOp::Mul
                              : vb::QuickOp::Div;
}
// The general operators' rules (objects give their default value, texts read in the locale's
// style).
template <Arith Op>
Variant generalOperators(Frame& f, const Variant& x, const Variant& y)
{
    Opnd p(x), o(y);
    Variant n1, n2;
    const RuntimeState& st = f.eng->rt;
    if constexpr (Op == Arith::Add) {
        // + reads a text as a number only beside a number (two texts are joined).
        return vb::add(readsText(o.v) ? numberOperand(st, p.v, n1) : p.v, readsText(p.v) ? numberOperand(st, o.v, n2) : o.v);
    } else {
        const Variant& u = numberOperand(st, p.v, n1);
        const Variant& w = numberOperand(st, o.v, n2);
        switch (Op) {
        case Arith::Sub: return vb::sub(u, w);
        case Arith::Mul: return vb::mul(u, w);
        case Arith::Div: return vb::div(u, w);
        case Arith::IntDiv: return vb::intDiv(u, w);
        default: return vb::mod(u, w);
        }
    }
}
// The rest of an operator's rules: Single mixes by their short path, everything else by the
// general operators.
template <Arith Op>
Variant generalArith(Frame& f, const Variant& x, const Variant& y)
{
    if constexpr (kHasSingleMix<Op>) {
        if (vb::isSingleMix(x.type(), y.type()))
            return vb::singleMix<quickOpOf<Op>()>(x, y);
    }
    return generalOperators<Op>(f, x, y);
}
// A Single mix's number made in r as quickArith makes its own (r may be an operand), for the
// statements that make an operator's number in its destination (`t = 2 * Rnd`); false, r
// untouched, where the rule raises. Requires vb::isSingleMix(x.type(), y.type()).
template <Arith Op>
[[gnu::always_inline]] inline bool singleMixInPlace(const Variant& x, const Variant& y, Variant& r)
{
    double v;
    bool single;
    if (!vb::singleMixValue<quickOpOf<Op>()>(x.type(), y.type(), vb::quickNumberValue(x), vb::quickNumberValue(y), v, single))
        [[unlikely]]
        return false;
    new (numberSlot(r)) Variant(vb::singleMixResult(v, single));
    return true;
}

// + - * / \ Mod. The operands are read in place when they are literals or locals. Plain: both
// are (see makeArith), so the short path has no temporaries to make and let go of, and the general
// rules are out of line: `n - 1` as an argument 70 -> 41 instructions, `If n < 2`'s comparison
// 76 -> 46 (dev tree, callgrind). The other form keeps every path in one function: apart, its calls
// among the operands paid a call more.
template <Arith Op, bool Plain = false>
struct ArithNode final : BinNode {
    static constexpr NodeKind kKind = Op == Arith::Add   ? NodeKind::Add
                                      : Op == Arith::Sub ? NodeKind::Sub
                                      : Op == Arith::Mul ? NodeKind::Mul
                                      : Op == Arith::Div ? NodeKind::Div
                                      : Op == Arith::IntDiv ? NodeKind::IntDiv
                                                            : NodeKind::Mod;
    ArithNode(EPtr x, EPtr y) : BinNode(std::move(x), std::move(y), kKind) {}
    KOVA_HOT Variant eval(Frame& f) override
    {
        if constexpr (Plain) {
            Variant r;
            if (quickArith<Op>(oa.read(f), ob.read(f), r)) [[likely]]
                return r;
            return generalByRules(f, oa.read(f), ob.read(f));
        } else {
            return evalComputed(f);
        }
    }
    // A literal or a local on the left (`1 - Rnd`) has no temporary of its own to make and let
    // go of; it is read after the right operand, as `in` reads it.
    [[gnu::always_inline]] KOVA_HOT Variant evalComputed(Frame& f)
    {
        if (oa.plain()) {
            const Variant t2 = ob.n->eval(f);
            return apply(f, oa.read(f), t2);
        }
        const Variant t1 = oa.n->eval(f);
        const Variant t2 = ob.value(f);
        return apply(f, t1, ob.in(f, t2));
    }
    // Out of line even in a flattened caller (which inlines a noinline function).
    [[gnu::noipa]] static Variant generalByRules(Frame& f, const Variant& x, const Variant& y)
    {
        return generalArith<Op>(f, x, y);
    }
    KOVA_HOT static Variant apply(Frame& f, const Variant& x, const Variant& y)
    {
        Variant r;
        if (quickArith<Op>(x, y, r))
            return r;
        return generalArith<Op>(f, x, y);
    }
    // The short path writes the slot itself (its operands are read before it is written). With
    // a literal or local on each side the general rules read them again; otherwise the operands'
    // values go to the general rules (a call among them runs once). Local `slot` takes the value
    // as an assignment takes it, without a value returned and moved (`Add = a + b` 128 -> 94
    // instructions, dev tree).
    KOVA_HOT void storeLocal(Frame& f, int slot)
    {
        if constexpr (Plain) {
            if (!quickArith<Op>(oa.read(f), ob.read(f), f.locals[slot].deref())) [[unlikely]]
                storeByRules(f, slot, oa.read(f), ob.read(f));
        } else {
            storeComputed(f, slot);
        }
    }
    [[gnu::always_inline]] KOVA_HOT void storeComputed(Frame& f, int slot)
    {
        const Variant t1 = oa.value(f);
        const Variant t2 = ob.value(f);
        const Variant& x = oa.in(f, t1);
        const Variant& y = ob.in(f, t2);
        if (!quickArith<Op>(x, y, f.locals[slot].deref())) [[unlikely]]
            storeByRules(f, slot, x, y);
    }
    [[gnu::noipa]] static void storeByRules(Frame& f, int slot, const Variant& x, const Variant& y)
    {
        if constexpr (kHasSingleMix<Op>) {
            if (vb::isSingleMix(x.type(), y.type()) && singleMixInPlace<Op>(x, y, f.locals[slot].deref()))
                return;
        }
        Variant r = generalByRules(f, x, y);
        f.locals[slot].deref() = std::move(r);
    }
};
// The node of x op y: the plain form where both are literals or locals.
template <Arith Op>
EPtr makeArith(EPtr x, EPtr y)
{
    auto inPlace = [](const ENode* n) { return n->kind == NodeKind::Literal || n->kind == NodeKind::Local; };
    if (inPlace(x.get()) && inPlace(y.get()))
        return std::make_unique<ArithNode<Op, true>>(std::move(x), std::move(y));
    return std::make_unique<ArithNode<Op>>(std::move(x), std::move(y));
}
using AddNode = ArithNode<Arith::Add>;
using SubNode = ArithNode<Arith::Sub>;
using MulNode = ArithNode<Arith::Mul>;
using DivNode = ArithNode<Arith::Div>;
using IntDivNode = ArithNode<Arith::IntDiv>;
using ModNode = ArithNode<Arith::Mod>;
struct PowNode final : BinNode {
    using BinNode::BinNode;
    KOVA_HOT Variant eval(Frame& f) override
    {
        Variant x = a->eval(f);
        Variant y = b->eval(f);
        Opnd p(x), q(y);
        Variant n1, n2;
        const Variant& u = numberOperand(f.eng->rt, p.v, n1);
        const Variant& w = numberOperand(f.eng->rt, q.v, n2);
        return vb::pow(u, w);
    }
};
// The text of an Integer or Long appended to s without a text of its own (vb::toString's digits).
inline void appendInteger(QString& s, int64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(QLatin1String(buf, qsizetype(r.ptr - buf)));
}

// x & y. A literal or local operand is read in place (its text's counted copy cost two atomic
// operations). A text on the left made here (an inner &'s) grows in place; a literal's or a
// local's is copied once, into a text with room for the right operand's (copying and then
// appending to the shared text made it twice). A number on the right is appended as its text.
struct ConcatNode final : BinNode {
    using BinNode::BinNode;
    KOVA_HOT Variant eval(Frame& f) override
    {
        Variant t1 = oa.value(f);
        Variant t2 = ob.value(f);
        const Variant& x = oa.in(f, t1);
        const Variant& y = ob.in(f, t2);
        if (x.type() == VT::String) {
            qsizetype room = 0;
            switch (y.type()) {
            case VT::String: room = y.stringValue().size(); break;
            case VT::Integer:
            case VT::Long: room = 11; break;  // -2147483648
            case VT::Double:
                if (localStyle(f.eng->rt))
                    return byRules(f, x, y);
                room = 24;
                break;
            default: return byRules(f, x, y);
            }
            if (oa.plain()) {
                QString r;
                r.reserve(x.stringValue().size() + room);
                r.append(x.stringValue());
                appendText(r, y);
                return Variant(std::move(r));
            }
            appendText(t1.stringRef(), y);
            return t1;
        }
        return byRules(f, x, y);
    }
    [[gnu::always_inline]] static void appendText(QString& s, const Variant& y)
    {
        if (y.type() == VT::String)
            s.append(y.stringValue());
        else if (y.type() == VT::Double)
            s.append(vb::toString(y));
        else
            appendInteger(s, ival(y));
    }
    [[gnu::noipa]] static Variant byRules(Frame& f, const Variant& x, const Variant& y)
    {
        Opnd p(x), q(y);
        Variant n1, n2;
        return vb::concat(textOperand(f.eng->rt, p.v, n1), textOperand(f.eng->rt, q.v, n2));
    }
};

struct CmpNode final : BinNode {
    uint8_t op;  // BinOp BEq..BGe
    CmpNode(uint8_t o, EPtr x, EPtr y) : BinNode(std::move(x), std::move(y)), op(o) {}
    Variant eval(Frame& f) override;
    bool truth(Frame& f) override;
    // The comparison of operands read (x, y) by the general rules.
    Variant compared(Frame& f, const Variant& x, const Variant& y) const;
    // truth's paths: operands other than literals and locals, and the cases past two integers.
    bool truthComputed(Frame& f);
    bool truthOfRead(Frame& f, const Variant& x, const Variant& y);
};

struct IsNode final : BinNode {
    using BinNode::BinNode;
    Variant eval(Frame& f) override;
};

struct LogicNode final : BinNode {
    uint8_t op;  // BAnd, BOr, BXor, BEqv, BImp
    LogicNode(uint8_t o, EPtr x, EPtr y) : BinNode(std::move(x), std::move(y)), op(o) {}
    Variant eval(Frame& f) override;
};

struct NegNode final : ENode {
    EPtr a;
    explicit NegNode(EPtr x) : a(std::move(x)) { pure = a->pure; }
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        noteReadsOf(a.get(), r);
    }
    KOVA_HOT Variant eval(Frame& f) override
    {
        Variant x = a->eval(f);
        if (x.type() == VT::Integer && x.intValue() != -32768)
            return Variant(int16_t(-x.intValue()));
        if (x.type() == VT::Long && x.longValue() != INT32_MIN)
            return Variant(int32_t(-x.longValue()));
        if (x.type() == VT::Double)
            return Variant(-x.doubleValue());
        Opnd p(x);
        Variant n;
        return vb::neg(numberOperand(f.eng->rt, p.v, n));
    }
};

struct NotNode final : ENode {
    EPtr a;
    explicit NotNode(EPtr x) : a(std::move(x)) { pure = a->pure; }
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        noteReadsOf(a.get(), r);
    }
    KOVA_HOT Variant eval(Frame& f) override
    {
        Variant x = a->eval(f);
        if (x.type() == VT::Boolean)
            return Variant(!x.boolValue());
        Opnd p(x);
        return vb::opNot(p.v);
    }
};

// ---------------------------------------------------------------- statements

struct ExprStmt final : SNode {  // a call statement
    ExprStmt() : SNode(StmtKind::Call) {}
    EPtr e;
    KOVA_HOT Flow exec(Frame& f) override
    {
        e->eval(f);
        return Flow::Normal;
    }
};

struct AssignStmt final : SNode {
    AssignStmt() : SNode(StmtKind::Assign) {}
    // The flags first: beside the base's kind, in its padding.
    bool isSet = false;
    bool memberTarget = false;  // a class or host member: it takes the value as a Let receives it
    EPtr target, value;
    Flow exec(Frame& f) override;
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        noteReadsOf(value.get(), r);
        noteReadsOf(target.get(), r);
    }
};

struct AssignLocalStmt : SNode {
    AssignLocalStmt() : SNode(StmtKind::AssignLocal) {}
    int slot;
    EPtr value;
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        noteReadsOf(value.get(), r);
    }
    KOVA_HOT Flow exec(Frame& f) override
    {
        // (An operator's value is made in the slot by the forms below.) A local (`Fib = n`)
        // copied across without the node's value, where the slot holds nothing to let go of (the
        // types before String hold none).
        if (value->kind == NodeKind::Local) {
            const Variant& x = f.locals[static_cast<const LocalNode*>(value.get())->slot].deref();
            Variant& d = f.locals[slot].deref();
            if (x.type() != VT::Object && d.type() < VT::String) [[likely]] {
                new (&d) Variant(x);
                return Flow::Normal;
            }
        }
        assignValue(f);
        return Flow::Normal;
    }
    // Apart: the paths above then need no frame of their own.
    [[gnu::noipa]] void assignValue(Frame& f)
    {
        Variant v = value->eval(f);
        if (v.type() == VT::Object) [[unlikely]]
            v = defaultValue(v);
        f.locals[slot].deref() = std::move(v);
    }
};

// `local = x op y` with a literal or a local on each side (the operator's plain node): the
// node's short path made inline in the statement's, one virtual call where the statement of
// any value makes two (`s = Add(s, 1)` 319 -> 309 instructions a call, dev tree).
template <Arith Op>
struct AssignLocalArithStmt final : AssignLocalStmt {
    KOVA_HOT Flow exec(Frame& f) override
    {
        if (!numbers(f)) [[unlikely]]
            byNode(f);
        return Flow::Normal;
    }
    // The short path into a slot that holds a number or nothing: apart from the general rules
    // and the slot's old value, it needs no register the function must save (`s = Add(s, 1)`
    // 295 -> 278 instructions a call, dev tree).
    [[gnu::always_inline]] bool numbers(Frame& f)
    {
        auto& n = static_cast<ArithNode<Op, true>&>(*value);
        Variant& d = f.locals[slot].deref();
        return d.type() < VT::String && quickArith<Op>(n.oa.read(f), n.ob.read(f), d);
    }
    KOVA_HOT [[gnu::noipa]] void byNode(Frame& f)
    {
        static_cast<ArithNode<Op, true>&>(*value).ArithNode<Op, true>::storeLocal(f, slot);
    }
};

// `local = x op y` where an operand is neither a literal nor a local (`Fib = Fib(n - 1) +
// Fib(n - 2)`): the node's path inline in the statement's, one virtual call where the statement
// of any value makes two (Fib(20) 336 -> 328 instructions a call, dev tree).
template <Arith Op>
struct AssignLocalComputedStmt final : AssignLocalStmt {
    KOVA_HOT Flow exec(Frame& f) override
    {
        static_cast<ArithNode<Op>&>(*value).ArithNode<Op>::storeLocal(f, slot);
        return Flow::Normal;
    }
};

struct AssignGlobalStmt : SNode {
    Global* g;
    EPtr value;
    GlobalNode* node;  // for the slow path
    EPtr own;
    // The value's records, then the global it sets.
    void noteReads(ReadRecords& r) const override
    {
        r.noteWhole(this);
        noteReadsOf(value.get(), r);
        g->noteReads(r);
    }
    KOVA_HOT Flow exec(Frame& f) override
    {
        assignValue(f);
        return Flow::Normal;
    }
    [[gnu::noipa]] void assignValue(Frame& f) { store(f, value->eval(f)); }
    // The value is taken where it was made: a copy of it moved in and let go of made
    // `prt_interv = -Log(1 - Rnd)` 52 instructions past its value's node, 38 so (dev tree).
    [[gnu::always_inline]] void store(Frame& f, Variant&& made)
    {
        if (made.type() == VT::Object) [[unlikely]]
            made = defaultValue(made);
        if (g->kind == GKind::Variable) [[likely]] {
            g->value = std::move(made);
            return;
        }
        node->assign(f, std::move(made), false);
    }
};

// `g = g op a`, a literal or local on the right: made in the variable's value where the short
// path holds (sub_calls 144 -> 59 instructions a call), the operator's short path inline in the
// statement's (one virtual call where it took two: `Bump 2` 251 -> 230, dev tree).
template <Arith Op>
struct AssignGlobalInPlaceStmt final : AssignGlobalStmt {
    KOVA_HOT Flow exec(Frame& f) override
    {
        // A number or nothing there: the short path needs no register the function must save.
        Variant& x = g->value;
        if (g->kind == GKind::Variable && x.type() < VT::String
            && quickArith<Op>(x, static_cast<ArithNode<Op>&>(*value).ob.read(f), x)) [[likely]]
            return Flow::Normal;
        assignValue(f);
        return Flow::Normal;
    }
};

// `g = x op y` of any other operands (`VBS_value = MM_Model_x * k + 1`): the operator's path
// inline in the statement's and its number made in the variable's value where the short path
// holds, one virtual call where the statement of any value makes two, and no value returned and
// moved. Only BinNode's operands are read: the same for the operator's plain form.
template <Arith Op>
struct AssignGlobalArithStmt final : AssignGlobalStmt {
    KOVA_HOT Flow exec(Frame& f) override
    {
        const auto& n = static_cast<const BinNode&>(*value);
        // A literal or a local on the left (`t = 2 * Rnd`) has no temporary of its own to make and
        // let go of; it is read after the right operand, as `in` reads it.
        if (n.oa.plain()) {
            const Variant t2 = n.ob.value(f);
            put(f, n.oa.read(f), n.ob.in(f, t2));
            return Flow::Normal;
        }
        const Variant t1 = n.oa.n->eval(f);
        const Variant t2 = n.ob.value(f);
        put(f, t1, n.ob.in(f, t2));
        return Flow::Normal;
    }
    [[gnu::always_inline]] void put(Frame& f, const Variant& x, const Variant& y)
    {
        // The kind after the operands: a call among them may have made the name something else.
        if (g->kind == GKind::Variable && quickArith<Op>(x, y, g->value)) [[likely]]
            return;
        byRules(f, x, y);
    }
    [[gnu::noipa]] void byRules(Frame& f, const Variant& x, const Variant& y)
    {
        // A Single mix (`t = 2 * Rnd`) made in the variable's value, not returned and moved: 116 ->
        // 69 instructions past the short path (dev tree). generalArith's own test of it is left to
        // that case.
        if constexpr (kHasSingleMix<Op>) {
            if (vb::isSingleMix(x.type(), y.type())) {
                if (g->kind != GKind::Variable || !singleMixInPlace<Op>(x, y, g->value))
                    store(f, generalArith<Op>(f, x, y));
                return;
            }
        }
        store(f, generalOperators<Op>(f, x, y));
    }
};

// The statement `local = value`, of a form above where the value is an operator.
std::unique_ptr<AssignLocalStmt> assignLocalStmt(const ENode& value);
// The statement `g = value`, in place where the value is an operator of g and a literal or local,
// the operator's own where it is any other operator.
std::unique_ptr<AssignGlobalStmt> assignGlobalStmt(const Global* g, const ENode& value);

// x = x & <pure expression>: appends in place instead of copying the text each time.
struct AppendStmt final : SNode {
    EPtr target;  // LocalNode / GlobalNode / ...
    EPtr value;   // the right operand
    Flow exec(Frame& f) override;
};

// An array Dim at the top of a text, of a script variable an earlier text made: in an Execute or
// ExecuteGlobal text one a Dim declared refuses it (13); otherwise only one holding an array.
enum class DimAgain : uint8_t { No, IfArray, Always };

struct DimArrayStmt final : SNode {
    EPtr target;
    std::vector<EPtr> bounds;  // empty: a dynamic array without elements
    DimAgain again = DimAgain::No;
    Flow exec(Frame& f) override;
};

struct ReDimStmt final : SNode {
    bool preserve = false;  // first: beside the base's kind, in its padding
    EPtr target;
    std::vector<EPtr> bounds;
    Flow exec(Frame& f) override;
};

struct EraseStmt final : SNode {
    EPtr target;
    Flow exec(Frame& f) override;
};

struct IfStmt final : SNode {
    std::vector<EPtr> conds;
    std::vector<Block> blocks;
    Block elseBlock;
    KOVA_HOT Flow exec(Frame& f) override
    {
        for (size_t i = 0; i < conds.size(); ++i) {
            if (condHolds(f, conds[i].get(), true, true))
                return blocks[i].exec(f);
        }
        return elseBlock.exec(f);
    }
};

// If with one condition (an Else or none): the chosen block without the loop over the
// conditions' vectors.
// A condition comparing a local with an Integer or Long literal (`If n < 2`) is the range of the
// local's integer values for which it holds (outside it for <>), tested here; a local of any
// other type goes by the condition's node.
struct IfElseStmt final : SNode {
    bool outside = false;  // in the base's padding
    int rangeSlot = -1;
    int64_t lo = 0, hi = 0;
    EPtr cond;
    Block then, otherwise;
    KOVA_HOT Flow exec(Frame& f) override
    {
        return (holds(f) ? then : otherwise).exec(f);
    }
    [[gnu::always_inline]] bool holds(Frame& f)
    {
        if (rangeSlot >= 0) {
            const Variant& x = f.locals[rangeSlot].deref();
            if (isIntT(x.type())) [[likely]] {
                const int64_t v = ival(x);
                return (v >= lo && v <= hi) != outside;
            }
        }
        return condHolds(f, cond.get(), true, true);
    }
    // Takes the condition's range when it is such a comparison.
    void rangeOf(ENode* c);
};

struct SelectStmt final : SNode {
    EPtr test;
    struct Item {
        int kind = 0;
        uint8_t op = BEq;
        EPtr a, b;
    };
    struct Clause {
        bool isElse = false;
        std::vector<Item> items;
        Block body;
    };
    std::vector<Clause> clauses;
    Flow exec(Frame& f) override;
    static bool caseHit(Frame& f, Item& it, const Variant& v);
};

// One step of a counter that is an Integer or a Long: the old value is overwritten in place. False
// once it left the Long range (it is a Double then).
inline bool stepCounter(Variant* slot, int64_t& cv, VT& ct, int64_t s, bool smallStep)
{
    cv += s;
    if (smallStep && ct == VT::Integer && cv >= -32768 && cv <= 32767) {
        new (slot) Variant(int16_t(cv));
    } else if (cv >= INT32_MIN && cv <= INT32_MAX) {
        new (slot) Variant(int32_t(cv));
        ct = VT::Long;
    } else {
        new (slot) Variant(double(cv));
        return false;
    }
    return true;
}

// A For over Integer and Long bounds: its counter kept in registers between the turns.
struct CountedLoop {
    enum class Next : uint8_t { Turn, Done, GeneralStep, GeneralCheck };
    Variant* slot;
    int64_t cv, e, s;
    VT ct;
    bool smallStep;
    Next next = Next::Done;  // how the loop goes on after register code ran its turns
    // A Long counter steps in one test while it is at most `limit` (at least, for a negative
    // step; `flip` turns that test round): its next value is then within the end. An Integer
    // counter with an Integer step likewise while it is at most `intLimit`: its next value is
    // then within the end and an Integer too; the turn that would pass -32 768 or 32 767 takes
    // the general step, which makes it a Long.
    int64_t limit = 0, flip = 0, intLimit = 0;

    bool ended() const { return s >= 0 ? cv > e : cv < e; }
    void plan()
    {
        flip = s < 0 ? -1 : 0;
        limit = (e - s) ^ flip;
        const int64_t intEnd = s >= 0 ? std::min<int64_t>(e, INT16_MAX) : std::max<int64_t>(e, INT16_MIN);
        // With a Long step an Integer counter takes the general step: it becomes a Long.
        intLimit = smallStep ? (intEnd - s) ^ flip : INT64_MIN;
    }
    // After a turn: the counter re-read (the body may have set it: the loop goes on from the
    // value it holds then, by the general rules when it is no Integer or Long), stepped and
    // tested.
    [[gnu::always_inline]] Next advance()
    {
        const Variant& c2 = *slot;
        // Most turns: a Long counter whose next value is not past the end (which is a Long at
        // most), one store. The general path takes the counter as it finds it, so these turns
        // keep no copy of it (its cases took 45 instructions a turn, the end's test by the
        // step's sign and the copy 28, this 13).
        if (c2.type() == VT::Long) [[likely]] {
            const int64_t v = c2.longValue();
            if ((v ^ flip) <= limit) [[likely]] {
                new (slot) Variant(int32_t(v + s));
                return Next::Turn;
            }
        } else if (c2.type() == VT::Integer) {
            // An inner loop of an Integer counter to 999 took the general step every turn: 21
            // instructions a turn more than this (callgrind, dev tree).
            const int64_t v = c2.intValue();
            if ((v ^ flip) <= intLimit) [[likely]] {
                new (slot) Variant(int16_t(v + s));
                return Next::Turn;
            }
        }
        return advanceGeneral();
    }
    [[gnu::noinline]] Next advanceGeneral()
    {
        const Variant& c2 = *slot;
        if (c2.type() != ct || ival(c2) != cv) [[unlikely]] {
            if (!isIntT(c2.type()))
                return Next::GeneralStep;
            cv = ival(c2);
            ct = c2.type();
        }
        if (!stepCounter(slot, cv, ct, s, smallStep))
            return Next::GeneralCheck;
        return ended() ? Next::Done : Next::Turn;
    }
};

struct ForStmt final : SNode {
    EPtr counter, from, to, step;
    Block body;
    Flow exec(Frame& f) override;
};

struct ForEachStmt final : SNode {
    EPtr var, coll;
    Block body;
    Flow exec(Frame& f) override;
};

struct DoStmt final : SNode {
    uint8_t kind = DoForever;
    EPtr cond;
    Block body;
    Flow exec(Frame& f) override;
};

struct WithStmt final : SNode {
    int slot;
    EPtr obj;
    Block body;
    Flow exec(Frame& f) override;
};

struct OnErrorStmt final : SNode {
    bool resume = true;
    KOVA_HOT Flow exec(Frame& f) override
    {
        f.resumeNext = resume;
        f.eng->err = ErrState();
        return Flow::Normal;
    }
};

struct ExitStmt final : SNode {
    Flow flow;
    bool clearsErr = false;  // Exit Sub / Function / Property clear the Err object
    Flow exec(Frame& f) override
    {
        if (clearsErr)
            f.eng->err = ErrState();
        return flow;
    }
};

struct NopStmt final : SNode {
    Flow exec(Frame&) override { return Flow::Normal; }
};

struct RandomizeStmt final : SNode {
    EPtr seed;
    Flow exec(Frame& f) override;
};

// Argument `slot` of a call made from `caller` when it is a literal, a local or arithmetic (made
// in the slot, which is Empty: see ValueStack), else false.
[[gnu::always_inline]] inline bool quickArgument(Frame& caller, ENode* a, bool byVal, Variant* slot)
{
    // A literal or arithmetic is no variable: its value, without asking it for a reference.
    if (a->kind == NodeKind::Literal) {
        new (slot) Variant(static_cast<const LitNode*>(a)->v);
        return true;
    }
    if (a->kind == NodeKind::Local) {
        Variant& v = caller.locals[static_cast<const LocalNode*>(a)->slot].deref();
        if (byVal)
            new (slot) Variant(v);
        else
            new (slot) Variant(Variant::byRef(&v));
        return true;
    }
    if (isArithmetic(a->kind)) {
        new (slot) Variant(a->eval(caller));
        return true;
    }
    return false;
}

[[gnu::always_inline]] inline Variant Engine::callQuickBody(const Proc* p, Frame& caller, const EPtr* args)
{
    ActiveCall active(p);
    DepthGuard dg(*this);
    FrameSlots fs(*this, size_t(p->nslots));
    Variant* L = fs.base;
    const uint8_t* byVal = p->byVal.data();
    for (int i = 0, n = p->nparams; i < n; ++i)
        quickArgument(caller, args[i].get(), byVal[i] != 0, L + i + 1);
    Frame fr;
    fr.eng = this;
    fr.locals = L;
    fr.proc = p;
    p->body.exec(fr);
    return fs.takeResult();
}

// Marks a unit as running; one its last owner dropped meanwhile goes when the last run ends.
struct RunningUnit {
    Unit& u;
    explicit RunningUnit(Unit& x) : u(x) { ++u.running; }
    ~RunningUnit()
    {
        if (--u.running == 0 && u.orphaned) [[unlikely]]
            delete &u;
    }
};

// The text of unit u in its frame: its expression's value, else its statements' run.
[[gnu::always_inline]] inline Variant Engine::runFrame(const Unit& u, Frame& fr)
{
    if (u.expr) {
        try {
            return u.expr->eval(fr);
        } catch (const VbError&) {
            if (!errPos.set)
                errPos = ErrorPos{true, u.expr->line, u.expr->col, u.src};
            throw;
        }
    }
    u.top.exec(fr);
    return Variant();
}

// `up` may be the only owner and be dropped while the text runs (a host callback replacing a
// prepared statement): only the unit itself is used after the definitions. What most texts the
// program runs again and again need none of (definitions, Execute's variables, slots) is out of
// line: inline, its registers and stack made the way in and out of every text 135 instructions.
template <bool Value>
[[gnu::always_inline]] inline std::conditional_t<Value, Variant, void> Engine::textRun(const std::shared_ptr<Unit>& up,
                                                                                      Frame* outer, ClassInstance* me)
{
    Unit& u = *up;
    if (depth == 0 && !retiredProcs.empty()) [[unlikely]]
        retiredProcs.clear();
    RunningUnit running(u);
    DepthGuard dg(*this);
    if (u.defines)
        define(up);
    if (outer && !u.extraDims.empty()) [[unlikely]]
        addExtraDims(u, *outer);
    Frame fr;
    fr.eng = this;
    fr.me = me;
    fr.outer = outer;
    fr.unit = &u;
    // A text with temporaries (With, For Each, loops over script variables) takes them from the
    // value stack; one without needs none.
    if (u.ntemps > 0) [[unlikely]]
        return static_cast<std::conditional_t<Value, Variant, void>>(runWithSlots(u, fr));
    Variant noSlot;
    fr.locals = &noSlot;
    if constexpr (Value)
        return runFrame(u, fr);
    else
        u.top.exec(fr);
}

// runUnit's body.
[[gnu::always_inline]] inline Variant Engine::runText(const std::shared_ptr<Unit>& up, Frame* outer, ClassInstance* me)
{
    return textRun<true>(up, outer, me);
}

// runStatements' body, inline in the control's run of a prepared statement as well: the rules'
// expressions (a source's interval, a buffer's threshold) come that way at every event. No
// expression to test for, no value made and let go of: 131 -> 121 instructions around their
// statement (dev tree).
[[gnu::always_inline]] inline void Engine::runStatementsText(const std::shared_ptr<Unit>& up)
{
    textRun<false>(up, nullptr, nullptr);
}

// Inline in the control's execute: the rules' literal statements (a source's batch and interval,
// the push rules' presets) take this way at every event, and as three calls with their frames
// (execute, runDirect, directTaken) the way in and out was a third of a literal statement.
[[gnu::always_inline]] inline bool Engine::directTaken(const Unit& u) const
{
    if (u.direct.empty() || !pendingTerminate.empty() || !roomToEnter())
        return false;
    // Every target still a variable whose old value may go, Array still the library's: checked
    // once a name and once a text (a push rule sets push_to twice).
    if (u.directArrays && array_Overridden(arrayName))
        return false;
    for (const Global* g : u.directTargets) {
        if (g->kind != GKind::Variable || !droppable(g->value))
            return false;
    }
    return true;
}

[[gnu::always_inline]] inline Engine::Direct Engine::runDirect(Unit& u, const SNode*& failed)
{
    if (!directTaken(u))
        return Direct::NotTaken;
    // Nothing can tell an assignment left out when a later one of the text overwrites it (its old
    // value holds no object and no code runs in between), nor one whose variable holds the very
    // value already: the same literal, or an array of the pool nobody else sees.
    for (const Unit::DirectAssign& d : u.direct) {
        if (d.dead)
            continue;
        Variant& cur = d.g->value;
        if (!d.isArray) {
            if (!cur.sameRepresentation(*d.literal))
                cur = *d.literal;
            continue;
        }
        try {
            d.pool->assignTo(cur);
        } catch (const std::bad_alloc&) {
            failed = d.stmt;
            return Direct::OutOfMemory;
        }
    }
    return Direct::Done;
}

}  // namespace kova::vbs::detail
