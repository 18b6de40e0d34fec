#include "Nodes.h"

#include "Lexer.h"

#include "platform/vbscript/runtime/Random.h"

#include <limits>
#include <typeinfo>

namespace kova::vbs::detail {

namespace {

const std::vector<EPtr> kNoArgs;

template <class T>
bool sameObject(const std::weak_ptr<T>& w, T* raw, const std::shared_ptr<T>& s)
{
    return raw == s.get() && !w.owner_before(s) && !s.owner_before(w);
}

inline ClassInstance* asInstance(const DispatchPtr& d)
{
    Dispatch* p = d.get();
    return is_ClassInstance(*p) ? static_cast<ClassInstance*>(p) : nullptr;
}

// Subscripts of an index expression list.
void subscripts(Frame& f, const std::vector<EPtr>& args, std::vector<int32_t>& out)
{
    out.clear();
    out.reserve(args.size());
    for (const EPtr& a : args) {
        if (!a)
            throw VbError(vberr::SubscriptOutOfRange);
        out.push_back(toIndex(a->eval(f)));
    }
}

// The subscripts of an element, evaluated before the array is looked at: a call among them may
// erase, re-dimension or replace the array, so the array is resolved only afterwards.
struct Subscripts {
    int32_t two[2] = {0, 0};
    std::vector<int32_t> more;
    size_t n = 0;
    Subscripts(Frame& f, const std::vector<EPtr>& args) : n(args.size())
    {
        if (n <= 2) {
            for (size_t k = 0; k < n; ++k) {
                if (!args[k])
                    throw VbError(vberr::SubscriptOutOfRange);
                two[k] = toIndex(args[k]->eval(f));
            }
            return;
        }
        subscripts(f, args, more);
    }
    Variant& in(SafeArray& arr) const
    {
        if (n == 1)
            return arr.at1(two[0]);
        if (n == 2)
            return arr.at2(two[0], two[1]);
        if (n == 0)
            return arr.at(std::span<const int32_t>());
        return arr.at(more);
    }
};

// The array a variable holds once its subscripts are known.
const ArrayPtr& arrayAfterSubscripts(const Variant& v, const QString& name)
{
    if (v.type() != VT::Array)
        raiseNamed(vberr::TypeMismatch, name);
    if (!v.arrayRef())
        throw VbError(vberr::SubscriptOutOfRange);
    return v.arrayRef();
}

// value(args) on a value held in a variable: array element or default member of an object.
Variant indexValue(Frame& f, const Variant& v, const std::vector<EPtr>& args, const QString& name)
{
    if (v.type() == VT::Array) {
        if (!v.arrayRef())
            throw VbError(vberr::SubscriptOutOfRange);
        const Subscripts subs(f, args);
        return subs.in(*arrayAfterSubscripts(v, name));
    }
    if (v.type() == VT::Object) {
        const DispatchPtr& o = v.objRef();
        if (!o)
            raiseNamed(vberr::ObjectRequired, name);
        if (ClassInstance* inst = asInstance(o)) {
            const int m = inst->cls->defaultMember;
            if (m < 0)
                raiseNamed(vberr::NoSuchMember, name);
            const ClassMember& cm = inst->cls->members[size_t(m)];
            DispatchPtr keep = o;
            if (cm.get)
                return f.eng->callProc(cm.get, inst, f, args);
            if (cm.method)
                return f.eng->callProc(cm.method, inst, f, args);
            if (cm.field >= 0) {
                const Variant& fv = inst->fields[size_t(cm.field)];
                return args.empty() ? fv : indexValue(f, fv, args, name);
            }
            raiseNamed(vberr::NoSuchMember, name);
        }
        DispatchPtr keep = o;
        HostArgs ha(f, args);
        Variant r = keep->invoke(DISPID_VALUE, InvokeMethod | InvokePropertyGet, ha.buf.span());
        ha.writeBack();
        return r;
    }
    if (args.empty())
        return v;
    raiseNamed(vberr::TypeMismatch, name);
}

// A variable called with parentheses ("x()", "x(1)"): an array's element, an object's default
// member; a plain value takes no parentheses at all.
Variant callValue(Frame& f, const Variant& v, const std::vector<EPtr>& args, const QString& name)
{
    if (args.empty() && v.type() != VT::Array && v.type() != VT::Object)
        raiseNamed(vberr::TypeMismatch, name);
    return indexValue(f, v, args, name);
}

void assignIndexed(Frame& f, Variant& slot, const std::vector<EPtr>& args, Variant&& v, bool isSet, const QString& name)
{
    Variant& target = slot.deref();
    if (target.type() == VT::Array) {
        const Subscripts subs(f, args);
        Variant& now = slot.deref();
        arrayAfterSubscripts(now, name);
        subs.in(now.arrayForWrite()) = std::move(v);
        return;
    }
    if (target.type() == VT::Object) {
        DispatchPtr o = target.objRef();
        if (!o)
            raiseNamed(vberr::ObjectRequired, name);
        HostArgs ha(f, args, 1);
        ha.buf.p[ha.buf.n - 1] = std::move(v);
        o->invoke(DISPID_VALUE, isSet ? InvokePropertyPutRef : InvokePropertyPut, ha.buf.span());
        ha.writeBack();
        return;
    }
    raiseNamed(vberr::TypeMismatch, name);
}

}  // namespace

// ------------------------------------------------------------ helpers

void Operand::init(ENode* node)
{
    n = node;
    if (LitNode* l = asLiteral(node))
        lit = &l->v;
    else if (node->kind == NodeKind::Local)
        slot = static_cast<LocalNode*>(node)->slot;
}

void ENode::assign(Frame&, Variant&&, bool)
{
    throw VbError(vberr::IllegalAssignment);
}

bool ENode::truth(Frame& f)
{
    return truthOf(eval(f));
}


namespace {

// Form<Op> for the operator of node kind k (an arithmetic one).
template <template <Arith> class Form, class Base>
std::unique_ptr<Base> arithForm(NodeKind k)
{
    switch (k) {
    case NodeKind::Add: return std::make_unique<Form<Arith::Add>>();
    case NodeKind::Sub: return std::make_unique<Form<Arith::Sub>>();
    case NodeKind::Mul: return std::make_unique<Form<Arith::Mul>>();
    case NodeKind::Div: return std::make_unique<Form<Arith::Div>>();
    case NodeKind::IntDiv: return std::make_unique<Form<Arith::IntDiv>>();
    default: return std::make_unique<Form<Arith::Mod>>();
    }
}

// Whether arithmetic node v is its operator's plain form (ArithNode<Op, true>).
template <Arith Op>
bool plainNode(const ENode& v)
{
    return typeid(v) == typeid(ArithNode<Op, true>);
}
bool plainArith(const ENode& v)
{
    switch (v.kind) {
    case NodeKind::Add: return plainNode<Arith::Add>(v);
    case NodeKind::Sub: return plainNode<Arith::Sub>(v);
    case NodeKind::Mul: return plainNode<Arith::Mul>(v);
    case NodeKind::Div: return plainNode<Arith::Div>(v);
    case NodeKind::IntDiv: return plainNode<Arith::IntDiv>(v);
    case NodeKind::Mod: return plainNode<Arith::Mod>(v);
    default: return false;
    }
}

}  // namespace

std::unique_ptr<AssignLocalStmt> assignLocalStmt(const ENode& value)
{
    if (plainArith(value))
        return arithForm<AssignLocalArithStmt, AssignLocalStmt>(value.kind);
    if (isArithmetic(value.kind))
        return arithForm<AssignLocalComputedStmt, AssignLocalStmt>(value.kind);
    return std::make_unique<AssignLocalStmt>();
}

std::unique_ptr<AssignGlobalStmt> assignGlobalStmt(const Global* g, const ENode& value)
{
    if (isArithmetic(value.kind)) {
        auto& b = static_cast<const BinNode&>(value);
        // By its kind: a failed dynamic_cast was a seventh of compiling `x = n * 2 + y`.
        if (b.a->kind == NodeKind::Global && static_cast<const GlobalNode&>(*b.a).g == g && b.ob.plain())
            return arithForm<AssignGlobalInPlaceStmt, AssignGlobalStmt>(value.kind);
        return arithForm<AssignGlobalArithStmt, AssignGlobalStmt>(value.kind);
    }
    return std::make_unique<AssignGlobalStmt>();
}

HostArgs::HostArgs(Frame& f, const std::vector<EPtr>& args, size_t extra, const Dispatch* d, int32_t id)
    : buf(args.size() + extra)
{
    if (d && d->mayTakeLong(id)) [[unlikely]]
        timedBy = f.eng;
    for (size_t i = 0; i < args.size(); ++i) {
        ENode* a = args[i].get();
        if (!a) {
            buf.p[i] = Variant::missing();
            continue;
        }
        if (Variant* r = a->ref(f)) {
            buf.p[i] = Variant::byRef(r);
            continue;
        }
        Variant* base = nullptr;
        std::vector<int32_t> subs;
        if (a->elemRef(f, base, subs)) {
            Variant& arrV = base->deref();
            buf.p[i] = std::as_const(*arrV.arrayRef()).at(subs);
            wb.push_back({i, base, std::move(subs)});
            continue;
        }
        buf.p[i] = a->eval(f);
    }
}

void HostArgs::writeBack()
{
    for (WriteBack& w : wb) {
        Variant& arrV = w.base->deref();
        if (arrV.type() != VT::Array || !arrV.arrayRef())
            continue;
        try {
            arrV.arrayForWrite().at(w.subs) = buf.p[w.index].deref();
        } catch (const VbError&) {
        }
    }
    if (timedBy) [[unlikely]]
        timedBy->afterLongCall();
}

// ------------------------------------------------------------ variables

void LocalNode::assign(Frame& f, Variant&& v, bool)
{
    f.locals[slot].deref() = std::move(v);
}

void OuterLocalNode::assign(Frame& f, Variant&& v, bool)
{
    f.outer->locals[slot].deref() = std::move(v);
}

void MeFieldNode::assign(Frame& f, Variant&& v, bool)
{
    f.me->fields[size_t(field)] = std::move(v);
}

// An undefined global name in a procedure whose call declared it by an Execute text ("Dim v").
static Variant* executedLocal(Frame& f, const Global* g)
{
    return f.extra ? f.findExtra(foldName(g->name)) : nullptr;
}

static Variant readGlobal(Frame& f, Global* g, bool explicit_)
{
    switch (g->kind) {
    case GKind::Variable:
    case GKind::Const:
    case GKind::HostObject:
        return g->value;
    case GKind::Proc:
        return f.eng->callProc(g->proc.get(), nullptr, f, kNoArgs);
    case GKind::HostMember: {
        DispatchPtr keep = g->host;
        return hostInvoke(*f.eng, *keep, g->hostId, InvokeMethod | InvokePropertyGet, {});
    }
    case GKind::Class:
        raiseNamed(vberr::TypeMismatch, g->name);
    case GKind::Undefined:
        if (f.eng->bindHostMember(g))
            return readGlobal(f, g, explicit_);
        if (Variant* x = executedLocal(f, g))
            return *x;
        if (explicit_)
            raiseNamed(vberr::VariableUndefined, g->name);
        return Variant();
    }
    return Variant();
}

static Variant* refGlobal(Frame& f, Global* g, bool explicit_)
{
    switch (g->kind) {
    case GKind::Variable:
        return &g->value;
    case GKind::Undefined:
        if (f.eng->bindHostMember(g))
            return nullptr;
        if (Variant* x = executedLocal(f, g))
            return x;
        if (explicit_)
            raiseNamed(vberr::VariableUndefined, g->name);
        g->kind = GKind::Variable;
        return &g->value;
    default:
        return nullptr;
    }
}

static void assignGlobal(Frame& f, Global* g, bool explicit_, Variant&& v, bool isSet)
{
    switch (g->kind) {
    case GKind::Variable:
        g->value = std::move(v);
        return;
    case GKind::Undefined:
        if (f.eng->bindHostMember(g)) {
            assignGlobal(f, g, explicit_, std::move(v), isSet);
            return;
        }
        if (Variant* x = executedLocal(f, g)) {
            *x = std::move(v);
            return;
        }
        if (explicit_)
            raiseNamed(vberr::VariableUndefined, g->name);
        g->kind = GKind::Variable;
        g->value = std::move(v);
        return;
    case GKind::HostMember: {
        DispatchPtr keep = g->host;
        Variant a[1] = {std::move(v)};
        hostInvoke(*f.eng, *keep, g->hostId, isSet ? InvokePropertyPutRef : InvokePropertyPut, std::span<Variant>(a, 1));
        return;
    }
    default:
        raiseNamed(vberr::IllegalAssignment, g->name);
    }
}

Variant GlobalNode::slowRead(Frame& f)
{
    return readGlobal(f, g, explicit_);
}

Variant* GlobalNode::ref(Frame& f)
{
    return refGlobal(f, g, explicit_);
}

void GlobalNode::assign(Frame& f, Variant&& v, bool isSet)
{
    assignGlobal(f, g, explicit_, std::move(v), isSet);
}

bool DynNode::useGlobal(Frame& f) const
{
    if (g->kind != GKind::Undefined)
        return true;
    return f.eng->bindHostMember(g);
}

// Under Option Explicit the name must have been declared by an Execute text of this call.
void DynNode::checkDeclared(Frame& f) const
{
    if (explicit_ && !f.findExtra(foldName(g->name)))
        raiseNamed(vberr::VariableUndefined, g->name);
}

Variant DynNode::eval(Frame& f)
{
    if (useGlobal(f))
        return readGlobal(f, g, false);
    checkDeclared(f);
    return f.locals[slot].deref();
}

Variant* DynNode::ref(Frame& f)
{
    if (useGlobal(f))
        return refGlobal(f, g, false);
    checkDeclared(f);
    return &f.locals[slot].deref();
}

void DynNode::assign(Frame& f, Variant&& v, bool isSet)
{
    if (useGlobal(f)) {
        assignGlobal(f, g, false, std::move(v), isSet);
        return;
    }
    checkDeclared(f);
    f.locals[slot].deref() = std::move(v);
}

bool ExtraNode::globalDefined(Frame& f) const
{
    return g->kind != GKind::Undefined || f.eng->bindHostMember(g);
}

Variant* ExtraNode::create(Frame& f)
{
    if (explicit_)
        raiseNamed(vberr::VariableUndefined, g->name);
    if (!f.outer)
        return refGlobal(f, g, explicit_);
    return &f.outer->extraLocal(key);
}

Variant ExtraNode::eval(Frame& f)
{
    if (Variant* v = find(f))
        return *v;
    if (globalDefined(f))
        return readGlobal(f, g, explicit_);
    if (explicit_)
        raiseNamed(vberr::VariableUndefined, g->name);
    return Variant();
}

Variant* ExtraNode::ref(Frame& f)
{
    if (Variant* v = find(f))
        return v;
    if (globalDefined(f))
        return refGlobal(f, g, explicit_);
    return create(f);
}

void ExtraNode::assign(Frame& f, Variant&& v, bool isSet)
{
    if (Variant* x = find(f)) {
        *x = std::move(v);
        return;
    }
    if (globalDefined(f)) {
        assignGlobal(f, g, explicit_, std::move(v), isSet);
        return;
    }
    *create(f) = std::move(v);
}

Variant MeNode::eval(Frame& f)
{
    if (!f.me)
        throw VbError(vberr::ObjectRequired, QStringLiteral("缺少对象: 'Me'"));
    return Variant(f.me->shared_from_this());
}

Variant NewNode::eval(Frame& f)
{
    // The built-in class keeps its name: a script class called RegExp does not replace it.
    if (foldName(name) == QLatin1String("regexp"))
        return Variant(newRegExp());
    if (g && g->kind == GKind::Class) {
        std::shared_ptr<ClassDef> keep = g->cls;
        return newInstance(*f.eng, keep);
    }
    raiseNamed(explicit_ && (!g || g->kind == GKind::Undefined) ? vberr::VariableUndefined : vberr::ClassNotDefined, name);
}

// ------------------------------------------------------------ calls

// One or two subscripts of an array in a variable. The subscripts are evaluated before the array
// is looked at again: a call inside them may have replaced or resized it.
Variant* LocalCallNode::element(Frame& f, Variant* slot)
{
    const size_t na = args.size();
    if (na == 1 && args[0]) {
        const int32_t i = toIndex(args[0]->eval(f));
        if (slot->type() != VT::Array || !slot->arrayRef())
            raiseNamed(vberr::TypeMismatch, name);
        return &slot->arrayRef()->at1(i);
    }
    if (na == 2 && args[0] && args[1]) {
        const int32_t i = toIndex(args[0]->eval(f));
        const int32_t j = toIndex(args[1]->eval(f));
        if (slot->type() != VT::Array || !slot->arrayRef())
            raiseNamed(vberr::TypeMismatch, name);
        return &slot->arrayRef()->at2(i, j);
    }
    return nullptr;
}

inline bool plainSubscripts(const std::vector<EPtr>& args)
{
    return (args.size() == 1 && args[0]) || (args.size() == 2 && args[0] && args[1]);
}

KOVA_HOT Variant LocalCallNode::eval(Frame& f)
{
    Variant* slot = base->ref(f);
    if (slot && slot->type() == VT::Array && slot->arrayRef() && plainSubscripts(args)) [[likely]]
        return *element(f, slot);
    if (slot)
        return callValue(f, *slot, args, name);
    Variant v = base->eval(f);
    return callValue(f, v, args, name);
}

bool LocalCallNode::elemRef(Frame& f, Variant*& b, std::vector<int32_t>& subs)
{
    Variant* slot = base->ref(f);
    if (!slot || slot->type() != VT::Array || !slot->arrayRef())
        return false;
    subscripts(f, args, subs);
    arrayAfterSubscripts(*slot, name);
    b = slot;
    return true;
}

KOVA_HOT void LocalCallNode::assign(Frame& f, Variant&& v, bool isSet)
{
    Variant* slot = base->ref(f);
    if (!slot)
        raiseNamed(vberr::TypeMismatch, name);
    if (slot->type() == VT::Array && slot->arrayRef() && plainSubscripts(args)) [[likely]] {
        const size_t na = args.size();
        const int32_t i = toIndex(args[0]->eval(f));
        const int32_t j = na == 2 ? toIndex(args[1]->eval(f)) : 0;
        arrayAfterSubscripts(*slot, name);
        SafeArray& arr = writableArray(*slot);
        (na == 1 ? arr.at1(i) : arr.at2(i, j)) = std::move(v);
        return;
    }
    assignIndexed(f, *slot, args, std::move(v), isSet, name);
}

// A procedure's call alone stays here: with the other meanings inlined beside it, the call paid
// for their registers and stack on its way in and out.
KOVA_HOT Variant GlobalCallNode::eval(Frame& f)
{
    if (g->kind == GKind::Proc) [[likely]] {
        const Proc* p = g->proc.get();
        if (quickArgs && p->nparams == nargs && !p->native) [[likely]]
            return f.eng->callQuick(p, f, args.data());
        return f.eng->callProc(p, nullptr, f, args);
    }
    return evalOther(f);
}

[[gnu::noinline]] Variant GlobalCallNode::evalOther(Frame& f)
{
    switch (g->kind) {
    case GKind::Proc:
        return f.eng->callProc(g->proc.get(), nullptr, f, args);
    case GKind::Variable:
    case GKind::HostObject:
        return callValue(f, g->value, args, g->name);
    case GKind::HostMember: {
        DispatchPtr keep = g->host;
        HostArgs ha(f, args, 0, keep.get(), g->hostId);
        Variant r = keep->invoke(g->hostId, InvokeMethod | InvokePropertyGet, ha.buf.span());
        ha.writeBack();
        return r;
    }
    case GKind::Undefined:
        if (f.eng->bindHostMember(g))
            return eval(f);
        if (Variant* x = executedLocal(f, g))
            return callValue(f, *x, args, g->name);
        if (explicit_ && args.empty())
            raiseNamed(vberr::VariableUndefined, g->name);
        raiseNamed(vberr::TypeMismatch, g->name);
    default:
        raiseNamed(vberr::TypeMismatch, g->name);
    }
}

bool GlobalCallNode::elemRef(Frame& f, Variant*& b, std::vector<int32_t>& subs)
{
    Variant* base = g->kind == GKind::Variable ? &g->value : g->kind == GKind::Undefined ? executedLocal(f, g) : nullptr;
    if (!base || base->type() != VT::Array || !base->arrayRef())
        return false;
    subscripts(f, args, subs);
    arrayAfterSubscripts(*base, g->name);
    b = base;
    return true;
}

void GlobalCallNode::assign(Frame& f, Variant&& v, bool isSet)
{
    switch (g->kind) {
    case GKind::Variable:
        assignIndexed(f, g->value, args, std::move(v), isSet, g->name);
        return;
    case GKind::HostMember: {
        DispatchPtr keep = g->host;
        HostArgs ha(f, args, 1, keep.get(), g->hostId);
        ha.buf.p[ha.buf.n - 1] = std::move(v);
        keep->invoke(g->hostId, isSet ? InvokePropertyPutRef : InvokePropertyPut, ha.buf.span());
        ha.writeBack();
        return;
    }
    case GKind::Undefined:
        if (f.eng->bindHostMember(g)) {
            assign(f, std::move(v), isSet);
            return;
        }
        if (Variant* x = executedLocal(f, g)) {
            assignIndexed(f, *x, args, std::move(v), isSet, g->name);
            return;
        }
        raiseNamed(vberr::TypeMismatch, g->name);
    default:
        raiseNamed(vberr::IllegalAssignment, g->name);
    }
}

static Variant overriddenBuiltin(Frame& f, Global* g, const std::vector<EPtr>& args)
{
    if (g->kind == GKind::Proc)
        return f.eng->callProc(g->proc.get(), nullptr, f, args);
    return indexValue(f, g->value, args, g->name);
}

Variant BuiltinNode::overridden(Frame& f)
{
    return overriddenBuiltin(f, g, args);
}

// A pooled array nobody changed since it was handed out: same shape, every element the very
// value of the prototype (same bits, texts sharing the prototype's buffer).
static bool sameAsPrototype(const SafeArray& a, const SafeArray& proto)
{
    if (a.fixed() != proto.fixed() || a.size() != proto.size() || a.dims() != proto.dims())
        return false;
    for (int d = 0; d < a.dims(); ++d) {
        const ArrayBound& x = a.bounds()[size_t(d)];
        const ArrayBound& y = proto.bounds()[size_t(d)];
        if (x.lower != y.lower || x.count != y.count)
            return false;
    }
    const Variant* p = a.data().data();
    const Variant* q = proto.data().data();
    for (size_t i = 0, n = a.size(); i < n; ++i) {
        if (!p[i].sameRepresentation(q[i]))
            return false;
    }
    return true;
}

KOVA_HOT Variant ArrayLitNode::eval(Frame& f)
{
    if (overridden()) [[unlikely]]
        return overriddenBuiltin(f, g, args);
    return make();
}

void LiteralPool::setProto(const SafeArray& p)
{
    proto = p;
    oneText = !proto.fixed() && proto.dims() == 1 && proto.bounds()[0].lower == 0 && proto.size() == 1
              && proto.data()[0].type() == VT::String && proto.data()[0].stringValue().size() <= INT32_MAX;
    if (oneText) {
        text = proto.data()[0].stringValue().constData();
        textSize = int32_t(proto.data()[0].stringValue().size());
    }
}

bool LiteralPool::sameTexts(const SafeArray& p) const
{
    const std::vector<Variant>& mine = proto.data();
    const std::vector<Variant>& theirs = p.data();
    if (mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].type() != VT::String || theirs[i].type() != VT::String
            || !sameText(mine[i].stringValue(), theirs[i].stringValue()))
            return false;
    }
    return true;
}

bool LiteralPool::unchangedValues(const SafeArray& a) const
{
    return sameAsPrototype(a, proto);
}

[[gnu::noinline]] void LiteralPool::refill(SafeArray& a) const
{
    a = proto;
}

// Out of the hot path's line: its frame is a third of the path's cost when inlined.
[[gnu::noinline]] void LiteralPool::assignNew(Variant& v)
{
    ArrayPtr fresh = std::make_shared<SafeArray>(proto);
    pool[1] = std::move(pool[0]);
    pool[0] = fresh;
    v = Variant(std::move(fresh));
}

Variant LiteralPool::make()
{
    Variant v;
    assignTo(v);
    return v;
}

// Rnd alone (the rules draw it at every event) takes a way without the argument count, which
// it always meets, and without the frame of the arguments' way (Rnd 44 -> 19 instructions, dev tree).
KOVA_HOT Variant BuiltinNode::eval(Frame& f)
{
    if (isOverridden()) [[unlikely]]
        return overridden(f);
    if (plainRnd)
        return Variant(nextRnd(f.eng->rt));
    return callLibrary(f);
}

// Log(1 - Rnd) around its argument's node and std::log: 107 -> 55 instructions (dev tree).
KOVA_HOT Variant RealBuiltinNode::eval(Frame& f)
{
    if (isOverridden()) [[unlikely]]
        return overridden(f);
    Variant a = args[0]->eval(f);
    if (vb::isQuickNumber(a.type())) [[likely]]
        return Variant(def->real(vb::quickNumberValue(a)));
    BuiltinArgs call{std::span<Variant>(&a, 1), f.eng->rt};
    return def->fn(call);
}

namespace {

// Texts and arrays from this size on make a call whose cost grows with them take long enough to
// read the clock after it (a reading costs a small call's tenth).
constexpr size_t kLargeValue = 4096;

size_t valueSize(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.type() == VT::String)
        return size_t(d.stringValue().size());
    if (d.type() == VT::Array && d.arrayRef())
        return d.arrayRef()->size();
    return 0;
}

bool largeCall(std::span<const Variant> args, const Variant& result)
{
    size_t size = valueSize(result);
    for (const Variant& a : args)
        size += valueSize(a);
    return size >= kLargeValue;
}

}  // namespace

[[gnu::noinline]] Variant BuiltinNode::callLibrary(Frame& f)
{
    const size_t n = args.size();
    if (int(n) < def->minArgs || (def->maxArgs >= 0 && int(n) > def->maxArgs))
        raiseNamed(vberr::WrongArgCount, QString::fromLatin1(def->name));
    // No argument or one (Rnd, Log, Int, Len...): no argument buffer.
    if (n == 0) {
        BuiltinArgs call{{}, f.eng->rt};
        return run(f, call);
    }
    if (n == 1 && args[0]) {
        Variant a = args[0]->eval(f);
        BuiltinArgs call{std::span<Variant>(&a, 1), f.eng->rt};
        return run(f, call);
    }
    ArgBuf buf(n);
    for (size_t i = 0; i < n; ++i)
        buf.p[i] = args[i] ? args[i]->eval(f) : Variant::missing();
    BuiltinArgs call{buf.span(), f.eng->rt};
    return run(f, call);
}

inline Variant BuiltinNode::run(Frame& f, BuiltinArgs& call)
{
    if (def->cost == BuiltinDef::Cost::Small) [[likely]]
        return def->fn(call);
    return runTimed(f, call);
}

// A call that may take long, with the Timeout's reading after it.
[[gnu::noinline]] Variant BuiltinNode::runTimed(Frame& f, BuiltinArgs& call)
{
    Variant r = def->fn(call);
    if (def->cost == BuiltinDef::Cost::WaitsForUser || largeCall(call.args, r))
        f.eng->afterLongCall();
    return r;
}

Variant MeMemberNode::eval(Frame& f)
{
    ClassInstance* me = f.me;
    const ClassMember& cm = me->cls->members[size_t(member)];
    if (cm.field >= 0) {
        const Variant& fv = me->fields[size_t(cm.field)];
        return args.empty() ? fv : indexValue(f, fv, args, cm.name);
    }
    if (cm.get)
        return f.eng->callProc(cm.get, me, f, args);
    if (cm.method)
        return f.eng->callProc(cm.method, me, f, args);
    raiseNamed(vberr::NoSuchMember, cm.name);
}

// A field's value with arguments: an element of an array, the default member of an object; a
// plain value takes none ("o.p(0)" is no member call, "o.p()" an invalid call).
static Variant fieldWithArgs(Frame& f, const Variant& fv, const std::vector<EPtr>& args, bool parens, const QString& name)
{
    // "o.arr()": an array field takes no empty list.
    if (fv.type() == VT::Array && parens && args.empty())
        raiseNamed(vberr::InvalidCall, name);
    if (fv.type() == VT::Array || fv.type() == VT::Object)
        return args.empty() ? fv : indexValue(f, fv, args, name);
    if (!args.empty())
        raiseNamed(vberr::NoSuchMember, name);
    if (parens)
        raiseNamed(vberr::InvalidCall, name);
    return fv;
}

// A Let receives the value as given (an object itself); a field or a host property its default
// value. A Set needs a Set procedure where the member has property procedures.
static void putClassMember(Frame& f, ClassInstance* inst, const ClassMember& cm, const std::vector<EPtr>& args,
                           Variant&& v, bool isSet)
{
    if (cm.field >= 0) {
        if (!isSet)
            v = letValue(std::move(v));
        Variant& fv = inst->fields[size_t(cm.field)];
        if (args.empty())
            fv = std::move(v);
        else if (fv.type() != VT::Array && fv.type() != VT::Object)
            raiseNamed(vberr::NoSuchMember, cm.name);  // "o.p(0) = 5" on a plain field
        else
            assignIndexed(f, fv, args, std::move(v), isSet, cm.name);
        return;
    }
    if (isSet && !cm.set && cm.let)
        raiseNamed(vberr::NoSuchMember, cm.name);
    Proc* p = isSet ? (cm.set ? cm.set : nullptr) : (cm.let ? cm.let : nullptr);
    if (!p)
        p = cm.let ? cm.let : cm.set;
    if (p == cm.set && !isSet)
        v = letValue(std::move(v));
    if (!p)
        raiseNamed(vberr::WrongArgCount, cm.name);
    std::vector<Variant> vals;
    vals.reserve(args.size() + 1);
    for (const EPtr& a : args)
        vals.push_back(a ? a->eval(f) : Variant::missing());
    vals.push_back(std::move(v));
    DispatchPtr keep = inst->shared_from_this();
    f.eng->callProcValues(p, inst, vals);
}

void MeMemberNode::assign(Frame& f, Variant&& v, bool isSet)
{
    ClassInstance* me = f.me;
    putClassMember(f, me, me->cls->members[size_t(member)], args, std::move(v), isSet);
}

int MemberNode::classMember(ClassInstance* inst)
{
    if (cClsRaw == inst->cls.get() && sameObject(cCls, cClsRaw, inst->cls))
        return cMember;
    const int m = inst->cls->memberIndex.value(foldName(name), -1);
    if (m < 0)
        raiseNamed(vberr::NoSuchMember, name);
    cCls = inst->cls;
    cClsRaw = inst->cls.get();
    cMember = m;
    return m;
}

int32_t MemberNode::dispId(const DispatchPtr& o)
{
    if (cObjRaw == o.get() && sameObject(cObj, cObjRaw, o))
        return cId;
    const int32_t id = o->memberId(name);
    if (id == DISPID_UNKNOWN)
        raiseNamed(vberr::NoSuchMember, name);
    cObj = o;
    cObjRaw = o.get();
    cId = id;
    return id;
}

namespace {
// The object of a member access: a host object read where its global holds it, any other value
// copied. The stubs of the built-in functions reach MODEL and Func_monitor six times a call: the
// counted copies made the service variant of the production benchmark 5% slower.
const Variant& memberObject(Frame& f, ENode& obj, const Global* g, Variant& held, const QString& name)
{
    const Variant* o = &held;
    if (g && g->kind == GKind::HostObject)
        o = &g->value;
    else
        held = obj.eval(f);
    if (o->type() != VT::Object || !o->objRef())
        raiseNamed(vberr::ObjectRequired, name);
    return *o;
}
}  // namespace

KOVA_HOT Variant MemberNode::eval(Frame& f)
{
    Variant held;
    const Variant& o = memberObject(f, *obj, objGlobal, held, name);
    return valueOn(f, o.objRef());
}

KOVA_HOT Variant MemberNode::valueOn(Frame& f, const DispatchPtr& d)
{
    if (ClassInstance* inst = asInstance(d)) {
        const ClassMember& cm = inst->cls->members[size_t(classMember(inst))];
        if (!cm.isPublic && f.me != inst)
            raiseNamed(vberr::NoSuchMember, name);
        if (cm.field >= 0)
            return fieldWithArgs(f, inst->fields[size_t(cm.field)], args, hasArgs, name);
        if (cm.get)
            return f.eng->callProc(cm.get, inst, f, args);
        if (cm.method)
            return f.eng->callProc(cm.method, inst, f, args);
        raiseNamed(vberr::NoSuchMember, name);
    }
    const int32_t id = dispId(d);
    if (args.empty())
        return hostInvoke(*f.eng, *d, id, InvokeMethod | InvokePropertyGet, {});
    HostArgs ha(f, args, 0, d.get(), id);
    Variant r = d->invoke(id, InvokeMethod | InvokePropertyGet, ha.buf.span());
    ha.writeBack();
    return r;
}

void MemberNode::assign(Frame& f, Variant&& v, bool isSet)
{
    Variant held;
    const Variant& o = memberObject(f, *obj, objGlobal, held, name);
    const DispatchPtr& d = o.objRef();
    if (ClassInstance* inst = asInstance(d)) {
        const ClassMember& cm = inst->cls->members[size_t(classMember(inst))];
        if (!cm.isPublic && f.me != inst)
            raiseNamed(vberr::NoSuchMember, name);
        putClassMember(f, inst, cm, args, std::move(v), isSet);
        return;
    }
    const int32_t id = dispId(d);
    if (!isSet)
        v = letValue(std::move(v));
    HostArgs ha(f, args, 1, d.get(), id);
    ha.buf.p[ha.buf.n - 1] = std::move(v);
    d->invoke(id, isSet ? InvokePropertyPutRef : InvokePropertyPut, ha.buf.span());
    ha.writeBack();
}

// "o.a(0)" as the start of "o.a(0)(1) = v": an element of the array a class field holds is
// assigned in place, as from a variable; any other member's value (a property, a host member
// such as a Dictionary's item) is a copy fetched into tmp, so only an object in it sees the
// assignment. keep holds the object while its field is written.
Variant* MemberNode::place(Frame& f, Variant& keep, Variant& tmp)
{
    Variant held;
    keep = memberObject(f, *obj, objGlobal, held, name);
    const DispatchPtr& d = keep.objRef();
    if (ClassInstance* inst = asInstance(d); inst && !args.empty()) {
        const ClassMember& cm = inst->cls->members[size_t(classMember(inst))];
        if ((cm.isPublic || f.me == inst) && cm.field >= 0 && inst->fields[size_t(cm.field)].type() == VT::Array) {
            std::vector<int32_t> subs;
            subscripts(f, args, subs);
            Variant& fv = inst->fields[size_t(cm.field)];
            arrayAfterSubscripts(fv, name);
            return &fv.arrayForWrite().at(subs);
        }
    }
    tmp = valueOn(f, d);
    return &tmp;
}

// The start of a chain of element assignments that is no element of an array variable: the
// value of a call or member, or nullptr where the start is no place at all (501).
static Variant* chainStart(Frame& f, ENode& root, Variant& keep, Variant& tmp)
{
    if (auto* m = dynamic_cast<MemberNode*>(&root))
        return m->place(f, keep, tmp);
    if (dynamic_cast<MeMemberNode*>(&root) || dynamic_cast<LocalCallNode*>(&root) ||
        dynamic_cast<LocalElemNode*>(&root) || dynamic_cast<GlobalCallNode*>(&root)) {
        tmp = root.eval(f);
        return &tmp;
    }
    return nullptr;
}

Variant ValueCallNode::eval(Frame& f)
{
    Variant v = base->eval(f);
    return indexValue(f, v, args, QString());
}

// "x(0)(1) = v", "x(0)(1)(2) = v": into an element of an array (or the default member of an
// object) reached through elements of arrays from a variable. Every list is evaluated before any
// array is looked up, so no code runs while an element is held.
void ValueCallNode::assign(Frame& f, Variant&& v, bool isSet)
{
    std::vector<const ValueCallNode*> levels;  // outermost last
    ENode* root = this;
    while (auto* vc = dynamic_cast<ValueCallNode*>(root)) {
        levels.push_back(vc);
        root = vc->base.get();
    }
    std::vector<std::vector<Variant>> lists(levels.size());
    for (size_t k = levels.size(); k-- > 0;) {
        for (const EPtr& a : levels[k]->args) {
            if (!a)
                throw VbError(vberr::SubscriptOutOfRange);
            lists[k].push_back(letValue(a->eval(f)));
        }
    }
    Variant* holder = nullptr;
    std::vector<int32_t> outer;
    Variant keep, tmp;
    Variant* cur = nullptr;
    if (root->elemRef(f, holder, outer)) {
        cur = &holder->deref();
        if (cur->type() != VT::Array || !cur->arrayRef())
            throw VbError(vberr::TypeMismatch);
        cur = &cur->arrayForWrite().at(outer);
    } else if (!(cur = chainStart(f, *root, keep, tmp))) {
        throw VbError(vberr::IllegalAssignment);
    }
    auto indices = [](const std::vector<Variant>& list) {
        std::vector<int32_t> subs;
        subs.reserve(list.size());
        for (const Variant& i : list)
            subs.push_back(toIndex(i));
        return subs;
    };
    for (size_t k = levels.size(); k-- > 1;) {
        if (cur->type() != VT::Array || !cur->arrayRef())
            throw VbError(vberr::TypeMismatch);
        cur = &cur->arrayForWrite().at(indices(lists[k]));
    }
    if (cur->type() == VT::Array && cur->arrayRef()) {
        cur->arrayForWrite().at(indices(lists[0])) = std::move(v);
        return;
    }
    if (cur->type() == VT::Object && cur->objRef()) {
        DispatchPtr o = cur->objRef();
        lists[0].push_back(std::move(v));
        o->invoke(DISPID_VALUE, isSet ? InvokePropertyPutRef : InvokePropertyPut, std::span<Variant>(lists[0]));
        return;
    }
    throw VbError(cur->type() == VT::Object ? vberr::ObjectRequired : vberr::TypeMismatch);
}

// ------------------------------------------------------------ operators

namespace {

// Whether comparison op holds for the order r (not Null).
[[gnu::always_inline]] inline bool comparisonHolds(uint8_t op, vb::CompareResult r)
{
    switch (op) {
    case BEq: return r == vb::CompareResult::Equal;
    case BNe: return r != vb::CompareResult::Equal;
    case BLt: return r == vb::CompareResult::Less;
    case BGt: return r == vb::CompareResult::Greater;
    case BLe: return r != vb::CompareResult::Greater;
    default: return r != vb::CompareResult::Less;
    }
}

}  // namespace

Variant CmpNode::compared(Frame& f, const Variant& x, const Variant& y) const
{
    const vb::CompareResult r = compareValues(f.eng->rt, x, a->hard, y, b->hard);
    if (r == vb::CompareResult::Null)
        return Variant::null();
    return Variant(comparisonHolds(op, r));
}

KOVA_HOT Variant CmpNode::eval(Frame& f)
{
    Variant t1, t2;
    const Variant& x = oa.get(f, t1);
    const Variant& y = ob.get(f, t2);
    return compared(f, x, y);
}

// Two numbers (Integer, Long, Double) compare as compareValues orders them, with no Boolean made
// in between; every other pair takes the general rules.
// Two integers answer without a temporary; every other case out of line (with its temporaries
// and the general rules inlined, `If n < 2` took 76 instructions). Not flattened: that inlines
// the paths out of line again.
bool CmpNode::truth(Frame& f)
{
    if (!plainOps) [[unlikely]]
        return truthComputed(f);
    const Variant& x = oa.read(f);
    const Variant& y = ob.read(f);
    if (isIntT(x.type()) && isIntT(y.type())) [[likely]] {
        const int64_t p = ival(x), q = ival(y);
        return comparisonHolds(op, p < q ? vb::CompareResult::Less : p > q ? vb::CompareResult::Greater : vb::CompareResult::Equal);
    }
    return truthOfRead(f, x, y);
}

[[gnu::noinline]] KOVA_HOT bool CmpNode::truthComputed(Frame& f)
{
    const Variant t1 = oa.value(f);
    const Variant t2 = ob.value(f);
    const Variant& x = oa.in(f, t1);
    const Variant& y = ob.in(f, t2);
    if (isIntT(x.type()) && isIntT(y.type())) [[likely]] {
        const int64_t p = ival(x), q = ival(y);
        return comparisonHolds(op, p < q ? vb::CompareResult::Less : p > q ? vb::CompareResult::Greater : vb::CompareResult::Equal);
    }
    return truthOfRead(f, x, y);
}

[[gnu::noinline]] bool CmpNode::truthOfRead(Frame& f, const Variant& x, const Variant& y)
{
    if (isNumT(x.type()) && isNumT(y.type()))
        return comparisonHolds(op, compareText(x, false, y, false));
    return truthOf(compared(f, x, y));
}

void IfElseStmt::rangeOf(ENode* c)
{
    auto* cmp = dynamic_cast<CmpNode*>(c);
    if (!cmp || !cmp->plainOps)
        return;
    const bool localLeft = cmp->oa.slot >= 0 && cmp->ob.lit;
    if (!localLeft && !(cmp->ob.slot >= 0 && cmp->oa.lit))
        return;
    const Variant& q = localLeft ? *cmp->ob.lit : *cmp->oa.lit;
    if (!isIntT(q.type()))
        return;
    // The local's side on the left: q < x is x > q.
    uint8_t op = cmp->op;
    if (!localLeft) {
        switch (op) {
        case BLt: op = BGt; break;
        case BGt: op = BLt; break;
        case BLe: op = BGe; break;
        case BGe: op = BLe; break;
        default: break;
        }
    }
    const int64_t v = ival(q);
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
    switch (op) {
    case BEq: lo = hi = v; break;
    case BNe: lo = hi = v; outside = true; break;
    case BLt: lo = kMin; hi = v - 1; break;
    case BLe: lo = kMin; hi = v; break;
    case BGt: lo = v + 1; hi = kMax; break;
    case BGe: lo = v; hi = kMax; break;
    default: return;
    }
    rangeSlot = localLeft ? cmp->oa.slot : cmp->ob.slot;
}

Variant IsNode::eval(Frame& f)
{
    Variant x = a->eval(f);
    Variant y = b->eval(f);
    if (x.type() != VT::Object || y.type() != VT::Object)
        throw VbError(vberr::ObjectRequired);
    return Variant(x.objRef().get() == y.objRef().get());
}

KOVA_HOT Variant LogicNode::eval(Frame& f)
{
    Variant t1, t2;
    const Variant& x = oa.get(f, t1);
    const Variant& y = ob.get(f, t2);
    if (x.type() == VT::Boolean && y.type() == VT::Boolean) {
        const bool p = x.boolValue(), q = y.boolValue();
        switch (op) {
        case BAnd: return Variant(p && q);
        case BOr: return Variant(p || q);
        case BXor: return Variant(p != q);
        case BEqv: return Variant(p == q);
        default: return Variant(!p || q);
        }
    }
    Opnd p(x), q(y);
    switch (op) {
    case BAnd: return vb::opAnd(p.v, q.v);
    case BOr: return vb::opOr(p.v, q.v);
    case BXor: return vb::opXor(p.v, q.v);
    case BEqv: return vb::opEqv(p.v, q.v);
    default: return vb::opImp(p.v, q.v);
    }
}

// ------------------------------------------------------------ statements

Flow AssignStmt::exec(Frame& f)
{
    Variant v = value->eval(f);
    if (isSet) {
        if (v.type() != VT::Object)
            throw VbError(vberr::ObjectRequired);
    } else if (!memberTarget) {
        v = letValue(std::move(v));
    }
    target->assign(f, std::move(v), isSet);
    return Flow::Normal;
}

KOVA_HOT Flow AppendStmt::exec(Frame& f)
{
    Variant* slot = target->ref(f);
    if (slot && slot->type() == VT::String) {
        Variant r = value->eval(f);
        // The right side may have moved the slot's value (a different type now): re-check.
        if (slot->type() == VT::String) {
            switch (r.type()) {
            case VT::String:
                slot->stringRef().append(r.stringValue());
                return Flow::Normal;
            case VT::Null:
                return Flow::Normal;
            case VT::Empty:
                return Flow::Normal;
            case VT::Integer:
            case VT::Long:
            case VT::Double:
            case VT::Boolean:
            case VT::Single:
            case VT::Byte:
            case VT::Currency:
            case VT::Date:
                slot->stringRef().append(vb::toString(r));
                return Flow::Normal;
            default:
                break;
            }
        }
        Variant cur = *slot;
        Opnd p(cur), q(r);
        target->assign(f, vb::concat(p.v, q.v), false);
        return Flow::Normal;
    }
    Variant cur = target->eval(f);
    Variant r = value->eval(f);
    Opnd p(cur), q(r);
    target->assign(f, vb::concat(p.v, q.v), false);
    return Flow::Normal;
}

static std::vector<ArrayBound> boundsOf(Frame& f, const std::vector<EPtr>& bounds)
{
    std::vector<ArrayBound> b;
    b.reserve(bounds.size());
    for (const EPtr& e : bounds) {
        Variant v = e->eval(f);
        const int32_t ub = toIndex(v);
        if (ub < -1)
            throw VbError(vberr::SubscriptOutOfRange);
        b.push_back(ArrayBound{0, ub + 1});
    }
    return b;
}

Flow DimArrayStmt::exec(Frame& f)
{
    if (again == DimAgain::Always)
        throw VbError(vberr::TypeMismatch);
    if (again == DimAgain::IfArray) {
        const Variant* now = target->ref(f);
        if (now && now->type() == VT::Array)
            throw VbError(vberr::TypeMismatch);
    }
    Variant v;
    if (bounds.empty())
        v = Variant(std::make_shared<SafeArray>());
    else
        v = Variant(SafeArray::create(boundsOf(f, bounds), true));
    if (Variant* slot = target->ref(f))
        *slot = std::move(v);
    else
        target->assign(f, std::move(v), false);
    return Flow::Normal;
}

// A fixed array refuses a plain ReDim before its bounds are looked at (ReDim fixed("abc") is
// 10); ReDim Preserve converts the bounds first (ReDim Preserve fixed("abc") is 13).
static bool holdsFixedArray(const Variant* slot)
{
    return slot && slot->type() == VT::Array && slot->arrayRef() && slot->arrayRef()->fixed();
}

Flow ReDimStmt::exec(Frame& f)
{
    if (!preserve && holdsFixedArray(target->ref(f)))
        throw VbError(vberr::ArrayFixed);
    std::vector<ArrayBound> b = boundsOf(f, bounds);
    Variant* slot = target->ref(f);
    if (!slot)
        throw VbError(vberr::TypeMismatch);
    if (slot->type() == VT::Array && slot->arrayRef()) {
        if (slot->arrayRef()->fixed())
            throw VbError(vberr::ArrayFixed);
        if (preserve && slot->arrayRef()->dims() > 0) {
            slot->arrayForWrite().redim(std::move(b), true);
            return Flow::Normal;
        }
    }
    *slot = Variant(SafeArray::create(std::move(b), false));
    return Flow::Normal;
}

Flow EraseStmt::exec(Frame& f)
{
    // A variable, or an element that holds an array ("Erase a(0)"); a value is no place to erase.
    Variant* slot = target->ref(f);
    Variant* base = nullptr;
    std::vector<int32_t> subs;
    if (!slot && target->elemRef(f, base, subs))
        slot = &writableArray(base->deref()).at(subs);
    if (!slot || slot->type() != VT::Array)
        throw VbError(vberr::TypeMismatch);
    if (slot->arrayRef() && slot->arrayRef()->fixed())
        slot->arrayForWrite().clearValues();
    else
        *slot = Variant(std::make_shared<SafeArray>());
    return Flow::Normal;
}

Flow SelectStmt::exec(Frame& f)
{
    // Under On Error Resume Next a failing test skips the whole Select (the next statement is
    // the one after End Select); a failing Case item enters its clause.
    Variant v;
    try {
        v = letValue(test->eval(f));
    } catch (const VbError& e) {
        if (!resumeError(f, e))
            throw;
        return Flow::Normal;
    }
    for (Clause& c : clauses) {
        bool hit = c.isElse;
        for (size_t i = 0; !hit && i < c.items.size(); ++i) {
            try {
                hit = caseHit(f, c.items[i], v);
            } catch (const VbError& e) {
                if (!resumeError(f, e))
                    throw;
                hit = true;
            }
        }
        if (hit)
            return c.body.exec(f);
    }
    return Flow::Normal;
}

// The test's value is held apart from its expression: it compares as a value, never as a
// literal ("Select Case 3" against "Case "x"" is no match, not a type mismatch).
bool SelectStmt::caseHit(Frame& f, Item& it, const Variant& v)
{
    constexpr bool th = false;
    Variant x = letValue(it.a->eval(f));
    const vb::CompareResult r = compareValues(f.eng->rt, v, th, x, it.a->hard);
    if (r == vb::CompareResult::Null)
        return false;
    switch (it.kind) {
    case 0:
        return r == vb::CompareResult::Equal;
    case 1: {
        if (r == vb::CompareResult::Less)
            return false;
        Variant y = letValue(it.b->eval(f));
        const vb::CompareResult r2 = compareValues(f.eng->rt, v, th, y, it.b->hard);
        return r2 == vb::CompareResult::Less || r2 == vb::CompareResult::Equal;
    }
    default:
        return comparisonHolds(it.op, r);
    }
}

// The counted loop keeps its counter in registers: the body runs out of line so its statement
// and error handling do not crowd them.
[[gnu::noinline]] static Flow runBody(const Block& b, Frame& f)
{
    return b.exec(f);
}

// A bound of a counted loop is a number: a text one is converted ("For x = 1 To "2"" runs twice).
// A Null bound or step is refused (94): no comparison with Null ever ends the loop.
static Variant forBound(Variant v)
{
    v = letValue(std::move(v));
    if (v.type() == VT::Null) [[unlikely]]
        throw VbError(vberr::InvalidUseOfNull);
    if (v.type() == VT::String)
        return vb::cdbl(v);
    return v;
}

// A For, For Each or With whose header fails under On Error Resume Next runs its body once. A
// body that reaches its Next finds no loop there: For raises "For loop not initialized" (92),
// For Each "Object not a collection" (451), and the statement after the loop comes next.
[[gnu::noinline]] static Flow bodyAfterHeaderError(Frame& f, const VbError& e, const Block& body, Flow exitFlow,
                                                   int atNext = 0)
{
    if (!resumeError(f, e))
        throw;
    const Flow fl = body.exec(f);
    if (fl == Flow::Normal && atNext) {
        const VbError next(atNext);
        if (!resumeError(f, next))
            throw next;
    }
    return fl == exitFlow ? Flow::Normal : fl;
}

// The bounds of a counted loop; false when they failed under On Error Resume Next and the body
// ran once (its flow in flow).
[[gnu::noinline]] static bool forHeader(Frame& f, const ForStmt& s, Variant& start, Variant& end, Variant& stp, Flow& flow)
{
    try {
        start = forBound(s.from->eval(f));
        end = forBound(s.to->eval(f));
        stp = s.step ? forBound(s.step->eval(f)) : Variant(int16_t(1));
        return true;
    } catch (const VbError& e) {
        flow = bodyAfterHeaderError(f, e, s.body, Flow::ExitFor, vberr::ForLoopNotInitialized);
        return false;
    }
}

// The turns of a loop with an empty body; false when the counter left the Long range. The counter
// and the Timeout's ticks are counted in locals: the slot's stores could otherwise alias them.
[[gnu::noinline]] static bool countEmpty(Engine& eng, Variant* slot, int64_t& cv, VT& ct, int64_t e, int64_t s,
                                         bool smallStep)
{
    int64_t v = cv;
    VT t = ct;
    int32_t ticks = eng.ticksLeft;
    bool done;
    for (;;) {
        if (s >= 0 ? v > e : v < e) {
            done = true;
            break;
        }
        if (--ticks < 0) [[unlikely]] {
            eng.checkTime();
            ticks = eng.ticksLeft;
        }
        if (!stepCounter(slot, v, t, s, smallStep)) {
            done = false;
            break;
        }
    }
    eng.ticksLeft = ticks;
    cv = v;
    ct = t;
    return done;
}

KOVA_HOT Flow ForStmt::exec(Frame& f)
{
    Variant start, end, stp;
    Flow headerFlow = Flow::Normal;
    if (!forHeader(f, *this, start, end, stp, headerFlow)) [[unlikely]]
        return headerFlow;
    counter->assign(f, Variant(start), false);
    Variant* slot = counter->ref(f);
    if (slot && isIntT(start.type()) && isIntT(end.type()) && isIntT(stp.type()) && isIntT(slot->type())) {
        // The counter lives in a register; the variable is re-read only when the body changed it.
        CountedLoop loop{slot, ival(*slot), ival(end), ival(stp), slot->type(), stp.type() == VT::Integer};
        // An empty body counts in a function of its own, with no call in it, so that the counter,
        // bound and step stay in registers whatever the profile says (10 M empty turns in the loop
        // that calls the body: 9.5 ms with the profile, 7.6 without; like this 5.4 and 5.6).
        if (body.stmts.empty()) {
            if (countEmpty(*f.eng, slot, loop.cv, loop.ct, loop.e, loop.s, loop.smallStep))
                return Flow::Normal;
            goto general_check;
        }
        if (loop.ended())
            return Flow::Normal;
        loop.plan();
        CountedLoop::Next next;
        if (Code* code = body.stmts.size() == 1 ? body.stmts[0]->code() : nullptr) {
            // Register code runs every turn in one call.
            const Flow fl = runCode(*code, f, &loop);
            if (fl != Flow::Normal)
                return fl == Flow::ExitFor ? Flow::Normal : fl;
            next = loop.next;
        } else {
            do {
                const Flow fl = runBody(body, f);
                if (fl != Flow::Normal)
                    return fl == Flow::ExitFor ? Flow::Normal : fl;
                f.eng->tick();
                next = loop.advance();
            } while (next == CountedLoop::Next::Turn);
        }
        if (next == CountedLoop::Next::Done)
            return Flow::Normal;
        if (next == CountedLoop::Next::GeneralStep)
            goto general_step;
        goto general_check;
    }
    for (;;) {
    general_check: {
            Variant c = counter->eval(f);
            Opnd co(c);
            const vb::CompareResult r = vb::compare(co.v, false, end, false);
            const bool negative = vb::compare(stp, false, Variant(int16_t(0)), false) == vb::CompareResult::Less;
            if (negative ? r == vb::CompareResult::Less : r == vb::CompareResult::Greater)
                return Flow::Normal;
        }
        {
            const Flow fl = body.exec(f);
            if (fl != Flow::Normal) {
                if (fl == Flow::ExitFor)
                    return Flow::Normal;
                return fl;
            }
        }
    general_step: {
        f.eng->tick();
        Variant c = counter->eval(f);
        Opnd co(c);
        counter->assign(f, vb::add(co.v, stp), false);
    }
    }
}

Flow ForEachStmt::exec(Frame& f)
{
    Variant c;
    std::unique_ptr<Enumerator> en;
    try {
        c = coll->eval(f);
        if (c.type() == VT::Object && c.objRef())
            en = c.objRef()->newEnum();
        if (c.type() != VT::Array && !en)
            throw VbError(vberr::NotCollection);
    } catch (const VbError& e) {
        return bodyAfterHeaderError(f, e, body, Flow::ExitFor, vberr::NotCollection);
    }
    // One turn: the element into the loop variable, then the body.
    auto turn = [&](Variant item) {
        f.eng->tick();
        const bool obj = item.type() == VT::Object;
        var->assign(f, std::move(item), obj);
        return body.exec(f);
    };
    auto loopEnd = [](Flow fl) { return fl == Flow::ExitFor ? Flow::Normal : fl; };
    if (c.type() == VT::Array) {
        ArrayPtr arr = c.arrayRef();
        if (!arr)
            return Flow::Normal;
        const size_t n = arr->size();
        for (size_t i = 0; i < n && i < arr->size(); ++i) {
            const Flow fl = turn(arr->data()[i]);
            if (fl != Flow::Normal)
                return loopEnd(fl);
        }
        return Flow::Normal;
    }
    DispatchPtr keep = c.objRef();
    Variant v;
    while (en->next(v)) {
        const Flow fl = turn(v.deref());
        if (fl != Flow::Normal)
            return loopEnd(fl);
    }
    // An object's enumeration that runs to its end leaves the variable Empty.
    var->assign(f, Variant(), false);
    return Flow::Normal;
}

KOVA_HOT Flow DoStmt::exec(Frame& f)
{
    for (;;) {
        if (kind == DoPreWhile && !condHolds(f, cond.get(), true, true))
            break;
        if (kind == DoPreUntil && !condHolds(f, cond.get(), false, true))
            break;
        const Flow fl = body.exec(f);
        if (fl != Flow::Normal) {
            if (fl == Flow::ExitDo)
                break;
            return fl;
        }
        if (kind == DoPostWhile && !condHolds(f, cond.get(), true, false))
            break;
        if (kind == DoPostUntil && !condHolds(f, cond.get(), false, false))
            break;
        f.eng->tick();
    }
    return Flow::Normal;
}

Flow WithStmt::exec(Frame& f)
{
    Variant o;
    try {
        o = obj->eval(f);
        if (o.type() != VT::Object)
            throw VbError(vberr::ObjectRequired);
    } catch (const VbError& e) {
        return bodyAfterHeaderError(f, e, body, Flow::Normal);
    }
    struct Clear {
        Variant& s;
        ~Clear() { s = Variant(); }
    } clear{f.locals[slot]};
    f.locals[slot] = std::move(o);
    return body.exec(f);
}

Flow RandomizeStmt::exec(Frame& f)
{
    if (seed) {
        Variant v = letValue(seed->eval(f));
        randomize(f.eng->rt, &v);
    } else {
        randomize(f.eng->rt, nullptr);
    }
    return Flow::Normal;
}

}  // namespace kova::vbs::detail
