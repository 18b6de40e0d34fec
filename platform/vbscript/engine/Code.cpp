#include "Code.h"

#include "Nodes.h"

#include <algorithm>

namespace kova::vbs::detail {

namespace {

// The opcode of an operator the code runs inline; Return for any other node.
CodeOp arithmeticOp(const ENode* n)
{
    switch (n->kind) {
    case NodeKind::Add: return CodeOp::Add;
    case NodeKind::Sub: return CodeOp::Sub;
    case NodeKind::Mul: return CodeOp::Mul;
    case NodeKind::Div: return CodeOp::Div;
    case NodeKind::IntDiv: return CodeOp::IntDiv;
    case NodeKind::Mod: return CodeOp::Mod;
    default: return CodeOp::Return;
    }
}

// An element of a local array the code reads or writes inline: its subscript has no calls, so
// reading it first, or again on the tree's path, changes nothing.
LocalElemNode* inlineElement(ENode* n)
{
    if (n->kind != NodeKind::LocalElement)
        return nullptr;
    auto* e = static_cast<LocalElemNode*>(n);
    return e->index->pure ? e : nullptr;
}

bool isPlainOperand(const ENode* n)
{
    return n->kind == NodeKind::Literal || n->kind == NodeKind::Local;
}

class Builder {
public:
    Builder(Code::Parts& c, const TempSlots& tempSlot) : c_(c), tempSlot_(tempSlot) {}

    // Whether statement s runs inline (else the tree runs it): an assignment to a local or to an
    // element of a local array, whose temporaries an instruction can count.
    static bool runsInline(const SNode& s)
    {
        switch (s.kind) {
        case StmtKind::AssignLocal: {
            auto& a = static_cast<const AssignLocalStmt&>(s);
            return valueInline(a.value.get()) && fewTemps(a.value.get());
        }
        case StmtKind::Call: return static_cast<const ExprStmt&>(s).e->kind == NodeKind::GlobalCall;
        case StmtKind::Assign: {
            auto& a = static_cast<const AssignStmt&>(s);
            return !a.isSet && !a.memberTarget && inlineElement(a.target.get()) && fewTemps(a.value.get())
                   && fewTemps(static_cast<LocalElemNode*>(a.target.get())->index);
        }
        default: return false;
        }
    }

    // Whether s runs inline as a call of a global name: a call statement, or a local assigned a
    // call's value. (A call among an operator's operands alone does not pay for the code's
    // entry: Fib's "Fib = Fib(n - 1) + Fib(n - 2)" took 3% more instructions as code.)
    static bool callsInline(const SNode& s)
    {
        if (!runsInline(s))
            return false;
        if (s.kind == StmtKind::Call)
            return true;
        return s.kind == StmtKind::AssignLocal
               && unparen(static_cast<const AssignLocalStmt&>(s).value.get())->kind == NodeKind::GlobalCall;
    }

    // Statement s, given to the code: kept when the tree runs it, else only its position.
    void statement(SPtr s, uint16_t index)
    {
        stmt_ = index;
        values_ = 0;
        numbers_ = 0;
        if (!runsInline(*s)) {
            emit(CodeOp::Exec).tree = s.get();
            c_.stmts.emplace_back(std::move(s));
            return;
        }
        c_.stmts.emplace_back(s->line, s->col);
        if (s->kind == StmtKind::AssignLocal) {
            assignLocal(static_cast<AssignLocalStmt&>(*s));
        } else if (s->kind == StmtKind::Call) {
            EPtr& c = static_cast<ExprStmt&>(*s).e;
            call(CodeOp::CallStmt, 0, c, c.get(), false);
        } else {
            auto& a = static_cast<AssignStmt&>(*s);
            assignElement(a, *static_cast<LocalElemNode*>(a.target.get()));
        }
        endStatement();
    }

    void finish()
    {
        emit(CodeOp::Return);
        // An operator inside its statement with a register on the left tests neither.
        for (Ins& i : c_.ins)
            if (i.op >= CodeOp::Add && i.op <= CodeOp::DivD && i.release == kNoEnd && i.x >= 0)
                i.op = CodeOp(uint8_t(i.op) - uint8_t(CodeOp::Add) + uint8_t(CodeOp::AddM));
        const uint32_t coldBase = uint32_t(c_.ins.size());
        for (const Fixup& fx : fixups_) {
            Ins& i = c_.ins[fx.at];
            switch (fx.field) {
            case FixupField::Y: i.y = Reg(coldBase + fx.cold); break;
            case FixupField::Bail: i.bail = coldBase + fx.cold; break;
            case FixupField::Near: i.near.cold = coldBase + fx.cold; break;
            }
        }
        c_.ins.insert(c_.ins.end(), cold_.begin(), cold_.end());
    }

private:
    // A value in a register: a temporary of the statement or not; clean when it can be no object.
    struct Val {
        Reg r;
        bool temp;
        bool clean;
    };
    // An instruction that goes out of line: by its y (a check), its bail (a subscript's
    // arithmetic) or its near.cold (an element of a local's near subscript).
    enum class FixupField : uint8_t { Y, Bail, Near };
    struct Fixup {
        size_t at;
        uint32_t cold;
        FixupField field;
    };

    static ENode* unparen(ENode* n)
    {
        while (n->kind == NodeKind::Paren)
            n = static_cast<ParenNode*>(n)->a.get();
        return n;
    }
    // At most two temporaries a node (its value, a copy of its left operand), half of what an
    // instruction counts for the two trees of a statement.
    static bool fewTemps(ENode* n)
    {
        int budget = (int(kNoEnd) - 1) / 4;
        return nodesWithin(n, budget);
    }
    static bool nodesWithin(ENode* n, int& budget)
    {
        if (--budget < 0)
            return false;
        n = unparen(n);
        if (arithmeticOp(n) != CodeOp::Return) {
            auto* b = static_cast<BinNode*>(n);
            return nodesWithin(b->a.get(), budget) && nodesWithin(b->b.get(), budget);
        }
        if (LocalElemNode* e = inlineElement(n))
            return nodesWithin(e->index, budget);
        return true;
    }
    static bool valueInline(ENode* n)
    {
        n = unparen(n);
        return isPlainOperand(n) || arithmeticOp(n) != CodeOp::Return || inlineElement(n)
               || n->kind == NodeKind::GlobalCall;
    }

    Ins& emit(CodeOp op, Reg a = 0, Reg x = 0, Reg y = 0)
    {
        Ins i;
        i.op = op;
        i.stmt = stmt_;
        i.a = a;
        i.x = x;
        i.y = y;
        c_.ins.push_back(i);
        return c_.ins.back();
    }
    // The statement's last instruction ends it, and so does the out-of-line store that stands
    // in for it.
    void endStatement()
    {
        const uint8_t release = uint8_t(values_);
        c_.ins.back().release = release;
        if (storeCold_ >= 0)
            cold_[size_t(storeCold_)].release = release;
        storeCold_ = -1;
    }

    // An out-of-line pair (the tree's path of an element) that goes back to the next instruction.
    void coldPair(Ins first)
    {
        first.stmt = stmt_;
        cold_.push_back(first);
        Ins back;
        back.op = CodeOp::Jump;
        back.stmt = stmt_;
        back.y = Reg(c_.ins.size());
        cold_.push_back(back);
    }

    // How the subscript of an inline element runs: a literal or local read in place; arithmetic
    // of those, whose short path has no effect and raises nothing, before the array is looked
    // at (any other case leaves for the tree's path); else after a check of the array, as the
    // tree orders it.
    enum class IndexForm : uint8_t { Plain, Quick, Checked };
    static IndexForm indexForm(ENode* index)
    {
        if (isPlainOperand(unparen(index)))
            return IndexForm::Plain;
        return quickOnly(index) ? IndexForm::Quick : IndexForm::Checked;
    }
    static bool quickOnly(ENode* n)
    {
        n = unparen(n);
        if (isPlainOperand(n))
            return true;
        if (arithmeticOp(n) == CodeOp::Return)
            return false;
        auto* b = static_cast<BinNode*>(n);
        return quickOnly(b->a.get()) && quickOnly(b->b.get());
    }

    static bool isConstant(Reg r) { return r < 0 && r != kElementInPlace; }
    static bool divides(CodeOp op) { return op == CodeOp::Div || op == CodeOp::IntDiv || op == CodeOp::Mod; }
    // The operator's form with a constant on the right (y its index).
    static CodeOp constantForm(CodeOp op)
    {
        return CodeOp(uint8_t(op) - uint8_t(CodeOp::Add) + uint8_t(CodeOp::AddK));
    }
    // ... and with an Integer constant on the right (y its value).
    static CodeOp integerForm(CodeOp op)
    {
        return CodeOp(uint8_t(op) - uint8_t(CodeOp::Add) + uint8_t(CodeOp::AddI));
    }
    // ... and with a Double constant on the right (y its index), for + - * / (\ and Mod make
    // integers): Return for the others.
    static CodeOp doubleForm(CodeOp op)
    {
        return op <= CodeOp::Div ? CodeOp(uint8_t(op) - uint8_t(CodeOp::Add) + uint8_t(CodeOp::AddD)) : CodeOp::Return;
    }

    // A subscript of a local plus or minus an Integer literal (`a(k + 1)`): the local's register
    // and what it adds.
    static bool nearIndex(ENode* index, Reg& local, int32_t& by)
    {
        ENode* n = unparen(index);
        if (n->kind != NodeKind::Add && n->kind != NodeKind::Sub)
            return false;
        auto* b = static_cast<BinNode*>(n);
        ENode* l = unparen(b->a.get());
        const LitNode* k = asLiteral(unparen(b->b.get()));
        if (l->kind != NodeKind::Local || !k || k->v.type() != VT::Integer)
            return false;
        local = static_cast<LocalNode*>(l)->slot;
        by = n->kind == NodeKind::Add ? int32_t(k->v.intValue()) : -int32_t(k->v.intValue());
        return true;
    }
    static CodeOp nearForm(CodeOp op)
    {
        switch (op) {
        case CodeOp::ElemGet: return CodeOp::ElemGetNear;
        case CodeOp::ElemRef: return CodeOp::ElemRefNear;
        default: return CodeOp::ElemSetNear;
        }
    }

    static CodeOp checkedForm(CodeOp op)
    {
        switch (op) {
        case CodeOp::ElemGet: return CodeOp::ElemGetChecked;
        case CodeOp::ElemRef: return CodeOp::ElemRefChecked;
        default: return CodeOp::ElemSetChecked;
        }
    }

    // The subscript's register, then the element instruction (get or set, node p), with the
    // tree's path out of line (first, then back).
    void elementAccess(LocalElemNode& e, ENode* node, Ins& access, Reg& indexField, Ins treePath)
    {
        EPtr& index = e.general->args[0];
        const IndexForm form = indexForm(index.get());
        Reg local = 0;
        int32_t by = 0;
        if (form == IndexForm::Quick && nearIndex(index.get(), local, by)) {
            // One instruction for the subscript's arithmetic and the element: the arithmetic
            // had an instruction of its own, whose result went through a temporary (array_rw's
            // `a(k + 1)`: 31 instructions a turn).
            const uint32_t coldAt = uint32_t(cold_.size());
            indexField = local;
            access.op = nearForm(access.op);
            access.stmt = stmt_;
            access.near.cold = 0;
            access.near.by = by;
            fixups_.push_back({c_.ins.size(), coldAt, FixupField::Near});
            c_.ins.push_back(access);
            treePath.node = node;
            if (treePath.op == CodeOp::Store)
                storeCold_ = int(coldAt);
            coldPair(treePath);
            return;
        }
        size_t check = 0;
        if (form == IndexForm::Checked) {
            check = c_.ins.size();
            emit(CodeOp::ElemCheck, 0, e.slot);
        }
        const uint32_t coldAt = uint32_t(cold_.size());
        if (form == IndexForm::Quick)
            bailTo_ = int(coldAt);
        indexField = operand(index, true).r;
        bailTo_ = -1;
        access.stmt = stmt_;
        access.node = node;
        if (form == IndexForm::Checked)
            access.op = checkedForm(access.op);
        c_.ins.push_back(access);
        if (form == IndexForm::Plain)
            return;
        treePath.node = node;
        if (treePath.op == CodeOp::Store)
            storeCold_ = int(coldAt);
        coldPair(treePath);
        if (form == IndexForm::Checked)
            fixups_.push_back({check, coldAt, FixupField::Y});
    }

    // A temporary for any value (an object, an array, a text the tree would let go of at the
    // statement's end), or for a number or text an operator made.
    Reg valueTemp()
    {
        const Reg t = tempSlot_(TempKind::Value, values_);
        if (size_t(values_) == c_.temps.size())
            c_.temps.push_back(t);
        ++values_;
        return t;
    }
    Reg numberTemp() { return tempSlot_(TempKind::Number, numbers_++); }
    Reg constant(const Variant& v)
    {
        c_.consts.push_back(v);
        return ~Reg(c_.consts.size() - 1);
    }
    // A node an instruction calls (n, the owner's tree or inside its parentheses): the code keeps
    // the owner's tree unless that tree stays (borrowed).
    ENode* kept(EPtr& owner, ENode* n, bool borrowed)
    {
        if (!borrowed)
            c_.keep.push_back(std::move(owner));
        return n;
    }

    // local = value
    void assignLocal(AssignLocalStmt& s)
    {
        ENode* v = unparen(s.value.get());
        const CodeOp op = arithmeticOp(v);
        if (op != CodeOp::Return) {
            arithmetic(op, *static_cast<BinNode*>(v), s.slot, false);
        } else if (v->kind == NodeKind::GlobalCall) {
            call(CodeOp::CallLet, s.slot, s.value, v, false);
        } else {
            const Val x = operand(s.value, false);
            emit(x.temp ? CodeOp::LetMove : CodeOp::Let, s.slot, x.r);
        }
        s.value.reset();
    }

    // a(i) = value, a a local: the value first and as an assignment takes it, then the element.
    void assignElement(AssignStmt& s, LocalElemNode& e)
    {
        Val v = operand(s.value, false);
        if (!v.temp || !v.clean) {
            const Reg t = v.temp ? v.r : valueTemp();
            emit(v.temp ? CodeOp::LetMove : CodeOp::Let, t, v.r);
            v = {t, true, true};
        }
        c_.keep.push_back(std::move(s.target));
        Ins set;
        set.op = CodeOp::ElemSet;
        set.a = e.slot;
        set.y = v.r;
        Ins store;
        store.op = CodeOp::Store;
        store.x = v.r;
        elementAccess(e, &e, set, set.x, store);
        s.value.reset();
    }

    // A register holding n's value. An element of a local array may be read in place (inPlace:
    // the next instruction is the operator that reads it, before anything else can run).
    Val operand(EPtr& owner, bool borrowed, bool inPlace = false)
    {
        ENode* n = unparen(owner.get());
        if (LitNode* l = asLiteral(n))
            return {constant(l->v), false, l->v.type() != VT::Object};
        if (n->kind == NodeKind::Local)
            return {static_cast<LocalNode*>(n)->slot, false, false};
        if (const CodeOp op = arithmeticOp(n); op != CodeOp::Return) {
            const Reg t = numberTemp();
            arithmetic(op, *static_cast<BinNode*>(n), t, borrowed);
            return {t, true, true};
        }
        const Reg t = valueTemp();
        if (LocalElemNode* e = inlineElement(n)) {
            element(*e, kept(owner, n, borrowed), t, inPlace);
            return {inPlace ? kElementInPlace : t, !inPlace, false};
        }
        if (n->kind == NodeKind::GlobalCall)
            call(CodeOp::Call, t, owner, n, borrowed);
        else
            emit(CodeOp::Eval, t).node = kept(owner, n, borrowed);
        return {t, true, false};
    }

    // A call of global name n (op: the tree's call instruction, dst its register). With at most
    // two arguments, each a literal, a local or arithmetic of those (a local in parentheses is
    // passed as a copy: the tree's path takes that), the instructions make the
    // arguments and call the procedure with them (CallProc): the tree's call runs where the name
    // is no procedure of that many parameters, and, out of line, where an argument's arithmetic
    // leaves its short path (the tree makes the arguments again: the short path has no effect).
    void call(CodeOp op, Reg dst, EPtr& owner, ENode* n, bool borrowed)
    {
        auto* c = static_cast<GlobalCallNode*>(n);
        ENode* node = kept(owner, n, borrowed);
        const bool plainArgs = c->args.size() <= 2 && std::all_of(c->args.begin(), c->args.end(), [](const EPtr& a) {
                                   return a && a->kind != NodeKind::Paren && quickOnly(a.get());
                               });
        if (!plainArgs) {
            emit(op, dst).node = node;
            return;
        }
        const size_t fixups = fixups_.size();
        const uint32_t coldAt = uint32_t(cold_.size());
        bailTo_ = int(coldAt);
        // A literal stays the call's own: the call reads it there (a register < 0).
        Reg regs[2] = {0, 0};
        for (size_t i = 0; i < c->args.size(); ++i)
            regs[i] = asLiteral(c->args[i].get()) ? -1 : operand(c->args[i], true).r;
        bailTo_ = -1;
        emit(procForm(op), dst, regs[0], regs[1]).node = node;
        if (fixups_.size() == fixups)
            return;
        Ins tree;
        tree.op = op;
        tree.a = dst;
        tree.node = node;
        if (op != CodeOp::Call)
            storeCold_ = int(coldAt);
        coldPair(tree);
    }
    static CodeOp procForm(CodeOp op)
    {
        switch (op) {
        case CodeOp::Call: return CodeOp::CallProc;
        case CodeOp::CallLet: return CodeOp::CallProcLet;
        default: return CodeOp::CallProcStmt;
        }
    }

    // dst = x op y, the operands in the tree's order. The left one, a local, is copied first
    // when the right one may change it. Unless borrowed, the nodes the instructions call are
    // taken from the operator's tree (it goes with its statement).
    void arithmetic(CodeOp op, BinNode& b, Reg dst, bool borrowed)
    {
        // The left operand is an element read in place only when nothing runs between.
        Val x = operand(b.a, borrowed, isPlainOperand(unparen(b.b.get())));
        if (!x.temp && x.r >= 0 && !b.b->pure) {
            // Beside an element whose reading runs nothing the local needs no copy: the tree's
            // path, where something may run, makes it.
            if (LocalElemNode* e = elementBeside(b.b.get())) {
                Ins get;
                get.op = CodeOp::ElemBeside;
                get.stmt = stmt_;
                get.x = e->slot;
                get.y = operand(e->general->args[0], true).r;
                get.node = kept(b.b, e, borrowed);
                c_.ins.push_back(get);
                emit(op, dst, x.r, kElementInPlace);
                return;
            }
            const Reg t = valueTemp();
            emit(CodeOp::Move, t, x.r);
            x = {t, true, false};
        }
        const Val y = operand(b.b, borrowed, true);
        const Variant* k = isConstant(y.r) ? &c_.consts[size_t(~y.r)] : nullptr;
        if (k && k->type() == VT::Integer && !(divides(op) && (k->intValue() == 0 || k->intValue() == -1))) {
            // The value goes in the instruction; the constant was the last one made. (A divisor
            // 0 or -1 stays a constant: the instruction's form answers the divisor's tests.)
            const int16_t v = k->intValue();
            c_.consts.pop_back();
            emit(integerForm(op), dst, x.r, Reg(v));
        } else if (k && k->type() == VT::Double && doubleForm(op) != CodeOp::Return) {
            emit(doubleForm(op), dst, x.r, ~y.r);
        } else if (isConstant(y.r))
            emit(constantForm(op), dst, x.r, ~y.r);
        else
            emit(op, dst, x.r, y.r);
        // A subscript's arithmetic leaves its general rules to the tree's path of the element.
        if (bailTo_ >= 0)
            fixups_.push_back({c_.ins.size() - 1, uint32_t(bailTo_), FixupField::Bail});
    }

    // n, an element of a local array with a literal or local subscript, outside a subscript.
    LocalElemNode* elementBeside(ENode* n) const
    {
        LocalElemNode* e = inlineElement(unparen(n));
        if (!e || bailTo_ >= 0 || indexForm(e->general->args[0].get()) != IndexForm::Plain)
            return nullptr;
        return e;
    }

    // dst = element of a local array (node: the element's tree, for its other cases); in place,
    // the element is pointed at (dst holds the tree's value where that is taken).
    void element(LocalElemNode& e, ENode* node, Reg dst, bool inPlace)
    {
        Ins get;
        get.op = inPlace ? CodeOp::ElemRef : CodeOp::ElemGet;
        get.a = dst;
        get.x = e.slot;
        Ins eval;
        eval.op = inPlace ? CodeOp::EvalRef : CodeOp::Eval;
        eval.a = dst;
        elementAccess(e, node, get, get.y, eval);
    }

    Code::Parts& c_;
    const TempSlots& tempSlot_;
    std::vector<Ins> cold_;
    std::vector<Fixup> fixups_;
    uint16_t stmt_ = 0;
    int values_ = 0;   // value temporaries of the statement (let go at its end)
    int numbers_ = 0;  // number temporaries
    int storeCold_ = -1;        // the out-of-line store of the statement, if any
    int bailTo_ = -1;           // while a subscript's arithmetic is emitted: its tree's path
};

}  // namespace

void buildCode(Block& b, const TempSlots& tempSlot, CodeFor use, CodeSlots slots)
{
    if (b.stmts.empty() || b.stmts.size() > UINT16_MAX)
        return;
    bool any = false;
    for (const SPtr& s : b.stmts)
        any = any || (use == CodeFor::Loop ? Builder::runsInline(*s) : Builder::callsInline(*s));
    if (!any)
        return;
    const int line = b.stmts[0]->line, col = b.stmts[0]->col;
    Code::Parts parts;
    parts.slots = slots;
    parts.stmts.reserve(b.stmts.size());
    Builder builder(parts, tempSlot);
    for (size_t i = 0; i < b.stmts.size(); ++i)
        builder.statement(std::move(b.stmts[i]), uint16_t(i));
    builder.finish();
    std::unique_ptr<Code> c = Code::make(std::move(parts));
    c->line = line;
    c->col = col;
    b.stmts.clear();
    b.stmts.push_back(std::move(c));
    b.stmts.shrink_to_fit();
}

namespace {

template <class T>
T* moveInto(T* to, std::vector<T>& from)
{
    for (T& v : from)
        new (to++) T(std::move(v));
    return to;
}

template <class T>
void destroyAll(T* a, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        a[i].~T();
}

}  // namespace

std::unique_ptr<Code> Code::make(Parts&& p)
{
    static_assert(sizeof(Code) <= kHead && kHead % 8 == 0);
    static_assert(sizeof(Variant) % 8 == 0 && sizeof(Ins) % 8 == 0 && sizeof(Stmt) % 8 == 0);
    const size_t size = kHead + p.consts.size() * sizeof(Variant) + p.ins.size() * sizeof(Ins)
                        + p.stmts.size() * sizeof(Stmt) + p.keep.size() * sizeof(EPtr) + p.temps.size() * sizeof(Reg);
    std::unique_ptr<Code> c(new (::operator new(size)) Code);
    c->nconsts_ = uint32_t(p.consts.size());
    c->nins_ = uint32_t(p.ins.size());
    c->nstmts_ = uint32_t(p.stmts.size());
    c->nkeep_ = uint32_t(p.keep.size());
    c->ntemps_ = uint16_t(p.temps.size());
    c->slots_ = p.slots;
    moveInto(c->consts(), p.consts);
    moveInto(c->ins(), p.ins);
    moveInto(c->stmts(), p.stmts);
    moveInto(c->keep(), p.keep);
    moveInto(c->temps(), p.temps);
    return c;
}

Code::~Code()
{
    destroyAll(keep(), nkeep_);
    destroyAll(stmts(), nstmts_);
    destroyAll(consts(), nconsts_);
}

namespace {

[[gnu::always_inline]] inline int32_t indexOf(const Variant& v)
{
    if (v.type() == VT::Integer)
        return v.intValue();
    if (v.type() == VT::Long)
        return v.longValue();
    return toIndex(v);
}

[[gnu::always_inline]] inline bool holdsArray(const Variant& v)
{
    return v.type() == VT::Array && v.arrayRef();
}

[[gnu::always_inline]] inline bool holdsShared(const Variant& v)
{
    const VT t = v.type();
    return t == VT::String || t == VT::Object || t == VT::Array;
}

[[gnu::always_inline]] inline void letGo(Variant& v)
{
    if (holdsShared(v))
        v = Variant();
}

// dst = v, v left Empty: a slot that holds no text, object or array is written over in place.
[[gnu::always_inline]] inline void takeValue(Variant& dst, Variant& v)
{
    if (holdsShared(dst)) [[unlikely]]
        dst = std::move(v);
    else
        new (&dst) Variant(std::move(v));
}

// `held`: an instruction of the statement wrote a value temporary, or let go of a value that
// may have been an object's last reference (a call, an assignment, a tree's path: the short
// paths write numbers over numbers and let go of nothing). Most statements' temporaries stay
// untouched on their short path (an element read in place takes one only on the tree's), and
// such a statement can have left no instance waiting to terminate either: the test of the
// waiting list was 5 instructions a statement.
[[gnu::always_inline]] inline void endOfStatement(const Reg* temps, Frame& f, Variant* L, uint8_t release, bool& held)
{
    for (uint8_t i = 0; i < release; ++i)
        letGo(L[temps[i]]);
    held = false;
    if (!f.eng->pendingTerminate.empty()) [[unlikely]]
        f.eng->runPendingTerminates();
}

// An operator's general rules may run script code (an object's default value): an element read
// in place is copied first, as the tree reads it.
template <class Node>
[[gnu::noinline]] Variant generalRules(Frame& f, const Ins* ip, const Variant& x, const Variant& y)
{
    if (ip->x == kElementInPlace || ip->y == kElementInPlace) {
        const Variant xc = x, yc = y;
        return Node::apply(f, xc, yc);
    }
    return Node::apply(f, x, y);
}

// An operator's right operand as its general rules take it.
[[gnu::always_inline]] inline const Variant& asVariant(const Variant& v)
{
    return v;
}
inline Variant asVariant(IntegerConstant c)
{
    return Variant(int16_t(c.v));
}

// The value of global call n: a procedure of the script is called from here; any other meaning
// of the name (an array, a host member, a later definition) goes by the call's node.
[[gnu::always_inline]] inline Variant callGlobal(Frame& f, ENode* n)
{
    auto* c = static_cast<GlobalCallNode*>(n);
    if (c->g->kind == GKind::Proc) [[likely]]
        return f.eng->callProc(c->g->proc.get(), nullptr, f, c->args);
    return c->eval(f);
}

// CallProc ip: the procedure its global names, of as many parameters as the call has
// arguments, called with the arguments in registers x and y, its value left in the finished
// frame's slot 0 (see Engine::callWithBody); nullptr: the call is the tree's (callGlobal).
[[gnu::always_inline]] inline Variant* callWithRegistersInPlace(Frame& f, const Ins* ip)
{
    auto* c = static_cast<GlobalCallNode*>(ip->node);
    if (c->g->kind == GKind::Proc) [[likely]] {
        const Proc* p = c->g->proc.get();
        if (p->nparams == c->nargs && !p->native) [[likely]]
            return &f.eng->callWithBody(p, f, c->args, ip->x, ip->y);
    }
    return nullptr;
}

// dst takes a call's value r (a finished frame's slot 0), which is left Empty; Let: an object
// gives its default value. Apart from the short path: the waiting Class_Terminate calls first,
// as after every call.
template <bool Let>
[[gnu::noinline]] void takeCallValueApart(Frame& f, Variant& dst, Variant& r)
{
    Variant v(std::move(r));
    if (!f.eng->pendingTerminate.empty())
        f.eng->runPendingTerminates();
    if (Let && v.type() == VT::Object)
        v = defaultValue(v);
    takeValue(dst, v);
}

// Straight from slot 0 into dst where dst holds nothing to let go of, the value is no object
// (Let) and no instance waits to terminate: anything else may run code, which could push a frame
// over slot 0, so the value is moved out first.
// True where it took the value so: then nothing was let go and nothing waits to terminate, and
// the instruction needs no test of the waiting list after it.
template <bool Let>
[[gnu::always_inline]] inline bool takeCallValue(Frame& f, Variant& dst, Variant& r)
{
    if (!holdsShared(dst) && f.eng->pendingTerminate.empty()) [[likely]] {
        // A number first: its move then tests nothing more.
        if (!holdsShared(r) || !Let || r.type() != VT::Object) [[likely]] {
            new (&dst) Variant(std::move(r));
            return true;
        }
    }
    takeCallValueApart<Let>(f, dst, r);
    return false;
}

[[noreturn, gnu::noinline]] void notAnArray(const ENode* node)
{
    raiseNamed(vberr::TypeMismatch, static_cast<const LocalElemNode*>(node)->general->name);
}

// How the instructions reach a variable's slot: a procedure's frame directly, with a test for
// the reference a parameter by reference holds there (DirectSlots) or, in a procedure with none
// and in a script text with no script variables among its slots, with none (ValueSlots: two
// instructions a read fewer); a script text's through the table of what each slot refers to
// (Frame::slotRefs: a script variable's value is then one load away, as a local's is, not a
// reference's two). The table holds the values its references led to when it was made, and
// nothing makes a variable's value or a temporary a reference later: only a call's parameter
// slots are made so.
struct DirectSlots {
    Variant* L;
    static DirectSlots of(const Frame& f) { return {f.locals}; }
    [[gnu::always_inline]] Variant& operator()(Reg r) const { return L[r].deref(); }
};
struct ValueSlots {
    Variant* L;
    static ValueSlots of(const Frame& f) { return {f.locals}; }
    [[gnu::always_inline]] Variant& operator()(Reg r) const { return L[r]; }
};
struct TableSlots {
    Variant* const* P;
    static TableSlots of(const Frame& f) { return {f.slotRefs}; }
    [[gnu::always_inline]] Variant& operator()(Reg r) const { return *P[r]; }
};

// The element of the array local ip->x holds at subscript `index`. The subscript is read before
// the array is looked at again (its default value may run code, so the statement's end looks
// for what it let go: `held`).
template <class Slots>
[[gnu::always_inline]] inline Variant& elementAt(const Slots& slot, const Ins* ip, const Variant& index, bool& held)
{
    held = true;
    const int32_t i = indexOf(index);
    const Variant& arr = slot(ip->x);
    if (!holdsArray(arr)) [[unlikely]]
        notAnArray(ip->node);
    return arr.arrayRef()->at1(i);
}

// The element of `arr` (the array local ip->x holds, just checked) at subscript `index`: an
// Integer or Long subscript runs nothing, any other is read as elementAt reads it.
template <class Slots>
[[gnu::always_inline]] inline Variant& elementIn(const Slots& slot, const Ins* ip, const Variant& arr, const Variant& index,
                                                 bool& held)
{
    if (isIntT(index.type())) [[likely]]
        return arr.arrayRef()->at1(int32_t(ival(index)));
    return elementAt(slot, ip, index, held);
}

// The element of `arr` at the value of local `k` plus `by`, where arr holds a one-dimensional
// array, k an Integer or Long and the element is there; else null (the tree's path, which reads
// the subscript again: it has no effect).
[[gnu::always_inline]] inline Variant* nearElement(const Variant& arr, const Variant& k, int32_t by)
{
    if (!holdsArray(arr) || !isIntT(k.type())) [[unlikely]]
        return nullptr;
    return arr.arrayRef()->find1(ival(k) + by);
}

// dst (an element) = v, a temporary given up: a number (no text, object, error or array) is
// copied and left in the temporary, which holds numbers or lets go of its value at the
// statement's end anyway; an element that holds no text, object or array is written over.
[[gnu::always_inline]] inline void takeNumber(Variant& dst, Variant& v, bool& held)
{
    if (v.type() < VT::String) [[likely]] {
        if (dst.type() >= VT::String) [[unlikely]] {
            held = true;  // the element's text, object or array goes
            dst = Variant();
        }
        new (&dst) Variant(v);
        return;
    }
    held = true;
    dst = std::move(v);
}

Variant applyOperator(CodeOp op, Frame& f, const Variant& x, const Variant& y)
{
    if (op >= CodeOp::AddM)
        op = CodeOp(uint8_t(op) - uint8_t(CodeOp::AddM) + uint8_t(CodeOp::Add));
    switch (op) {
    case CodeOp::Add: return AddNode::apply(f, x, y);
    case CodeOp::Sub: return SubNode::apply(f, x, y);
    case CodeOp::Mul: return MulNode::apply(f, x, y);
    case CodeOp::Div: return DivNode::apply(f, x, y);
    case CodeOp::IntDiv: return IntDivNode::apply(f, x, y);
    default: return ModNode::apply(f, x, y);
    }
}

// The tree's path of ElemBeside at ip: the operator after it runs here, on a copy of its left
// operand made before the element's tree runs (which may change the local).
[[gnu::noinline]] void operatorByTree(Frame& f, const Ins* ip, Variant* L)
{
    const Ins& op = ip[1];
    const Variant left = L[op.x].deref();
    const Variant right = ip->node->eval(f);
    Variant r = applyOperator(op.op, f, left, right);
    L[op.a].deref() = std::move(r);
}

// After an error in the statement of ip: its temporaries let go (as the tree's unwinding lets
// go of its values), then the next statement under On Error Resume Next, else null (the caller
// rethrows, the position noted).
[[gnu::noinline]] const Ins* afterError(const Code& c, Frame& f, const Ins* ip, const VbError& e)
{
    for (uint32_t i = 0; i < c.tempCount(); ++i)
        letGo(f.locals[c.temps()[i]]);
    const Code::Stmt& s = c.stmts()[ip->stmt];
    if (!stmtError(f, s.line(), s.col(), e))
        return nullptr;
    // The next statement's first instruction, or the end.
    const Ins* next = c.ins();
    while (next->op != CodeOp::Return && next->stmt <= ip->stmt)
        ++next;
    return next;
}

// The instructions from `from` on; `at` follows the one running, for the error handler. The
// handler is runCode's: in a function with one, the instruction pointer stayed in memory across
// the calls that may throw, and every read of an instruction's field reloaded it (a fifth of an
// arithmetic instruction's work).
template <class Slots>
[[gnu::noinline]] Flow runFrom(Code& c, Frame& f, CountedLoop* loop, const Ins* from, const Ins*& at)
{
    Variant* const L = f.locals;
    const Slots slot = Slots::of(f);
    const Variant* const K = c.consts();
    const Ins* const base = c.ins();
    const Reg* const T = c.temps();
    const Ins* ip = from;
    const Variant* E = nullptr;  // the element an ElemRef points at
    // A value temporary written, or a value let go, since the last statement's end (see
    // endOfStatement); set at the start for instances left waiting by what ran before.
    bool held = !f.eng->pendingTerminate.empty();
    // The Double an inner operator's short path just made, handed on to the next instruction
    // (hand_on): only jumps that name their label reach the labels that read it, so it stays in
    // a register (every computed jump may reach every label whose address is taken).
    double acc = 0;
    auto val = [slot, K, &E](Reg r) -> const Variant& {
        if (r >= 0)
            return slot(r);
        return r == kElementInPlace ? *E : K[~r];
    };
    static const void* const labels[] = {
        &&op_exec,  &&op_eval,     &&op_move,           &&op_let,     &&op_letmove,
        &&op_add,   &&op_sub,    &&op_mul,      &&op_div,            &&op_intdiv,  &&op_mod,
        &&op_addk,  &&op_subk,   &&op_mulk,     &&op_divk,           &&op_intdivk, &&op_modk,
        &&op_addi,  &&op_subi,   &&op_muli,     &&op_divi,           &&op_intdivi, &&op_modi,
        &&op_addd,  &&op_subd,   &&op_muld,     &&op_divd,
        &&op_add_m,  &&op_sub_m,  &&op_mul_m,  &&op_div_m,  &&op_intdiv_m,  &&op_mod_m,
        &&op_addk_m, &&op_subk_m, &&op_mulk_m, &&op_divk_m, &&op_intdivk_m, &&op_modk_m,
        &&op_addi_m, &&op_subi_m, &&op_muli_m, &&op_divi_m, &&op_intdivi_m, &&op_modi_m,
        &&op_addd_m, &&op_subd_m, &&op_muld_m, &&op_divd_m,
        &&op_eget,  &&op_egetc,  &&op_eref,     &&op_erefc,          &&op_evalref, &&op_ebeside, &&op_eset,
        &&op_esetc, &&op_echeck, &&op_egetn, &&op_erefn, &&op_esetn, &&op_store, &&op_call, &&op_calllet, &&op_callstmt,
        &&op_callproc, &&op_callproclet, &&op_callprocstmt,
        &&op_jump,  &&op_return,
    };
    static_assert(sizeof(labels) / sizeof(labels[0]) == size_t(CodeOp::Return) + 1);
// `at` names the instruction for the error handler: an instruction that may raise (or run script
// code) sets it first (KOVA_AT); the short paths of arithmetic and of near elements raise
// nothing and leave it (a store a dispatch, its third of the operators' own work aside).
#define KOVA_DISPATCH()               \
    do {                              \
        goto* labels[size_t(ip->op)]; \
    } while (0)
#define KOVA_AT() (at = ip)
#define KOVA_NEXT()      \
    do {                 \
        ++ip;            \
        KOVA_DISPATCH(); \
    } while (0)
// The next instruction after one that may end its statement.
// A statement's end has work only when something was held (see endOfStatement): the flag, in a
// register, is tested before the instruction's byte is read.
// The statement's end itself is one piece of code for all (statement_end): each instruction's
// own copy of it merged back into its dispatch with two instructions more.
#define KOVA_NEXT_END()                    \
    do {                                   \
        if (held) [[unlikely]]             \
            goto statement_end;            \
        ++ip;                              \
        KOVA_DISPATCH();                   \
    } while (0)
// An operator's general case: a subscript's arithmetic leaves for the element's tree path, any
// other takes the general rules, whose value the slot takes after them.
#define KOVA_ARITH_GENERAL(Node, x, y)                            \
    do {                                                          \
        if (ip->bail) {                                           \
            ip = base + ip->bail;                                 \
            KOVA_DISPATCH();                                      \
        }                                                         \
        held = true;                                              \
        KOVA_AT();                                                \
        Variant r = generalRules<Node>(f, ip, x, y);              \
        slot(ip->a) = std::move(r);                               \
    } while (0)
// The short path in place over a number (or nothing); the general rules return a value the slot
// takes after them, which may let go of an object. The right operand is a register's value, a
// constant's or an Integer the instruction holds.
#define KOVA_ARITH(Node, Kind, left, right, next)                                \
    {                                                                            \
        const Variant& x = left;                                                 \
        const auto& y = right;                                                   \
        Variant& d = slot(ip->a);                                                \
        if (d.type() >= VT::String || !quickArith<Kind>(x, y, d)) [[unlikely]] { \
            KOVA_ARITH_GENERAL(Node, x, asVariant(y));                           \
        }                                                                        \
        next();                                                                  \
    }
// After a call whose value went to a variable or was dropped: a call of a procedure ran what its
// body left waiting, but the value it replaced or dropped, or a tree's path, may leave an instance
// waiting too (a test of the list, not the statement's whole end: most calls leave none).
#define KOVA_AFTER_CALL()                                  \
    do {                                                   \
        if (!f.eng->pendingTerminate.empty()) [[unlikely]] \
            held = true;                                   \
    } while (0)
// + - * / with a Double constant on the right.
#define KOVA_ARITH_DOUBLE(label, Node, Kind, left, next)                                               \
    label : {                                                                                          \
        const Variant& x = left;                                                                       \
        Variant& d = slot(ip->a);                                                                      \
        double v;                                                                                      \
        if (d.type() >= VT::String || !quickDouble<Kind>(x, K[ip->y].doubleValue(), d, v)) [[unlikely]] { \
            KOVA_ARITH_GENERAL(Node, x, K[ip->y]);                                                     \
        }                                                                                              \
        next();                                                                                        \
    }
// An operator's three forms, and their forms inside a statement of a left operand in a register
// (see CodeOp::AddM).
// An operator inside its statement: a Double its short path made goes on in a register to the
// next instruction (which reads it there when it is an operator whose left operand it is: the
// value's round trip through the slot was on the critical path of every chain of operators,
// `x * 0.999999 + 0.125` as much as Lua's).
#define KOVA_HAND_ON(v) \
    do {                \
        acc = v;        \
        ++ip;           \
        goto hand_on;   \
    } while (0)
#define KOVA_ARITH_INNER(Node, Kind, left, right)                                  \
    {                                                                              \
        const Variant& x = left;                                                   \
        const auto& y = right;                                                     \
        Variant& d = slot(ip->a);                                                  \
        double v;                                                                  \
        const Made m = d.type() >= VT::String ? Made::Nothing : quickArithMade<Kind>(x, y, d, v); \
        if (m == Made::Nothing) [[unlikely]] {                                     \
            KOVA_ARITH_GENERAL(Node, x, asVariant(y));                             \
            KOVA_NEXT();                                                           \
        }                                                                          \
        if (m == Made::Double)                                                     \
            KOVA_HAND_ON(v);                                                       \
        KOVA_NEXT();                                                               \
    }
#define KOVA_ARITH_DOUBLE_INNER(label, Node, Kind)                                                        \
    label : {                                                                                             \
        const Variant& x = slot(ip->x);                                                                   \
        Variant& d = slot(ip->a);                                                                         \
        double v;                                                                                         \
        if (d.type() >= VT::String || !quickDouble<Kind>(x, K[ip->y].doubleValue(), d, v)) [[unlikely]] { \
            KOVA_ARITH_GENERAL(Node, x, K[ip->y]);                                                        \
            KOVA_NEXT();                                                                                  \
        }                                                                                                 \
        KOVA_HAND_ON(v);                                                                                  \
    }
// The operator at ip with the value handed on as its left operand (the register the previous
// instruction made): quickArith's short path for a Double on the left, the left operand's type
// known; anything else runs the instruction as it stands (the slot holds the same value).
#define KOVA_HANDED(label, name, Kind, right, next)                            \
    label : {                                                                  \
        if (ip->x != ip[-1].a) [[unlikely]]                                    \
            goto op_##name;                                                    \
        Variant& d = slot(ip->a);                                              \
        double v;                                                              \
        if (d.type() >= VT::String || !handedArith<Kind>(acc, right, v)) [[unlikely]] \
            goto op_##name;                                                    \
        new (&d) Variant(v);                                                   \
        next;                                                                  \
    }
#define KOVA_HANDED_FORMS(name, Kind)                                                                  \
    KOVA_HANDED(handed_##name, name, Kind, val(ip->y), KOVA_NEXT_END())                                \
    KOVA_HANDED(handed_##name##k, name##k, Kind, K[ip->y], KOVA_NEXT_END())                            \
    KOVA_HANDED(handed_##name##i, name##i, Kind, IntegerConstant{ip->y}, KOVA_NEXT_END())              \
    KOVA_HANDED(handed_##name##d, name##d, Kind, K[ip->y].doubleValue(), KOVA_NEXT_END())              \
    KOVA_HANDED(handed_##name##_m, name##_m, Kind, val(ip->y), KOVA_HAND_ON(v))                        \
    KOVA_HANDED(handed_##name##k_m, name##k_m, Kind, K[ip->y], KOVA_HAND_ON(v))                        \
    KOVA_HANDED(handed_##name##i_m, name##i_m, Kind, IntegerConstant{ip->y}, KOVA_HAND_ON(v))          \
    KOVA_HANDED(handed_##name##d_m, name##d_m, Kind, K[ip->y].doubleValue(), KOVA_HAND_ON(v))
#define KOVA_HANDED_CASES(Name, name)                 \
    case CodeOp::Name: goto handed_##name;            \
    case CodeOp::Name##K: goto handed_##name##k;      \
    case CodeOp::Name##I: goto handed_##name##i;      \
    case CodeOp::Name##D: goto handed_##name##d;      \
    case CodeOp::Name##M: goto handed_##name##_m;     \
    case CodeOp::Name##KM: goto handed_##name##k_m;   \
    case CodeOp::Name##IM: goto handed_##name##i_m;   \
    case CodeOp::Name##DM: goto handed_##name##d_m;
#define KOVA_ARITH_FORMS(name, Node, Kind)                                                   \
    op_##name : KOVA_ARITH(Node, Kind, val(ip->x), val(ip->y), KOVA_NEXT_END)                \
    op_##name##k : KOVA_ARITH(Node, Kind, val(ip->x), K[ip->y], KOVA_NEXT_END)               \
    op_##name##i : KOVA_ARITH(Node, Kind, val(ip->x), IntegerConstant{ip->y}, KOVA_NEXT_END) \
    op_##name##_m : KOVA_ARITH_INNER(Node, Kind, slot(ip->x), val(ip->y))                    \
    op_##name##k_m : KOVA_ARITH_INNER(Node, Kind, slot(ip->x), K[ip->y])                     \
    op_##name##i_m : KOVA_ARITH_INNER(Node, Kind, slot(ip->x), IntegerConstant{ip->y})
#define KOVA_ARITH_DOUBLE_FORMS(name, Node, Kind)                          \
    KOVA_ARITH_DOUBLE(op_##name##d, Node, Kind, val(ip->x), KOVA_NEXT_END) \
    KOVA_ARITH_DOUBLE_INNER(op_##name##d_m, Node, Kind)
    KOVA_DISPATCH();
    {
        op_exec: {
            KOVA_AT();
            const Flow fl = ip->tree->exec(f);
            if (fl != Flow::Normal)
                return fl;
            if (!f.eng->pendingTerminate.empty()) [[unlikely]]
                f.eng->runPendingTerminates();
            KOVA_NEXT();
        }
        op_eval:
            KOVA_AT();
            L[ip->a] = ip->node->eval(f);
            held = true;
            KOVA_NEXT();
        op_move:
            KOVA_AT();
            L[ip->a] = val(ip->x);
            held = true;
            KOVA_NEXT();
        // The value is a temporary of the statement: a named one would be alive at the
        // dispatch's jump, which leaves its scope without its destructor (clang refuses it).
        op_let:
            KOVA_AT();
            slot(ip->a) = letValue(Variant(val(ip->x)));
            held = true;
            KOVA_NEXT_END();
        op_letmove:
            KOVA_AT();
            slot(ip->a) = letValue(Variant(std::move(L[ip->x])));
            held = true;
            KOVA_NEXT_END();
        KOVA_ARITH_FORMS(add, AddNode, Arith::Add)
        KOVA_ARITH_FORMS(sub, SubNode, Arith::Sub)
        KOVA_ARITH_FORMS(mul, MulNode, Arith::Mul)
        KOVA_ARITH_FORMS(div, DivNode, Arith::Div)
        KOVA_ARITH_FORMS(intdiv, IntDivNode, Arith::IntDiv)
        KOVA_ARITH_FORMS(mod, ModNode, Arith::Mod)
        KOVA_ARITH_DOUBLE_FORMS(add, AddNode, Arith::Add)
        KOVA_ARITH_DOUBLE_FORMS(sub, SubNode, Arith::Sub)
        KOVA_ARITH_DOUBLE_FORMS(mul, MulNode, Arith::Mul)
        KOVA_ARITH_DOUBLE_FORMS(div, DivNode, Arith::Div)
        // A Double handed on (KOVA_HAND_ON): to the operators that can read it, the rest as
        // they stand.
        hand_on:
            switch (ip->op) {
                KOVA_HANDED_CASES(Add, add)
                KOVA_HANDED_CASES(Sub, sub)
                KOVA_HANDED_CASES(Mul, mul)
                KOVA_HANDED_CASES(Div, div)
            default: KOVA_DISPATCH();
            }
        KOVA_HANDED_FORMS(add, Arith::Add)
        KOVA_HANDED_FORMS(sub, Arith::Sub)
        KOVA_HANDED_FORMS(mul, Arith::Mul)
        KOVA_HANDED_FORMS(div, Arith::Div)
        op_eget: {
            KOVA_AT();
            held = true;
            const Variant& arr = slot(ip->x);
            if (!holdsArray(arr)) [[unlikely]] {
                L[ip->a] = ip->node->eval(f);
                KOVA_NEXT();
            }
            L[ip->a] = elementIn(slot, ip, arr, val(ip->y), held);
            KOVA_NEXT();
        }
        op_egetc:
            KOVA_AT();
            held = true;
            L[ip->a] = elementAt(slot, ip, val(ip->y), held);
            KOVA_NEXT();
        op_eref: {
            KOVA_AT();
            const Variant& arr = slot(ip->x);
            if (!holdsArray(arr)) [[unlikely]] {
                L[ip->a] = ip->node->eval(f);
                held = true;
                E = &L[ip->a];
                KOVA_NEXT();
            }
            E = &elementIn(slot, ip, arr, val(ip->y), held);
            KOVA_NEXT();
        }
        op_erefc:
            KOVA_AT();
            E = &elementAt(slot, ip, val(ip->y), held);
            KOVA_NEXT();
        op_evalref:
            KOVA_AT();
            L[ip->a] = ip->node->eval(f);
            held = true;
            E = &L[ip->a];
            KOVA_NEXT();
        // Only an object's default value among the subscripts runs code.
        op_ebeside: {
            KOVA_AT();
            const Variant& arr = slot(ip->x);
            const Variant& index = val(ip->y);
            if (!holdsArray(arr) || index.type() == VT::Object) [[unlikely]] {
                operatorByTree(f, ip, L);
                held = true;
                ++ip;
                KOVA_NEXT_END();
            }
            E = &arr.arrayRef()->at1(indexOf(index));
        }
            KOVA_NEXT();
        op_eset: {
            KOVA_AT();
            Variant& arr = slot(ip->a);
            if (!holdsArray(arr)) [[unlikely]] {
                ip->node->assign(f, std::move(L[ip->y]), false);
                held = true;
                KOVA_NEXT_END();
            }
            const Variant& index = val(ip->x);
            // An Integer or Long subscript runs nothing: the array just looked at is still there.
            if (!isIntT(index.type())) [[unlikely]]
                goto op_esetc;
            takeNumber(writableArray(arr).at1(int32_t(ival(index))), L[ip->y], held);
            KOVA_NEXT_END();
        }
        op_esetc: {
            KOVA_AT();
            held = true;  // an object's default value as the subscript may run anything
            const int32_t i = indexOf(val(ip->x));
            Variant& arr = slot(ip->a);
            if (!holdsArray(arr)) [[unlikely]]
                notAnArray(ip->node);
            takeNumber(writableArray(arr).at1(i), L[ip->y], held);
            KOVA_NEXT_END();
        }
        op_echeck:
            if (!holdsArray(slot(ip->x))) [[unlikely]] {
                ip = base + ip->y;
                KOVA_DISPATCH();
            }
            KOVA_NEXT();
        op_egetn: {
            const Variant* e = nearElement(slot(ip->x), slot(ip->y), ip->near.by);
            if (!e) [[unlikely]] {
                ip = base + ip->near.cold;
                KOVA_DISPATCH();
            }
            held = true;
            L[ip->a] = *e;
            KOVA_NEXT();
        }
        op_erefn: {
            const Variant* e = nearElement(slot(ip->x), slot(ip->y), ip->near.by);
            if (!e) [[unlikely]] {
                ip = base + ip->near.cold;
                KOVA_DISPATCH();
            }
            E = e;
            KOVA_NEXT();
        }
        // The array may be copied for writing before its element is found missing: the copy is
        // the same array to the script.
        op_esetn: {
            KOVA_AT();
            Variant& arr = slot(ip->a);
            const Variant& k = slot(ip->x);
            Variant* e = nullptr;
            if (holdsArray(arr) && isIntT(k.type())) [[likely]]
                e = writableArray(arr).find1(ival(k) + ip->near.by);
            if (!e) [[unlikely]] {
                ip = base + ip->near.cold;
                KOVA_DISPATCH();
            }
            takeNumber(*e, L[ip->y], held);
            KOVA_NEXT_END();
        }
        op_store:
            KOVA_AT();
            ip->node->assign(f, std::move(L[ip->x]), false);
            held = true;
            KOVA_NEXT_END();
        // The call's value is made in one place and moved into the slot (a temporary of the
        // assignment and one of letValue's had each a test of their own at their end).
        op_call: {
            KOVA_AT();
            Variant v = callGlobal(f, ip->node);
            takeValue(L[ip->a], v);
            held = true;
        }
            KOVA_NEXT();
        op_calllet: {
            KOVA_AT();
            Variant v = callGlobal(f, ip->node);
            if (v.type() == VT::Object) [[unlikely]]
                v = defaultValue(v);
            takeValue(slot(ip->a), v);
        }
            KOVA_AFTER_CALL();
            KOVA_NEXT_END();
        op_callstmt:
            KOVA_AT();
            callGlobal(f, ip->node);
            KOVA_AFTER_CALL();
            KOVA_NEXT_END();
        op_callproc: {
            KOVA_AT();
            if (Variant* r = callWithRegistersInPlace(f, ip)) [[likely]] {
                takeCallValue<false>(f, L[ip->a], *r);
            } else {
                Variant v = callGlobal(f, ip->node);
                takeValue(L[ip->a], v);
            }
            held = true;
        }
            KOVA_NEXT();
        op_callproclet: {
            KOVA_AT();
            if (Variant* r = callWithRegistersInPlace(f, ip)) [[likely]] {
                if (takeCallValue<true>(f, slot(ip->a), *r)) [[likely]]
                    KOVA_NEXT_END();
            } else {
                Variant v = callGlobal(f, ip->node);
                if (v.type() == VT::Object) [[unlikely]]
                    v = defaultValue(v);
                takeValue(slot(ip->a), v);
            }
        }
            KOVA_AFTER_CALL();
            KOVA_NEXT_END();
        op_callprocstmt:
            KOVA_AT();
            if (Variant* r = callWithRegistersInPlace(f, ip)) [[likely]] {
                // A Sub's slot 0 holds nothing; a Function's value is let go after the waiting
                // Class_Terminate calls, as a call's value is.
                if (holdsShared(*r) || !f.eng->pendingTerminate.empty()) [[unlikely]] {
                    Variant v(std::move(*r));
                    if (!f.eng->pendingTerminate.empty())
                        f.eng->runPendingTerminates();
                } else {
                    new (r) Variant();
                    KOVA_NEXT_END();
                }
            } else {
                callGlobal(f, ip->node);
            }
            KOVA_AFTER_CALL();
            KOVA_NEXT_END();
        op_jump:
            ip = base + ip->y;
            KOVA_DISPATCH();
        op_return:
            KOVA_AT();
            if (loop) {
                f.eng->tick();
                const CountedLoop::Next next = loop->advance();
                if (next == CountedLoop::Next::Turn) {
                    ip = base;
                    KOVA_DISPATCH();
                }
                loop->next = next;
            }
            return Flow::Normal;
        // Something was held (see endOfStatement): at the statement's last instruction its
        // temporaries let go and the instances it left waiting terminate.
        statement_end:
            if (ip->release != kNoEnd) {
                KOVA_AT();
                endOfStatement(T, f, L, ip->release, held);
            }
            ++ip;
            KOVA_DISPATCH();
    }
#undef KOVA_AT
#undef KOVA_AFTER_CALL
#undef KOVA_ARITH_DOUBLE_FORMS
#undef KOVA_ARITH_GENERAL
#undef KOVA_ARITH_DOUBLE
#undef KOVA_ARITH_FORMS
#undef KOVA_ARITH_INNER
#undef KOVA_ARITH_DOUBLE_INNER
#undef KOVA_HAND_ON
#undef KOVA_HANDED
#undef KOVA_HANDED_FORMS
#undef KOVA_HANDED_CASES
#undef KOVA_ARITH
#undef KOVA_NEXT_END
#undef KOVA_NEXT
#undef KOVA_DISPATCH
}

}  // namespace

Flow runCode(Code& c, Frame& f, CountedLoop* loop)
{
    ++f.eng->codeRuns;
    const Ins* from = c.ins();
    const Ins* at = from;
    for (;;) {
        try {
            if (f.slotRefs)
                return runFrom<TableSlots>(c, f, loop, from, at);
            if (c.slots() == CodeSlots::Values)
                return runFrom<ValueSlots>(c, f, loop, from, at);
            return runFrom<DirectSlots>(c, f, loop, from, at);
        } catch (const VbError& e) {
            from = afterError(c, f, at, e);
            if (!from)
                throw;
        } catch (const std::bad_alloc&) {
            const VbError e(vberr::OutOfMemory);
            from = afterError(c, f, at, e);
            if (!from)
                throw e;
        }
    }
}

}  // namespace kova::vbs::detail
