// Turns a syntax tree into run nodes: every name is resolved here, once.
#include "Ast.h"
#include "Code.h"
#include "Engine.h"
#include "Errors.h"
#include "Lexer.h"
#include "Nodes.h"

#include <QSet>

#include <algorithm>

#include <typeinfo>

namespace kova::vbs::detail {

namespace {

struct Library {
    TextMap<const BuiltinDef*> fns;
    TextMap<Variant> consts;
};

const Library& library()
{
    static const Library lib = [] {
        Library l;
        for (const BuiltinDef& d : builtinFunctions())
            l.fns.insert_or_assign(foldName(QString::fromLatin1(d.name)), &d);
        for (const ConstantDef& c : builtinConstants())
            l.consts.insert_or_assign(foldName(QString::fromLatin1(c.name)), c.value);
        return l;
    }();
    return lib;
}

enum class Special { None, Eval, Execute, ExecuteGlobal, GetRef, Err, Randomize };

Special specialOf(const QString& key)
{
    if (key == QLatin1String("eval")) return Special::Eval;
    if (key == QLatin1String("execute")) return Special::Execute;
    if (key == QLatin1String("executeglobal")) return Special::ExecuteGlobal;
    if (key == QLatin1String("getref")) return Special::GetRef;
    if (key == QLatin1String("err")) return Special::Err;
    if (key == QLatin1String("randomize")) return Special::Randomize;
    return Special::None;
}

template <class T>
std::unique_ptr<T> at(std::unique_ptr<T> n, int line, int col)
{
    n->line = line;
    n->col = col;
    return n;
}

class Compiler {
public:
    Compiler(Engine& e, Unit& u, bool explicit_, TextFrom from, bool globalSlots)
        : eng_(e), u_(u), explicit_(explicit_), from_(from), globalSlotsOn_(globalSlots)
    {
    }

    void setDynScope(const Frame* f)
    {
        if (f && f->proc) {
            dynProc_ = f->proc;
            dynCls_ = f->proc->cls;
        }
    }

    void compileProgram(Program& p)
    {
        dropRedefinedProcs(p.procs);
        // Names this text defines at its top: known as defined while compiling its procedures.
        for (const ProcDecl& pd : p.procs)
            declareUnitName(pd.key, pd.line, pd.col);
        for (const ClassDecl& cd : p.classes)
            declareUnitName(cd.key, cd.line, cd.col);
        collectTopDecls(p.top);

        for (ClassDecl& cd : p.classes)
            compileClass(cd);
        for (ProcDecl& pd : p.procs) {
            auto proc = std::make_unique<Proc>();
            compileProc(*proc, pd, nullptr);
            u_.procDefs.push_back({eng_.global(pd.key, pd.name), proc.get()});
            u_.procs.push_back(std::move(proc));
        }
        sc_ = Scope();
        sc_.nslots = &u_.ntemps;
        if (p.expr) {
            u_.expr = expr(*p.expr);
            return;
        }
        compileBlock(p.top, u_.top);
    }

private:
    struct Scope {
        Proc* proc = nullptr;
        ClassDef* cls = nullptr;
        QString procKey;
        bool hasResult = false;
        QHash<QString, int> locals;
        QHash<QString, Variant> consts;
        QSet<QString> assigned;
        QHash<QString, int> dynSlots;
        int* nslots = nullptr;
        std::vector<int> withSlots;
        int loops = 0;
        // Slots of the register code's temporaries (value and number ones), shared by its blocks.
        std::vector<int> temps, numberTemps;
    };

    Engine& eng_;
    Unit& u_;
    bool explicit_;
    TextFrom from_;
    bool globalSlotsOn_;
    Scope sc_;
    const Proc* dynProc_ = nullptr;
    ClassDef* dynCls_ = nullptr;
    QSet<QString> unitNames_;     // procedures, classes, variables and constants of this text's top
    QHash<QString, Variant> unitConsts_;
    QSet<QString> extraNames_;  // Dim of an Execute text inside a procedure
    QHash<QString, DimAgain> declaredBefore_;  // array Dims of variables an earlier text made
    QSet<QString> unitDims_;        // variables this text's top declares
    QHash<Global*, int> globalSlots_;  // script variables of loop bodies outside procedures: their slots
    int depth_ = 0;

    [[noreturn]] void fail(int num, int line, int col) { throw CompileError{num, line, col}; }

    // A procedure defined again in one text: the last definition wins.
    static void dropRedefinedProcs(std::vector<ProcDecl>& procs)
    {
        QSet<QString> seen;
        std::vector<ProcDecl> kept;
        for (auto it = procs.rbegin(); it != procs.rend(); ++it) {
            if (seen.contains(it->key))
                continue;
            seen.insert(it->key);
            kept.push_back(std::move(*it));
        }
        std::reverse(kept.begin(), kept.end());
        procs = std::move(kept);
    }

    void declareUnitName(const QString& key, int line, int col)
    {
        if (unitNames_.contains(key))
            fail(cerr::NameRedefined, line, col);
        unitNames_.insert(key);
    }

    // A constant over a constant or a variable of earlier code is a redefinition (a Dim over a
    // constant makes it a variable).
    void refuseGlobalConst(const QString& key, int line, int col)
    {
        if (const Global* g = eng_.findGlobal(key); g && (g->kind == GKind::Const || g->kind == GKind::Variable))
            fail(cerr::NameRedefined, line, col);
    }

    // Top-level Dim and Const of the text (inside any block), hoisted as in the language.
    void collectTopDecls(const Body& b)
    {
        for (const StmtPtr& s : b) {
            switch (s->k) {
            case SK::Dim:
                for (const DimItem& d : s->dims) {
                    if (dynProc_ && dynProc_->slotNames.contains(d.key)) {
                        // A name of the procedure's own code: the call now declares it (its
                        // value stays in the procedure's slot; Option Explicit lets it pass).
                        u_.extraDims.push_back(d.key);
                        continue;
                    }
                    declareUnitName(d.key, d.line, d.col);
                    if (dynProc_) {
                        // Dim in a text Execute runs inside a procedure: a local of that call.
                        extraNames_.insert(d.key);
                        u_.extraDims.push_back(d.key);
                        continue;
                    }
                    const Global* g = eng_.findGlobal(d.key);
                    // The host's own code keeps a constant's name (its declarations report the
                    // clash); an ExecuteGlobal text's Dim makes the constant a variable.
                    if (g && g->kind == GKind::Const && from_ == TextFrom::Host)
                        fail(cerr::NameRedefined, d.line, d.col);
                    // An Execute or ExecuteGlobal text may not make a declared variable an array;
                    // the host's own texts keep the older rule the models were written against.
                    if (g && g->kind == GKind::Variable && d.isArray)
                        declaredBefore_.insert(d.key, g->declared && from_ == TextFrom::Script ? DimAgain::Always
                                                                                               : DimAgain::IfArray);
                    unitDims_.insert(d.key);
                    u_.dims.push_back(eng_.global(d.key, d.name));
                }
                break;
            case SK::Const:
                for (const DimItem& d : s->dims) {
                    declareUnitName(d.key, d.line, d.col);
                    if (!dynProc_)
                        refuseGlobalConst(d.key, d.line, d.col);
                    Variant v = constValue(*d.bounds[0]);
                    unitConsts_.insert(d.key, v);
                    u_.consts.push_back({eng_.global(d.key, d.name), v});
                }
                break;
            default:
                break;
            }
            forChildBodies(*s, [&](const Body& c) { collectTopDecls(c); });
        }
    }

    template <class F>
    static void forChildBodies(const Stmt& s, F&& fn)
    {
        for (const Body& b : s.blocks)
            fn(b);
        fn(s.body);
        fn(s.elseBody);
        for (const CaseClause& c : s.cases)
            fn(c.body);
    }

    Variant constValue(const Expr& e)
    {
        EPtr n = expr(e);
        LitNode* lit = asLiteral(n.get());
        if (!lit)
            fail(cerr::ExpectedLiteral, e.line, e.col);
        return lit->v;
    }

    // ---------------------------------------------------------------- classes and procedures

    void compileClass(ClassDecl& cd)
    {
        auto cls = std::make_unique<ClassDef>();
        cls->name = cd.name;
        auto addMember = [&](const QString& key, const QString& name) -> ClassMember& {
            auto it = cls->memberIndex.constFind(key);
            if (it != cls->memberIndex.constEnd())
                return cls->members[size_t(it.value())];
            cls->memberIndex.insert(key, int(cls->members.size()));
            cls->members.push_back(ClassMember());
            cls->members.back().name = name;
            return cls->members.back();
        };
        Scope saved = std::move(sc_);
        sc_ = Scope();
        int dummy = 0;
        sc_.nslots = &dummy;
        for (DimItem& d : cd.fields) {
            if (cls->memberIndex.contains(d.key))
                fail(cerr::NameRedefined, d.line, d.col);
            ClassMember& m = addMember(d.key, d.name);
            m.field = int(cls->fieldNames.size());
            m.isPublic = d.isPublic;
            cls->fieldNames.push_back(d.name);
            cls->fieldIsArray.push_back(d.isArray);
            std::vector<EPtr> bounds;
            for (const ExprPtr& b : d.bounds)
                bounds.push_back(expr(*b));
            cls->fieldBounds.push_back(std::move(bounds));
        }
        sc_ = std::move(saved);
        // Signatures first, so bodies can call each other by plain name.
        std::vector<Proc*> procs;
        for (ProcDecl& pd : cd.procs) {
            auto proc = std::make_unique<Proc>();
            Proc* p = proc.get();
            cls->procs.push_back(std::move(proc));
            procs.push_back(p);
            const bool exists = cls->memberIndex.contains(pd.key);
            ClassMember& m = addMember(pd.key, pd.name);
            if (exists && m.field >= 0)
                fail(cerr::NameRedefined, pd.line, pd.col);
            m.isPublic = pd.isPublic;
            // A later definition of the name replaces what it cannot stand beside: a method
            // replaces the property procedures and the other way round.
            switch (pd.kind) {
            case PGet: m.get = p; m.method = nullptr; break;
            case PLet: m.let = p; m.method = nullptr; break;
            case PSet: m.set = p; m.method = nullptr; break;
            default: m.method = p; m.get = m.let = m.set = nullptr; break;
            }
            if (pd.isDefault) {
                if (cls->defaultMember >= 0 && cls->defaultMember != cls->memberIndex.value(pd.key))
                    fail(cerr::MultipleDefault, pd.line, pd.col);
                cls->defaultMember = cls->memberIndex.value(pd.key);
            }
            if (pd.kind == PSub && (pd.key == QLatin1String("class_initialize") || pd.key == QLatin1String("class_terminate"))) {
                if (!pd.params.empty())
                    fail(cerr::InitTermArgs, pd.line, pd.col);
                if (pd.key == QLatin1String("class_initialize"))
                    cls->init = p;
                else
                    cls->term = p;
            }
        }
        for (size_t i = 0; i < cd.procs.size(); ++i)
            compileProc(*procs[i], cd.procs[i], cls.get());
        u_.classDefs.push_back({eng_.global(cd.key, cd.name), cls.get()});
        u_.classes.push_back(std::move(cls));
    }

    void compileProc(Proc& p, ProcDecl& pd, ClassDef* cls)
    {
        Scope saved = std::move(sc_);
        sc_ = Scope();
        p.name = pd.name;
        p.kind = pd.kind == PSub ? RSub : pd.kind == PFunction ? RFunction : pd.kind == PGet ? RGet : pd.kind == PLet ? RLet : RSet;
        p.cls = cls;
        p.isPublic = pd.isPublic;
        p.src = u_.src;
        p.nparams = int(pd.params.size());
        p.nslots = 1 + p.nparams;
        p.byVal.reserve(pd.params.size());
        sc_.proc = &p;
        sc_.cls = cls;
        sc_.procKey = pd.key;
        sc_.hasResult = pd.kind == PFunction || pd.kind == PGet;
        sc_.nslots = &p.nslots;
        for (size_t i = 0; i < pd.params.size(); ++i) {
            const ParamDecl& pa = pd.params[i];
            if (sc_.locals.contains(pa.key))
                fail(cerr::NameRedefined, pd.line, pd.col);
            sc_.locals.insert(pa.key, int(i) + 1);
            p.byVal.push_back(uint8_t(pa.byVal));
        }
        prescan(pd.body);
        compileBlock(pd.body, p.body);
        p.slotNames = sc_.locals;
        for (auto it = sc_.dynSlots.constBegin(); it != sc_.dynSlots.constEnd(); ++it)
            p.slotNames.insert(it.key(), it.value());
        if (sc_.hasResult)
            p.slotNames.insert(pd.key, 0);
        p.consts = sc_.consts;
        sc_ = std::move(saved);
    }

    // Locals of a procedure (Dim anywhere in it), its constants, and the names it assigns.
    void prescan(const Body& b)
    {
        for (const StmtPtr& s : b) {
            switch (s->k) {
            case SK::Dim:
                for (const DimItem& d : s->dims) {
                    if (sc_.locals.contains(d.key) || sc_.consts.contains(d.key)
                        || (sc_.hasResult && d.key == sc_.procKey))
                        fail(cerr::NameRedefined, d.line, d.col);
                    sc_.locals.insert(d.key, (*sc_.nslots)++);
                }
                break;
            case SK::Const:
                for (const DimItem& d : s->dims) {
                    if (sc_.locals.contains(d.key) || sc_.consts.contains(d.key))
                        fail(cerr::NameRedefined, d.line, d.col);
                    sc_.consts.insert(d.key, constValue(*d.bounds[0]));
                }
                break;
            case SK::ReDim:
                for (const DimItem& d : s->dims)
                    sc_.assigned.insert(d.key);
                break;
            case SK::Erase:
                for (const ExprPtr& t : s->targets) {
                    if (t->k == EK::Name)
                        sc_.assigned.insert(t->key);
                }
                break;
            case SK::Assign:
            case SK::Set:
            case SK::For:
            case SK::ForEach:
                if (s->a && s->a->k == EK::Name)
                    sc_.assigned.insert(s->a->key);
                break;
            default:
                break;
            }
            forChildBodies(*s, [&](const Body& c) { prescan(c); });
        }
    }

    // ---------------------------------------------------------------- names

    enum class RK { Local, OuterLocal, Const, MeField, MeMember, Global, Dyn, Extra };
    struct Resolved {
        RK k;
        int slot = 0;
        Variant value;
        Global* g = nullptr;
    };

    int memberOf(ClassDef* cls, const QString& key) const
    {
        if (!cls)
            return -1;
        return cls->memberIndex.value(key, -1);
    }

    // A name as written that a run node keeps: the global's own text where it is written alike
    // (as the global made from this very name is), else a copy of it.
    static QString keptName(const Global* g, QStringView written)
    {
        return g && g->name == written ? g->name : written.toString();
    }

    Resolved resolve(const QString& key, QStringView name, bool forCall)
    {
        Resolved r;
        if (sc_.proc) {
            if (sc_.hasResult && key == sc_.procKey && !forCall) {
                r.k = RK::Local;
                r.slot = 0;
                return r;
            }
            auto it = sc_.locals.constFind(key);
            if (it != sc_.locals.constEnd()) {
                r.k = RK::Local;
                r.slot = it.value();
                return r;
            }
            auto ci = sc_.consts.constFind(key);
            if (ci != sc_.consts.constEnd()) {
                r.k = RK::Const;
                r.value = ci.value();
                return r;
            }
            const int m = memberOf(sc_.cls, key);
            if (m >= 0) {
                const ClassMember& cm = sc_.cls->members[size_t(m)];
                r.k = cm.field >= 0 ? RK::MeField : RK::MeMember;
                r.slot = cm.field >= 0 ? cm.field : m;
                return r;
            }
        } else if (dynProc_) {
            auto it = dynProc_->slotNames.constFind(key);
            if (it != dynProc_->slotNames.constEnd()) {
                r.k = RK::OuterLocal;
                r.slot = it.value();
                return r;
            }
            auto ci = dynProc_->consts.constFind(key);
            if (ci != dynProc_->consts.constEnd()) {
                r.k = RK::Const;
                r.value = ci.value();
                return r;
            }
            const int m = memberOf(dynCls_, key);
            if (m >= 0) {
                const ClassMember& cm = dynCls_->members[size_t(m)];
                r.k = cm.field >= 0 ? RK::MeField : RK::MeMember;
                r.slot = cm.field >= 0 ? cm.field : m;
                return r;
            }
            if (extraNames_.contains(key)) {
                r.k = RK::Extra;
                r.g = eng_.global(key, name);
                return r;
            }
        }
        auto uc = unitConsts_.constFind(key);
        if (uc != unitConsts_.constEnd()) {
            r.k = RK::Const;
            r.value = uc.value();
            return r;
        }
        Global* g = eng_.global(key, name);
        // A constant of earlier code, unless this text declares the name again (Dim).
        if (g->kind == GKind::Const && !unitNames_.contains(key)) {
            r.k = RK::Const;
            r.value = g->value;
            return r;
        }
        r.g = g;
        if (sc_.proc && g->kind == GKind::Undefined && !unitNames_.contains(key) && sc_.assigned.contains(key)) {
            r.k = RK::Dyn;
            auto di = sc_.dynSlots.constFind(key);
            if (di == sc_.dynSlots.constEnd())
                di = sc_.dynSlots.insert(key, (*sc_.nslots)++);
            r.slot = di.value();
            return r;
        }
        // A name an Execute text inside a procedure assigns without a global of that name: a
        // new local of the procedure call (found again by the next Execute in that call).
        if (dynProc_ && !sc_.proc && !forCall && g->kind == GKind::Undefined && !unitNames_.contains(key)) {
            r.k = RK::Extra;
            return r;
        }
        if (const int slot = globalSlot(g, key); slot >= 0) {
            r.k = RK::Local;
            r.slot = slot;
            return r;
        }
        r.k = RK::Global;
        return r;
    }

    // A script variable in a loop body outside procedures is a slot of the text's frame that
    // refers to the global's value (Unit::globalSlots): the body runs as register code, and
    // Execute, the host and the rest of the text still find the variable by its name. Only a
    // variable this text declares or an earlier one did; -1 for any other name.
    int globalSlot(Global* g, const QString& key)
    {
        if (sc_.proc || dynProc_ || sc_.loops == 0 || !globalSlotsOn_)
            return -1;
        if (!unitDims_.contains(key) && (g->kind != GKind::Variable || unitNames_.contains(key)))
            return -1;
        auto it = globalSlots_.constFind(g);
        if (it != globalSlots_.constEnd())
            return it.value();
        const int slot = (*sc_.nslots)++;
        globalSlots_.insert(g, slot);
        u_.globalSlots.push_back({slot, g});
        return slot;
    }

    // True when a global name is not (yet) given a meaning by any script text.
    bool freeGlobal(const Resolved& r, const QString& key) const
    {
        return (r.k == RK::Global || r.k == RK::Extra) && r.g->kind == GKind::Undefined && !unitNames_.contains(key);
    }

    EPtr variableNode(const Resolved& r, const Expr& e)
    {
        switch (r.k) {
        case RK::Local: return at(std::make_unique<LocalNode>(r.slot), e.line, e.col);
        case RK::OuterLocal: return at(std::make_unique<OuterLocalNode>(r.slot), e.line, e.col);
        // A constant compares as a value, not as a literal ("abc" = FIVE is False).
        case RK::Const: return at(std::make_unique<LitNode>(r.value, false), e.line, e.col);
        case RK::MeField: return at(std::make_unique<MeFieldNode>(r.slot), e.line, e.col);
        case RK::MeMember: {
            auto n = at(std::make_unique<MeMemberNode>(), e.line, e.col);
            n->member = r.slot;
            return n;
        }
        case RK::Dyn: return at(std::make_unique<DynNode>(r.slot, r.g, explicit_), e.line, e.col);
        case RK::Extra: return at(std::make_unique<ExtraNode>(e.key, r.g, explicit_), e.line, e.col);
        case RK::Global:
        default: return at(std::make_unique<GlobalNode>(r.g, explicit_), e.line, e.col);
        }
    }

    EPtr nameValue(const Expr& e)
    {
        Resolved r = resolve(e.key, e.name, false);
        if (freeGlobal(r, e.key)) {
            const Library& lib = library();
            auto ci = lib.consts.find(e.key);
            if (ci != lib.consts.end())
                return at(std::make_unique<LitNode>(ci->second, false), e.line, e.col);
            const Special sp = specialOf(e.key);
            if (sp == Special::Err)
                return at(std::make_unique<ErrNode>(), e.line, e.col);
            auto fi = lib.fns.find(e.key);
            if (fi != lib.fns.end()) {
                auto n = at(std::make_unique<BuiltinNode>(), e.line, e.col);
                n->def = fi->second;
                n->g = r.g;
                n->plainRnd = qstricmp(n->def->name, "Rnd") == 0;
                return n;
            }
        }
        return variableNode(r, e);
    }

    // Array(...) whose arguments are all literals: built once by the library function itself.
    // The arguments are taken only when it answers a node.
    EPtr literalArray(const BuiltinDef* def, Global* g, std::vector<EPtr>& args, int line, int col)
    {
        if (qstricmp(def->name, "Array") != 0)
            return nullptr;
        std::vector<Variant> values;
        values.reserve(args.size());
        for (const EPtr& a : args) {
            LitNode* lit = asLiteral(a.get());
            if (!lit)
                return nullptr;
            values.push_back(lit->v);
        }
        BuiltinArgs call{std::span<Variant>(values), eng_.rt};
        const Variant built = def->fn(call);
        if (built.type() != Variant::Type::Array || !built.arrayRef())
            return nullptr;
        auto n = at(std::make_unique<ArrayLitNode>(), line, col);
        n->g = g;
        n->args = std::move(args);
        n->own.setProto(*built.arrayRef());
        return n;
    }

    std::vector<EPtr> argList(const std::vector<ExprPtr>& args)
    {
        std::vector<EPtr> out;
        out.reserve(args.size());
        for (const ExprPtr& a : args)
            out.push_back(a ? expr(*a) : nullptr);
        return out;
    }

    // ".p" outside a With compiles; reaching it is an invalid reference.
    struct NoWithNode final : ENode {
        Variant eval(Frame&) override { throw VbError(vberr::InvalidReference); }
        void assign(Frame&, Variant&&, bool) override { throw VbError(vberr::InvalidReference); }
    };

    EPtr withObject(const Expr& e)
    {
        if (sc_.withSlots.empty())
            return at(std::make_unique<NoWithNode>(), e.line, e.col);
        return at(std::make_unique<WithObjNode>(sc_.withSlots.back()), e.line, e.col);
    }

    EPtr memberNode(const Expr& m, const std::vector<ExprPtr>* args)
    {
        auto n = at(std::make_unique<MemberNode>(), m.line, m.col);
        n->obj = m.a ? expr(*m.a) : withObject(m);
        if (n->obj->kind == NodeKind::Global)
            n->objGlobal = static_cast<GlobalNode&>(*n->obj).g;
        n->name = m.name.toString();
        if (args) {
            n->hasArgs = true;
            n->args = argList(*args);
        }
        return n;
    }

    // callee(args) as an expression (also the left of an indexed assignment). Parentheses around
    // the callee change nothing: "(f)(x)" calls f with x.
    EPtr callNode(const Expr& c)
    {
        const Expr* inner = c.a.get();
        while (inner->k == EK::Paren)
            inner = inner->a.get();
        const Expr& callee = *inner;
        if (callee.k == EK::Member)
            return memberNode(callee, &c.args);
        if (callee.k != EK::Name) {
            auto n = at(std::make_unique<ValueCallNode>(), c.line, c.col);
            n->base = expr(callee);
            n->args = argList(c.args);
            return n;
        }
        Resolved r = resolve(callee.key, callee.name, true);
        if (freeGlobal(r, callee.key)) {
            const Special sp = specialOf(callee.key);
            if (sp == Special::Eval || sp == Special::Execute || sp == Special::ExecuteGlobal || sp == Special::GetRef) {
                auto n = at(std::make_unique<DynCodeNode>(), c.line, c.col);
                n->kind = sp == Special::Eval ? DynCodeNode::Eval
                          : sp == Special::Execute ? DynCodeNode::Execute
                          : sp == Special::ExecuteGlobal ? DynCodeNode::ExecuteGlobal
                                                         : DynCodeNode::GetRef;
                n->args = argList(c.args);
                return n;
            }
            if (sp == Special::Err) {
                auto n = at(std::make_unique<ValueCallNode>(), c.line, c.col);
                n->base = at(std::make_unique<ErrNode>(), c.line, c.col);
                n->args = argList(c.args);
                return n;
            }
            const Library& lib = library();
            auto fi = lib.fns.find(callee.key);
            if (fi != lib.fns.end()) {
                std::vector<EPtr> args = argList(c.args);
                if (EPtr lit = literalArray(fi->second, r.g, args, c.line, c.col))
                    return lit;
                const bool real = fi->second->real && args.size() == 1 && args[0];
                auto n = at(real ? std::make_unique<RealBuiltinNode>() : std::make_unique<BuiltinNode>(), c.line, c.col);
                n->def = fi->second;
                n->g = r.g;
                n->args = std::move(args);
                n->plainRnd = n->args.empty() && qstricmp(n->def->name, "Rnd") == 0;
                return n;
            }
        }
        switch (r.k) {
        case RK::Global: {
            auto n = at(std::make_unique<GlobalCallNode>(), c.line, c.col);
            n->g = r.g;
            n->explicit_ = explicit_;
            n->args = argList(c.args);
            n->nargs = int32_t(n->args.size());
            n->quickArgs = std::all_of(n->args.begin(), n->args.end(), [](const EPtr& a) {
                return a && (a->kind == NodeKind::Literal || a->kind == NodeKind::Local || isArithmetic(a->kind));
            });
            return n;
        }
        case RK::MeMember: {
            auto n = at(std::make_unique<MeMemberNode>(), c.line, c.col);
            n->member = r.slot;
            n->hasArgs = true;
            n->args = argList(c.args);
            return n;
        }
        default: {
            auto n = at(std::make_unique<LocalCallNode>(), c.line, c.col);
            n->own = variableNode(r, callee);
            n->base = n->own.get();
            n->name = keptName(r.g, callee.name);
            n->args = argList(c.args);
            if (r.k == RK::Local && n->args.size() == 1 && n->args[0]) {
                // a(i) on a local: the element without going through the general node.
                auto e = at(std::make_unique<LocalElemNode>(), c.line, c.col);
                e->slot = r.slot;
                e->index = n->args[0].get();
                e->general = std::move(n);
                return e;
            }
            return n;
        }
        }
    }

    // ---------------------------------------------------------------- expressions

    struct ExprDepth {
        Compiler& c;
        ExprDepth(Compiler& cc, const Expr& e) : c(cc)
        {
            if (++c.depth_ > kMaxExprDepth)
                c.fail(cerr::TooComplex, e.line, e.col);
        }
        ~ExprDepth() { --c.depth_; }
    };

    static LitNode* asLit(const EPtr& n) { return asLiteral(n.get()); }

    EPtr expr(const Expr& e)
    {
        ExprDepth dg(*this, e);
        switch (e.k) {
        case EK::Lit:
            return at(std::make_unique<LitNode>(e.lit, true), e.line, e.col);
        case EK::Name:
            return nameValue(e);
        case EK::Member:
            return memberNode(e, nullptr);
        case EK::Call:
            return callNode(e);
        case EK::New: {
            auto n = at(std::make_unique<NewNode>(), e.line, e.col);
            n->g = eng_.global(e.key, e.name);
            n->name = keptName(n->g, e.name);
            n->explicit_ = explicit_;
            return n;
        }
        case EK::Me:
            if (!sc_.cls && !dynCls_)
                fail(cerr::InvalidMe, e.line, e.col);
            return at(std::make_unique<MeNode>(), e.line, e.col);
        case EK::Paren: {
            EPtr inner = expr(*e.a);
            if (LitNode* l = asLit(inner))
                return at(std::make_unique<LitNode>(l->v, l->hard), e.line, e.col);
            return at(std::make_unique<ParenNode>(std::move(inner)), e.line, e.col);
        }
        case EK::Unary: {
            EPtr a = expr(*e.a);
            // A text is read as a number in the locale SetLocale chose at run time. The folded
            // value is no literal: "abc" = -5 compares a value with the text.
            if (LitNode* l = asLit(a); l && l->v.type() != VT::String) {
                try {
                    Variant v = e.op == UNeg ? vb::neg(l->v) : e.op == UNot ? vb::opNot(l->v) : l->v;
                    return at(std::make_unique<LitNode>(std::move(v), false), e.line, e.col);
                } catch (const VbError&) {
                }
            }
            if (e.op == UNeg)
                return at(std::make_unique<NegNode>(std::move(a)), e.line, e.col);
            if (e.op == UNot)
                return at(std::make_unique<NotNode>(std::move(a)), e.line, e.col);
            return a;
        }
        case EK::Bin:
            return binary(e);
        }
        fail(cerr::Syntax, e.line, e.col);
    }

    // Parentheses matter only for by-value arguments: inside an operator they are dropped.
    static EPtr unparen(EPtr n)
    {
        if (n->kind == NodeKind::Paren)
            return std::move(static_cast<ParenNode*>(n.get())->a);
        return n;
    }

    EPtr binary(const Expr& e)
    {
        EPtr a = unparen(expr(*e.a));
        EPtr b = unparen(expr(*e.b));
        LitNode* la = asLit(a);
        LitNode* lb = asLit(b);
        if (la && lb && e.op != BIs && la->v.type() != VT::Object && lb->v.type() != VT::Object &&
            !byLocale(e.op, la->v, lb->v)) {
            // Fold constant operands (a failing operation is left to run time). The result is
            // no literal: it compares as a computed value ("010" = (5 + 5) is False).
            try {
                Frame dummy;
                std::unique_ptr<ENode> n = makeBinary(e.op, std::move(a), std::move(b));
                Variant v = n->eval(dummy);
                return at(std::make_unique<LitNode>(std::move(v), false), e.line, e.col);
            } catch (const VbError&) {
                a = unparen(expr(*e.a));
                b = unparen(expr(*e.b));
            }
        }
        return at(makeBinary(e.op, std::move(a), std::move(b)), e.line, e.col);
    }

    // An operation whose result depends on the locale SetLocale chooses at run time: a text read
    // as a number, a number with decimals written as text.
    static bool byLocale(uint8_t op, const Variant& x, const Variant& y)
    {
        const bool tx = x.type() == VT::String, ty = y.type() == VT::String;
        if (op == BConcat)
            return hasDecimals(x.type()) || hasDecimals(y.type()) || x.type() == VT::Date || y.type() == VT::Date;
        if (op == BAdd || (op >= BEq && op <= BGe))
            return tx != ty;
        return tx || ty;
    }

    static EPtr makeBinary(uint8_t op, EPtr a, EPtr b)
    {
        switch (op) {
        case BAdd: return makeArith<Arith::Add>(std::move(a), std::move(b));
        case BSub: return makeArith<Arith::Sub>(std::move(a), std::move(b));
        case BMul: return makeArith<Arith::Mul>(std::move(a), std::move(b));
        case BDiv: return makeArith<Arith::Div>(std::move(a), std::move(b));
        case BIntDiv: return makeArith<Arith::IntDiv>(std::move(a), std::move(b));
        case BMod: return makeArith<Arith::Mod>(std::move(a), std::move(b));
        case BPow: return std::make_unique<PowNode>(std::move(a), std::move(b));
        case BConcat: return std::make_unique<ConcatNode>(std::move(a), std::move(b));
        case BIs: return std::make_unique<IsNode>(std::move(a), std::move(b));
        case BAnd:
        case BOr:
        case BXor:
        case BEqv:
        case BImp: return std::make_unique<LogicNode>(op, std::move(a), std::move(b));
        default: return std::make_unique<CmpNode>(op, std::move(a), std::move(b));
        }
    }

    // ---------------------------------------------------------------- statements

    void compileBlock(const Body& in, Block& out)
    {
        out.stmts.reserve(in.size());
        for (const StmtPtr& s : in) {
            SPtr n = stmt(*s);
            if (n)
                out.stmts.push_back(std::move(n));
        }
        // Declarations compile to nothing: the block keeps no room for them.
        out.stmts.shrink_to_fit();
        // Inside a loop or a procedure the block runs as register code.
        if (sc_.loops > 0 || sc_.proc)
            buildCode(out, [this](TempKind k, int i) { return tempSlot(k == TempKind::Value ? sc_.temps : sc_.numberTemps, i); },
                      sc_.loops > 0 ? CodeFor::Loop : CodeFor::Procedure, codeSlots());
    }

    // A procedure's parameter by reference holds a reference in its slot; a script text's
    // script variables are reached through the table of slot references.
    CodeSlots codeSlots() const
    {
        if (!sc_.proc)
            return CodeSlots::Values;
        const std::vector<uint8_t>& byVal = sc_.proc->byVal;
        return std::all_of(byVal.begin(), byVal.end(), [](uint8_t v) { return v != 0; }) ? CodeSlots::Values
                                                                                          : CodeSlots::MayRefer;
    }

    int tempSlot(std::vector<int>& temps, int i)
    {
        while (int(temps.size()) <= i)
            temps.push_back((*sc_.nslots)++);
        return temps[size_t(i)];
    }

    // The left side of an assignment, Set, For, ReDim and the like.
    EPtr target(const Expr& e)
    {
        switch (e.k) {
        case EK::Name: {
            Resolved r = resolve(e.key, e.name, false);
            return variableNode(r, e);
        }
        case EK::Member:
            return memberNode(e, nullptr);
        case EK::Call:
            return callNode(e);
        case EK::Me:
            // In a class or outside one: Me takes no assignment (501 when it runs).
            return at(std::make_unique<MeNode>(), e.line, e.col);
        default:
            // (expr), New C: no variable; assigning to it is an illegal assignment at run time.
            return expr(e);
        }
    }

    template <class T>
    std::unique_ptr<T> mk(const Stmt& s)
    {
        return at(std::make_unique<T>(), s.line, s.col);
    }

    SPtr stmt(const Stmt& s)
    {
        switch (s.k) {
        case SK::Assign:
        case SK::Set:
            return assignment(s);
        case SK::CallStmt:
            return callStatement(s);
        case SK::Dim: {
            // Scalars need nothing at run time; arrays are made where the Dim stands.
            auto blk = std::vector<SPtr>();
            for (const DimItem& d : s.dims) {
                if (!d.isArray)
                    continue;
                auto n = mk<DimArrayStmt>(s);
                n->target = dimTarget(nameExpr(d));
                n->again = sc_.proc ? DimAgain::No : declaredBefore_.value(d.key, DimAgain::No);
                for (const ExprPtr& b : d.bounds)
                    n->bounds.push_back(expr(*b));
                blk.push_back(std::move(n));
            }
            return sequence(s, std::move(blk));
        }
        case SK::ReDim: {
            auto blk = std::vector<SPtr>();
            for (const DimItem& d : s.dims) {
                auto n = mk<ReDimStmt>(s);
                n->target = dimTarget(nameExpr(d));
                n->preserve = s.preserve;
                for (const ExprPtr& b : d.bounds)
                    n->bounds.push_back(expr(*b));
                blk.push_back(std::move(n));
            }
            return sequence(s, std::move(blk));
        }
        case SK::Erase:
            return erase(s, s.targets);
        case SK::Const:
        case SK::OptionExplicit:
        case SK::Nop:
            return nullptr;
        case SK::If: {
            if (s.conds.size() == 1) {
                auto n = mk<IfElseStmt>(s);
                n->cond = expr(*s.conds[0]);
                n->rangeOf(n->cond.get());
                compileBlock(s.blocks[0], n->then);
                compileBlock(s.elseBody, n->otherwise);
                return n;
            }
            auto n = mk<IfStmt>(s);
            for (size_t i = 0; i < s.conds.size(); ++i) {
                n->conds.push_back(expr(*s.conds[i]));
                n->blocks.emplace_back();
                compileBlock(s.blocks[i], n->blocks.back());
            }
            compileBlock(s.elseBody, n->elseBlock);
            return n;
        }
        case SK::Select: {
            auto n = mk<SelectStmt>(s);
            n->test = expr(*s.a);
            for (const CaseClause& cc : s.cases) {
                SelectStmt::Clause c;
                c.isElse = cc.isElse;
                for (const CaseItem& it : cc.items) {
                    SelectStmt::Item item;
                    item.kind = it.kind;
                    item.op = it.op;
                    item.a = expr(*it.a);
                    if (it.b)
                        item.b = expr(*it.b);
                    c.items.push_back(std::move(item));
                }
                compileBlock(cc.body, c.body);
                n->clauses.push_back(std::move(c));
            }
            return n;
        }
        case SK::For: {
            auto n = mk<ForStmt>(s);
            n->counter = target(*s.a);
            n->from = expr(*s.b);
            n->to = expr(*s.c);
            if (s.d)
                n->step = expr(*s.d);
            ++sc_.loops;
            compileBlock(s.body, n->body);
            --sc_.loops;
            return n;
        }
        case SK::ForEach: {
            auto n = mk<ForEachStmt>(s);
            n->var = target(*s.a);
            n->coll = expr(*s.b);
            ++sc_.loops;
            compileBlock(s.body, n->body);
            --sc_.loops;
            return n;
        }
        case SK::Do:
        case SK::While: {
            auto n = mk<DoStmt>(s);
            n->kind = s.k == SK::While ? uint8_t(DoPreWhile) : s.doKind;
            if (s.a)
                n->cond = expr(*s.a);
            ++sc_.loops;
            compileBlock(s.body, n->body);
            --sc_.loops;
            if (s.k == SK::While) {
                // While ... Wend has no Exit of its own: an Exit Do inside belongs to an outer Do.
                auto w = mk<WendStmt>(s);
                w->loop = std::move(n);
                return w;
            }
            return n;
        }
        case SK::With: {
            auto n = mk<WithStmt>(s);
            n->obj = expr(*s.a);
            n->slot = (*sc_.nslots)++;
            sc_.withSlots.push_back(n->slot);
            compileBlock(s.body, n->body);
            sc_.withSlots.pop_back();
            return n;
        }
        case SK::OnErrorResume:
        case SK::OnErrorGoto0: {
            auto n = mk<OnErrorStmt>(s);
            n->resume = s.k == SK::OnErrorResume;
            return n;
        }
        case SK::Exit: {
            auto n = mk<ExitStmt>(s);
            switch (s.exitKind) {
            case ExitDo: n->flow = Flow::ExitDo; break;
            case ExitFor: n->flow = Flow::ExitFor; break;
            default: {
                const bool ok = sc_.proc
                                && ((s.exitKind == ExitSub && sc_.proc->kind == RSub)
                                    || (s.exitKind == ExitFunction && sc_.proc->kind == RFunction)
                                    || (s.exitKind == ExitProperty && sc_.proc->kind >= RGet));
                if (!ok)
                    fail(cerr::InvalidExit, s.line, s.col);
                n->flow = Flow::ExitProc;
                n->clearsErr = true;
            }
            }
            return n;
        }
        }
        return nullptr;
    }

    struct WendStmt final : SNode {
        std::unique_ptr<DoStmt> loop;
        Flow exec(Frame& f) override
        {
            // Run the loop; an ExitDo from inside must reach the enclosing Do.
            for (;;) {
                if (!loop->cond->truth(f))
                    return Flow::Normal;
                const Flow fl = loop->body.exec(f);
                if (fl != Flow::Normal)
                    return fl;
                f.eng->tick();
            }
        }
    };

    struct SeqStmt final : SNode {
        Block b;
        Flow exec(Frame& f) override { return b.exec(f); }
    };

    SPtr sequence(const Stmt& s, std::vector<SPtr> list)
    {
        if (list.empty())
            return nullptr;
        if (list.size() == 1)
            return std::move(list[0]);
        auto n = mk<SeqStmt>(s);
        n->b.stmts = std::move(list);
        return n;
    }

    // The name of a declared item (or a name expression's copy) as a name expression of its own.
    template <class Named>
    static Expr nameExpr(const Named& d)
    {
        Expr name;
        name.k = EK::Name;
        name.name = d.name;
        name.key = d.key;
        name.line = d.line;
        name.col = d.col;
        return name;
    }

    // The variable a Dim, ReDim or Erase names.
    EPtr dimTarget(const Expr& name)
    {
        if (!sc_.proc && !dynProc_) {
            Global* g = eng_.global(name.key, name.name);
            return at(std::make_unique<GlobalNode>(g, false), name.line, name.col);
        }
        Resolved r = resolve(name.key, name.name, false);
        if (r.k == RK::Global && sc_.proc) {
            // ReDim of an unknown name inside a procedure makes a local.
            r.k = RK::Dyn;
            auto di = sc_.dynSlots.constFind(name.key);
            if (di == sc_.dynSlots.constEnd())
                di = sc_.dynSlots.insert(name.key, (*sc_.nslots)++);
            r.slot = di.value();
        }
        if (r.k == RK::Dyn || r.k == RK::Global) {
            EPtr n = variableNode(r, name);
            if (auto* d = dynamic_cast<DynNode*>(n.get()))
                d->explicit_ = false;
            if (n->kind == NodeKind::Global)
                static_cast<GlobalNode&>(*n).explicit_ = false;
            return n;
        }
        if (r.k == RK::Extra) {
            EPtr n = variableNode(r, name);
            static_cast<ExtraNode*>(n.get())->explicit_ = false;
            return n;
        }
        return variableNode(r, name);
    }

    // Erase takes one array: any other count is a wrong number of arguments when it runs.
    struct WrongArgCountStmt final : SNode {
        Flow exec(Frame&) override { raiseNamed(vberr::WrongArgCount, QStringLiteral("Erase")); }
    };
    SPtr erase(const Stmt& s, const std::vector<ExprPtr>& targets)
    {
        if (targets.size() != 1 || !targets[0])
            return mk<WrongArgCountStmt>(s);
        auto n = mk<EraseStmt>(s);
        n->target = target(*targets[0]);
        return n;
    }

    // Me = x, Set Me = x: the value is made, then the assignment is illegal (before a Let would
    // ask an object for its default value: "Me = Nothing" is 501 too).
    struct IllegalAssignStmt final : SNode {
        EPtr value;
        Flow exec(Frame& f) override
        {
            value->eval(f);
            throw VbError(vberr::IllegalAssignment);
        }
    };

    SPtr assignment(const Stmt& s)
    {
        const bool isSet = s.k == SK::Set;
        const Expr& t = *s.a;
        if (t.k == EK::Me) {
            auto n = mk<IllegalAssignStmt>(s);
            n->value = expr(*s.b);
            return n;
        }
        if (t.k == EK::Name) {
            Resolved r = resolve(t.key, t.name, false);
            const Expr& v = *s.b;
            // x = x & y: append in place.
            if (!isSet && v.k == EK::Bin && v.op == BConcat && v.a->k == EK::Name && v.a->key == t.key
                && (r.k == RK::Local || r.k == RK::Global || r.k == RK::Dyn || r.k == RK::OuterLocal || r.k == RK::MeField)) {
                EPtr right = expr(*v.b);
                if (right->pure) {
                    auto n = mk<AppendStmt>(s);
                    n->target = variableNode(r, t);
                    n->value = std::move(right);
                    return n;
                }
            }
            if (!isSet && r.k == RK::Local) {
                EPtr value = expr(v);
                auto n = at(assignLocalStmt(*value), s.line, s.col);
                n->slot = r.slot;
                n->value = std::move(value);
                return n;
            }
            if (!isSet && r.k == RK::Global) {
                EPtr value = expr(v);
                auto n = at(assignGlobalStmt(r.g, *value), s.line, s.col);
                n->g = r.g;
                n->own = std::make_unique<GlobalNode>(r.g, explicit_);
                n->node = static_cast<GlobalNode*>(n->own.get());
                n->value = std::move(value);
                return n;
            }
            auto n = mk<AssignStmt>(s);
            n->isSet = isSet;
            n->target = variableNode(r, t);
            n->memberTarget = r.k == RK::MeMember;
            n->value = expr(v);
            return n;
        }
        auto n = mk<AssignStmt>(s);
        n->isSet = isSet;
        n->value = expr(*s.b);
        n->target = target(t);
        n->memberTarget = dynamic_cast<MemberNode*>(n->target.get()) || dynamic_cast<MeMemberNode*>(n->target.get());
        return n;
    }

    SPtr callStatement(const Stmt& s)
    {
        const Expr& e = *s.a;
        const Expr* name = e.k == EK::Name ? &e : (e.k == EK::Call && e.a->k == EK::Name ? e.a.get() : nullptr);
        // "Call Erase(a)": the parentheses hold Erase's targets.
        if (name && e.k == EK::Call && name->key == QLatin1String("erase")
            && freeGlobal(resolve(name->key, name->name, true), name->key))
            return erase(s, e.args);
        if (name && specialOf(name->key) == Special::Randomize) {
            Resolved r = resolve(name->key, name->name, true);
            if (freeGlobal(r, name->key)) {
                auto n = mk<RandomizeStmt>(s);
                if (e.k == EK::Call && !e.args.empty() && e.args[0])
                    n->seed = expr(*e.args[0]);
                return n;
            }
        }
        auto n = mk<ExprStmt>(s);
        if (e.k == EK::Name) {
            // A bare name: a call without arguments.
            Expr callee = nameExpr(e);
            Expr c;
            c.k = EK::Call;
            c.line = e.line;
            c.col = e.col;
            c.a.reset(&callee);
            n->e = variableStatement(e, callNode(c));
        } else if (e.k == EK::Member) {
            n->e = memberNode(e, nullptr);
        } else {
            n->e = expr(e);
            if (auto* b = dynamic_cast<BuiltinNode*>(n->e.get())) {
                const bool conversion = isNumberConversion(b->def->name);
                n->e = at(std::make_unique<LibraryStatementNode>(std::move(n->e), conversion), e.line, e.col);
            }
        }
        return n;
    }

    // A variable named as a statement: an object there has its default member called, a plain
    // value is a type mismatch. A global is looked at when the statement runs (it may be a procedure).
    struct VariableStatementNode final : ENode {
        EPtr value;  // the variable, or null for a global
        Global* g = nullptr;
        EPtr call;
        Variant eval(Frame& f) override
        {
            const bool plain = value ? value->eval(f).type() != VT::Object
                                     : g->kind == GKind::Variable && g->value.type() != VT::Object;
            if (plain)
                raiseNamed(vberr::TypeMismatch, g ? g->name : QString());
            return call->eval(f);
        }
    };
    EPtr variableStatement(const Expr& name, EPtr call)
    {
        Resolved r = resolve(name.key, name.name, true);
        if (r.k == RK::Const || r.k == RK::MeMember || (r.k == RK::Global && freeGlobal(r, name.key)))
            return call;
        auto n = at(std::make_unique<VariableStatementNode>(), name.line, name.col);
        if (r.k == RK::Global)
            n->g = r.g;
        else
            n->value = variableNode(r, name);
        n->call = std::move(call);
        return n;
    }

    // The conversions to a number or a date: as statements their result is a type the
    // statement cannot take ("Call CInt(1)").
    static bool isNumberConversion(const char* name)
    {
        for (const char* c : {"CByte", "CInt", "CLng", "CSng", "CDbl", "CCur", "CDate"}) {
            if (qstricmp(name, c) == 0)
                return true;
        }
        return false;
    }

    // A library function called as a statement: a Byte result, or a conversion's, is a type the
    // statement cannot take (458).
    struct LibraryStatementNode final : ENode {
        EPtr call;
        bool conversion;
        LibraryStatementNode(EPtr c, bool conv) : call(std::move(c)), conversion(conv) {}
        Variant eval(Frame& f) override
        {
            Variant v = call->eval(f);
            if (conversion || v.type() == VT::Byte)
                throw VbError(vberr::UnsupportedType);
            return v;
        }
    };
};

}  // namespace

QString SourceText::line(int n) const
{
    // Lines end at CR LF, CR or LF, as the lexer counts them.
    int cur = 1;
    qsizetype start = 0;
    const qsizetype len = text.size();
    const QChar* p = text.constData();
    for (qsizetype i = 0; i <= len; ++i) {
        const bool end = i == len || p[i] == QLatin1Char('\r') || p[i] == QLatin1Char('\n');
        if (!end)
            continue;
        if (cur == n)
            return text.mid(start, i - start);
        if (i == len)
            break;
        if (p[i] == QLatin1Char('\r') && i + 1 < len && p[i + 1] == QLatin1Char('\n'))
            ++i;
        ++cur;
        start = i + 1;
    }
    return QString();
}

namespace {

// The plan of a text that only assigns literals or Array(literals) to global names (see
// Engine::runDirect); left empty for any other text.
void planDirect(Engine& eng, Unit& u)
{
    if (u.expr || u.defines || !u.extraDims.empty() || u.scopeProc || u.top.stmts.empty())
        return;
    std::vector<Unit::DirectAssign> plan;
    std::vector<ArrayLitNode*> arrays;  // of the plan's Array entries, in order
    plan.reserve(u.top.stmts.size());
    for (const SPtr& s : u.top.stmts) {
        SNode* sn = s.get();
        if (typeid(*sn) != typeid(AssignGlobalStmt))
            return;
        auto* a = static_cast<AssignGlobalStmt*>(sn);
        ENode* v = a->value.get();
        Unit::DirectAssign d{};
        d.g = a->g;
        d.stmt = a;
        if (typeid(*v) == typeid(LitNode)) {
            d.literal = &static_cast<LitNode*>(v)->v;
            // Nothing needs its default value (an error): the statement's own path.
            if (d.literal->type() == Variant::Type::Object)
                return;
        } else if (typeid(*v) == typeid(ArrayLitNode)) {
            auto* n = static_cast<ArrayLitNode*>(v);
            if (!eng.arrayName)
                eng.arrayName = n->g;
            if (n->g != eng.arrayName)
                return;
            d.isArray = true;
            arrays.push_back(n);
        } else {
            return;
        }
        for (Unit::DirectAssign& e : plan) {
            if (e.g == d.g) {
                d.again = true;
                e.dead = true;
            }
        }
        plan.push_back(d);
    }
    auto next = arrays.begin();
    for (Unit::DirectAssign& d : plan) {
        if (!d.isArray)
            continue;
        ArrayLitNode& n = **next++;
        d.pool = eng.literalPool(d.g, n.own.proto);
        if (!d.pool)
            d.pool = &n.own;
    }
    for (const Unit::DirectAssign& d : plan) {
        if (!d.again)
            u.directTargets.push_back(d.g);
        u.directArrays = u.directArrays || d.isArray;
    }
    u.direct = std::move(plan);
}

}  // namespace

std::shared_ptr<Unit> Engine::compile(const QString& text, bool expressionMode, const Frame* scope, TextFrom from,
                                      bool globalSlots)
{
    ++compiledTexts;
    std::shared_ptr<Unit> u(new Unit, UnitDeleter());
    u->src = std::make_shared<SourceText>();
    u->src->text = text;
    Program prog = parseProgram(text, expressionMode);
    u->optionExplicit = prog.optionExplicit;
    u->from = from;
    u->scopeProc = scope ? scope->proc : nullptr;
    Compiler c(*this, *u, prog.optionExplicit, from, globalSlots);
    c.setDynScope(scope);
    c.compileProgram(prog);
    u->defines = !u->consts.empty() || !u->dims.empty() || !u->procDefs.empty() || !u->classDefs.empty();
    planDirect(*this, *u);
    return u;
}

}  // namespace kova::vbs::detail
