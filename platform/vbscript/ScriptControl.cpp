#include "ScriptControl.h"

#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/Lexer.h"

#include "platform/automation/Convert.h"

#include <new>

namespace kova::vbs {

using namespace detail;

namespace {

const QString kRuntimeSource = QStringLiteral("VBScript 运行时错误");
const QString kCompileSource = QStringLiteral("VBScript 编译器错误");

// Once the upper halves of the vector registers are left dirty (by a library routine, or after
// the processor state is restored on a context switch) they stay so, and every call into the math
// library then pays a transition costing more than the rest of a statement. Clearing them when a
// call enters the engine is a single instruction on processors that have them.
#if defined(__x86_64__) && defined(__GNUC__)
const bool kHasAvx = __builtin_cpu_supports("avx");
inline void clearUpperVectorState()
{
    if (kHasAvx)
        asm volatile("vzeroupper" ::: "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
                     "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}
#else
inline void clearUpperVectorState() {}
#endif

// The code object: globals as properties, procedures as methods.
class CodeObject final : public Dispatch {
public:
    explicit CodeObject(Engine* e) : eng_(e), alive_(e->aliveToken) {}
    int32_t memberId(const QString& name) override
    {
        if (alive_.expired())
            return DISPID_UNKNOWN;
        Global* g = eng_->findGlobal(foldName(name));
        if (!g || g->kind == GKind::Undefined)
            return DISPID_UNKNOWN;
        for (size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] == g)
                return int32_t(i + 1);
        }
        ids_.push_back(g);
        return int32_t(ids_.size());
    }
    Variant invoke(int32_t id, int flags, std::span<Variant> args) override
    {
        if (alive_.expired())
            throw VbError(vberr::CantPerform);
        if (id < 1 || id > int32_t(ids_.size()))
            throw VbError(vberr::NoSuchMember);
        Global* g = ids_[size_t(id - 1)];
        const bool put = (flags & (InvokePropertyPut | InvokePropertyPutRef)) != 0;
        if (put) {
            if (g->kind != GKind::Variable || args.size() != 1)
                throw VbError(vberr::IllegalAssignment);
            g->value = args[0].deref();
            return {};
        }
        switch (g->kind) {
        case GKind::Variable:
        case GKind::Const:
        case GKind::HostObject:
            return g->value;
        case GKind::Proc: {
            std::shared_ptr<Proc> keep = g->proc;
            return eng_->callProcValues(keep.get(), nullptr, args);
        }
        case GKind::HostMember: {
            DispatchPtr keep = g->host;
            return keep->invoke(g->hostId, flags, args);
        }
        default:
            throw VbError(vberr::NoSuchMember);
        }
    }

private:
    Engine* eng_;
    std::weak_ptr<int> alive_;
    std::vector<Global*> ids_;
};

}  // namespace

ScriptControl::ScriptControl() : eng_(std::make_unique<Engine>()) {}

ScriptControl::~ScriptControl() = default;

bool ScriptControl::setLanguage(const QString& language)
{
    return language.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) == 0;
}

template <class F>
bool ScriptControl::guarded(F&& body)
{
    clearUpperVectorState();
    Engine& eng = *eng_;
    // Kept for an outer call that waits on this one (a host callback running statements).
    ErrorPos savedPos = std::move(eng.errPos);
    eng.errPos.set = false;
    eng.errPos.src.reset();
    if (error_.number != 0 || error_.line != 0 || error_.column != 0 || !error_.source.isEmpty()
        || !error_.description.isEmpty() || !error_.text.isEmpty())
        error_ = ScriptError();
    ++calls_;
    bool ok = false;
    auto fillPos = [&] {
        if (eng.errPos.set) {
            error_.line = eng.errPos.line;
            error_.column = eng.errPos.col;
            if (eng.errPos.src)
                error_.text = eng.errPos.src->line(eng.errPos.line);
        }
    };
    try {
        body(eng);
        ok = true;
    } catch (const CompileError& ce) {
        error_.number = ce.number;
        error_.source = kCompileSource;
        error_.description = compileErrorText(ce.number);
        error_.line = ce.line;
        error_.column = ce.col;
    } catch (const VbError& e) {
        error_.number = e.number;
        error_.source = e.source.isEmpty() ? kRuntimeSource : e.source;
        error_.description = e.description.isEmpty() ? VbError::standardDescription(e.number) : e.description;
        fillPos();
    } catch (const std::bad_alloc&) {
        error_.number = vberr::OutOfMemory;
        error_.source = kRuntimeSource;
        error_.description = VbError::standardDescription(vberr::OutOfMemory);
        fillPos();
    } catch (const std::exception& e) {
        error_.number = vberr::Unexpected;
        error_.source = kRuntimeSource;
        error_.description = VbError::standardDescription(vberr::Unexpected);
        if (error_.description.isEmpty())
            error_.description = QString::fromLocal8Bit(e.what());
        fillPos();
    }
    --calls_;
    if (!ok) {
        eng.err.number = error_.number;
        eng.err.description = error_.description;
        eng.err.source = error_.source;
    }
    eng.errPos = std::move(savedPos);
    if (calls_ == 0) {
        if (!eng.pendingTerminate.empty())
            eng.runPendingTerminates();
        if (resetPending_) {
            resetPending_ = false;
            eng_ = std::make_unique<Engine>();
        }
    }
    return ok;
}

void ScriptControl::addObject(const QString& name, DispatchPtr object, bool addMembers)
{
    error_ = ScriptError();
    Engine& eng = *eng_;
    Global* g = eng.global(foldName(name), name);
    g->kind = GKind::HostObject;
    g->value = Variant(object);
    g->proc.reset();
    g->cls.reset();
    g->host.reset();
    if (!addMembers || !object)
        return;
    eng.memberObjects.push_back(object);
    ++eng.bindGeneration;
    for (const QString& m : object->memberNames()) {
        Global* mg = eng.global(foldName(m), m);
        eng.bindHostMember(mg);
    }
}

bool ScriptControl::addCode(const QString& code)
{
    return guarded([&](Engine& eng) {
        std::shared_ptr<Unit> u = eng.cached(code, false);
        eng.runUnit(u, nullptr, nullptr);
    });
}

bool ScriptControl::executeStatement(const QString& statement)
{
    return guarded([&](Engine& eng) {
        std::shared_ptr<Unit> u = eng.cached(statement, false);
        eng.runUnit(u, nullptr, nullptr);
    });
}

bool ScriptControl::execute(Prepared& statement)
{
    return guarded([&](Engine& eng) {
        if (statement.engine_ != eng.serial || !statement.unit_) {
            statement.unit_.reset();
            statement.unit_ = eng.cached(statement.text_, false);
            statement.engine_ = eng.serial;
        }
        // Held here: a callback may run the same handle again while this statement waits.
        std::shared_ptr<Unit> u = statement.unit_;
        eng.runUnit(u, nullptr, nullptr);
    });
}

Variant ScriptControl::eval(const QString& expression)
{
    Variant result;
    guarded([&](Engine& eng) {
        std::shared_ptr<Unit> u = eng.cached(expression, true);
        result = eng.runUnit(u, nullptr, nullptr);
    });
    return result;
}

Variant ScriptControl::run(const QString& name, std::span<Variant> args)
{
    Variant result;
    guarded([&](Engine& eng) {
        Global* g = eng.findGlobal(foldName(name));
        if (!g || g->kind != GKind::Proc)
            raiseNamed(vberr::SubOrFunctionNotDefined, name);
        std::shared_ptr<Proc> keep = g->proc;
        result = eng.callProcValues(keep.get(), nullptr, args);
    });
    return result;
}

Variant ScriptControl::global(const QString& name) const
{
    Global* g = eng_->findGlobal(foldName(name));
    if (!g)
        return Variant();
    switch (g->kind) {
    case GKind::Variable:
    case GKind::Const:
    case GKind::HostObject:
        return g->value;
    default:
        return Variant();
    }
}

bool ScriptControl::setGlobal(const QString& name, const Variant& value)
{
    Global* g = eng_->global(foldName(name), name);
    if (g->kind == GKind::Undefined || g->kind == GKind::Variable) {
        g->kind = GKind::Variable;
        g->value = value.deref();
        return true;
    }
    if (g->kind == GKind::HostMember) {
        return guarded([&](Engine&) {
            Variant a[1] = {value.deref()};
            DispatchPtr keep = g->host;
            keep->invoke(g->hostId, InvokePropertyPut, std::span<Variant>(a, 1));
        });
    }
    return false;
}

DispatchPtr ScriptControl::codeObject()
{
    return std::make_shared<CodeObject>(eng_.get());
}

void ScriptControl::reset()
{
    error_ = ScriptError();
    if (calls_ > 0) {
        resetPending_ = true;
        return;
    }
    eng_ = std::make_unique<Engine>();
}

void ScriptControl::setCacheCapacity(size_t n)
{
    eng_->cacheCapacity = n > 0 ? n : 1;
}

size_t ScriptControl::cachedTexts() const
{
    return eng_->lru.size();
}

}  // namespace kova::vbs
