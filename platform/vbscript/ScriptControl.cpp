#include "platform/vbscript/ScriptControl.h"

#include "platform/vbscript/engine/Engine.h"
#include "platform/vbscript/engine/Errors.h"
#include "platform/vbscript/engine/Lexer.h"
#include "platform/vbscript/engine/Nodes.h"

#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace kova::vbs {

using namespace detail;

namespace {

const QString kRuntimeSource = QStringLiteral("VBScript 运行时错误");
const QString kCompileSource = QStringLiteral("VBScript 编译器错误");
// Made at start: out of memory is told without making anything.
const QString kOutOfMemoryText = VbError::standardDescription(vberr::OutOfMemory);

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

// A direct assignment that ran out of memory fails as its statement does on the usual path.
[[noreturn]] void failDirect(Engine& eng, const Unit& u, const SNode* s)
{
    eng.errPos = ErrorPos{true, s->line, s->col, u.src};
    throw VbError(vberr::OutOfMemory);
}

// A text of direct assignments runs them from its first run too, as every later run does: its
// arrays then come from the engine's pool the later runs take them from (the tree's Array node
// would hand out one of its own, kept for nothing, and the second run would make the pool's
// first). false when the text takes its statements' way.
bool runFirstDirect(Engine& eng, Unit& u)
{
    if (u.direct.empty())
        return false;
    const SNode* failed = nullptr;
    switch (eng.runDirect(u, failed)) {
    case Engine::Direct::Done:
        return true;
    case Engine::Direct::OutOfMemory:
        failDirect(eng, u, failed);
    case Engine::Direct::NotTaken:
        break;
    }
    return false;
}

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
            if (!eng_->inCall)
                eng_->beginCall();  // a call from outside the control has its own time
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

ScriptControl::ScriptControl()
{
    newEngine();
}

void ScriptControl::newEngine()
{
    // The old engine goes first: after an out of memory its objects hold what the new one needs.
    eng_.reset();
    eng_ = std::make_unique<Engine>();
    serial_ = eng_->serial;
    eng_->timeoutMs = timeoutMs_;
    eng_->onTimeout = onTimeout_;
}

void ScriptControl::setTimeout(int milliseconds)
{
    timeoutMs_ = milliseconds < 0 ? kNoTimeout : milliseconds;
    eng_->timeoutMs = timeoutMs_;
}

void ScriptControl::setTimeoutHandler(std::function<bool()> handler)
{
    onTimeout_ = std::move(handler);
    eng_->onTimeout = onTimeout_;
}

ScriptControl::~ScriptControl() = default;

bool ScriptControl::setLanguage(const QString& language)
{
    return language.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) == 0;
}

// Everything here that only an error needs is out of the way of a call that succeeds: the
// outer call's error position is saved only when there is one, an error already clear is not
// cleared again.
// The error's position from the engine's, where it has one (out of line: as lambdas of guarded,
// their captures were stored at every call's start).
void ScriptControl::fillPosition(const Engine& eng)
{
    if (eng.errPos.set) {
        error_.line = eng.errPos.line;
        error_.column = eng.errPos.col;
        if (eng.errPos.src)
            error_.text = eng.errPos.src->line(eng.errPos.line);
    }
}

// The error's texts may need memory there is none of: it is told as out of memory then.
void ScriptControl::outOfMemory(const Engine& eng)
{
    hasError_ = true;
    error_.number = vberr::OutOfMemory;
    error_.source = kRuntimeSource;
    error_.description = kOutOfMemoryText;
    error_.text = QString();
    error_.helpFile = QString();
    error_.helpContext = 0;
    if (eng.errPos.set) {
        error_.line = eng.errPos.line;
        error_.column = eng.errPos.col;
    }
}

template <class F>
bool ScriptControl::guarded(F&& body)
{
    Engine& eng = *eng_;
    // Kept for an outer call that waits on this one (a host callback running statements) with an
    // error on its way. Without one, the position's other fields mean nothing.
    if (eng.errPos.set) [[unlikely]] {
        ErrorPos savedPos = std::move(eng.errPos);
        eng.errPos = ErrorPos();
        const bool ok = guarded(std::forward<F>(body));
        if (eng_.get() == &eng)  // not replaced by a reset made inside
            eng.errPos = std::move(savedPos);
        return ok;
    }
    clearUpperVectorState();
    if (hasError_) [[unlikely]]
        clearError();
    if (calls_ == 0)
        eng.beginCall();
    ++calls_;
    eng.inCall = true;
    bool ok = false;
    try {
        body(eng);
        ok = true;
    } catch (const std::bad_alloc&) {
        outOfMemory(eng);
    } catch (const CompileError& ce) {
        hasError_ = true;
        error_.number = ce.number;
        error_.source = kCompileSource;
        error_.description = compileErrorText(ce.number);
        error_.line = ce.line;
        error_.column = ce.col;
        error_.helpFile = QString();
        error_.helpContext = 0;
    } catch (const VbError& e) {
        runError(eng, e);
    } catch (const std::exception& e) {
        hasError_ = true;
        error_.number = vberr::Unexpected;
        error_.source = kRuntimeSource;
        error_.description = VbError::standardDescription(vberr::Unexpected);
        if (error_.description.isEmpty())
            error_.description = QString::fromLocal8Bit(e.what());
        error_.helpFile = QString();
        error_.helpContext = 0;
        fillPosition(eng);
    }
    --calls_;
    eng.inCall = calls_ > 0;
    if (calls_ == 0 && !eng.pendingTerminate.empty()) [[unlikely]]
        ok = terminatesAfterCall(eng, ok);
    if (calls_ == 0 && eng.rt.boxesShown) [[unlikely]]
        boxesEnd(eng);
    if (!ok) [[unlikely]] {
        eng.err.number = error_.number;
        eng.err.description = error_.description;
        eng.err.source = error_.source;
        eng.err.helpFile = error_.helpFile;
        eng.err.helpContext = error_.helpContext;
        eng.errPos = ErrorPos();
    }
    eng.errPos.set = false;
    if (calls_ == 0 && resetPending_) {
        resetPending_ = false;
        newEngine();
    }
    return ok;
}

// The boxes of an outermost call have ended (a desktop that digests them says what it left out).
void ScriptControl::boxesEnd(Engine& eng)
{
    eng.rt.boxesShown = false;
    desktop().messagesEnd();
}

// A run-time error that left the call, every field of it (its texts may need memory there is
// none of).
void ScriptControl::runError(const Engine& eng, const VbError& e)
{
    try {
        hasError_ = true;
        error_.number = e.number;
        error_.source = e.source.isEmpty() ? kRuntimeSource : e.source;
        error_.description = e.description.isEmpty() ? VbError::standardDescription(e.number) : e.description;
        error_.helpFile = e.helpFile;
        error_.helpContext = e.helpContext;
        error_.timedOut = eng.timedOut && e.number == kTimeoutError;
        fillPosition(eng);
    } catch (const std::bad_alloc&) {
        outOfMemory(eng);
    }
}

// What the outermost call left waiting to terminate; the Timeout's stop there fails a call that
// had gone well.
bool ScriptControl::terminatesAfterCall(Engine& eng, bool ok)
{
    try {
        eng.runPendingTerminates();
    } catch (const VbError& e) {
        if (ok)
            runError(eng, e);
        return false;
    }
    return ok;
}

void ScriptControl::addObject(const QString& name, DispatchPtr object, bool addMembers)
{
    clearError();
    Engine& eng = *eng_;
    Global* g = eng.global(foldName(name), name);
    if (g->kind == GKind::HostObject && g->value.type() == Variant::Type::Object && g->value.objRef())
        eng.replacedHosts.push_back(g->value.objRef());
    g->kind = GKind::HostObject;
    g->value = Variant(object);
    eng.setProc(g, nullptr);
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
        const std::shared_ptr<Unit>& u = eng.cached(code, false);
        eng.runStatements(u);
    });
}

bool ScriptControl::executeStatement(const QString& statement)
{
    return guarded([&](Engine& eng) {
        const std::shared_ptr<Unit>& u = eng.cached(statement, false);
        eng.runStatements(u);
    });
}

bool ScriptControl::executeOnce(const QString& statement)
{
    return guarded([&](Engine& eng) { eng.runStatements(eng.compile(statement, false, nullptr)); });
}

// Inline in the direct run: once the array is noted, a run compares one pointer.
[[gnu::always_inline]] inline void ScriptControl::noteArray(Prepared& statement, const Unit& u)
{
    const Unit::DirectAssign& d = u.direct.back();
    if (!d.isArray || d.g->value.type() != Variant::Type::Array)
        return;
    const SafeArray* a = d.g->value.arrayRef().get();
    if (statement.array_ == a)
        return;
    statement.pool_ = d.pool;
    statement.array_ = a;
    statement.storage_ = a->data().data();
}

bool ScriptControl::execute(Prepared& statement)
{
    Engine& eng = *eng_;
    if (statement.engine_ == eng.serial && statement.unit_) [[likely]] {
        Unit& u = *statement.unit_;
        if (!u.direct.empty()) {
            const SNode* failed = nullptr;
            switch (eng.runDirect(u, failed)) {
            case Engine::Direct::Done:
                if (hasError_) [[unlikely]]
                    clearError();
                if (notesReads_)
                    noteArray(statement, u);
                return true;
            case Engine::Direct::OutOfMemory:
                return directOutOfMemory(u, failed);
            case Engine::Direct::NotTaken:
                break;
            }
        }
        // The unit stays while it runs even when a callback drops the handle's (Unit::running).
        return guarded([&](Engine& e) { e.runStatementsText(statement.unit_); });
    }
    return guarded([&](Engine& e) {
        statement.unit_.reset();
        statement.unit_ = e.cached(statement.text_, false);
        statement.engine_ = e.serial;
        statement.nodes_ = 0;
        statement.nodeLines_ = 0;
        std::fill(std::begin(statement.far_), std::end(statement.far_), nullptr);
        if (notesReads_ && statement.unit_ && statement.unit_->direct.empty())
            noteNodes(statement, *statement.unit_);
        if (!statement.unit_ || !runFirstDirect(e, *statement.unit_))
            e.runStatements(statement.unit_);
        if (notesReads_ && statement.unit_ && !statement.unit_->direct.empty())
            noteArray(statement, *statement.unit_);
    });
}

// Once a compile: the nodes and globals stay where they are while the unit lives.
void ScriptControl::noteNodes(Prepared& statement, const Unit& u)
{
    ReadRecords r;
    r.note(u.top.stmts.data(), u.top.stmts.size() * sizeof(SPtr));
    noteReadsOf(u.expr.get(), r);
    for (const SPtr& s : u.top.stmts) {
        if (r.full())
            break;
        s->noteReads(r);
    }
    noteLines(statement, r);
}

// The records' lines within 32 lines either side of the first record's go to the mask; of the
// others, the first kFarNotes lines.
void ScriptControl::noteLines(Prepared& statement, const ReadRecords& r)
{
    constexpr uintptr_t kLine = 64;
    if (r.count == 0)
        return;
    const uintptr_t first = reinterpret_cast<uintptr_t>(r.records[0].at) & ~(kLine - 1);
    const uintptr_t from = first >= 32 * kLine ? first - 32 * kLine : 0;
    uint64_t lines = 0;
    int far = 0;
    for (size_t k = 0; k < r.count; ++k) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(r.records[k].at);
        const uintptr_t last = (at + std::max<size_t>(r.records[k].bytes, 1) - 1) & ~(kLine - 1);
        for (uintptr_t line = at & ~(kLine - 1); line <= last; line += kLine) {
            if (line >= from && line - from < 64 * kLine) {
                lines |= uint64_t(1) << ((line - from) / kLine);
                continue;
            }
            const void* p = reinterpret_cast<const void*>(line);
            if (far < Prepared::kFarNotes && std::find(statement.far_, statement.far_ + far, p) == statement.far_ + far)
                statement.far_[far++] = p;
        }
    }
    statement.nodes_ = from;
    statement.nodeLines_ = lines;
}

bool ScriptControl::Prepared::direct() const
{
    return unit_ && !unit_->direct.empty();
}

void ScriptControl::Prepared::warm(int step) const
{
    const Unit* u = unit_.get();
    if (!u)
        return;
    if (step == 0) {
        __builtin_prefetch(&u->ntemps);  // what any run reads first (Engine::runText)
        __builtin_prefetch(&u->direct);
        __builtin_prefetch(&u->running);
        if (array_) {
            // The pool's arrays and its text, the array's count and shape (after its own count
            // block), its one element (LiteralPool::assignTo). Every line of each record: a pool
            // of 112 bytes spans three lines in two allocations of four, and the middle one then
            // holds its second array or its text, which every run reads.
            const char* array = static_cast<const char*>(array_);
            prefetchSpan(pool_, sizeof(detail::LiteralPool));
            __builtin_prefetch(array - 16);
            __builtin_prefetch(array + sizeof(SafeArray) - 1);
            prefetchSpan(storage_, sizeof(Variant));
        }
        for (uint64_t m = nodeLines_; m != 0; m &= m - 1)
            __builtin_prefetch(reinterpret_cast<const char*>(nodes_ + 64 * uintptr_t(__builtin_ctzll(m))));
        for (const void* p : far_) {
            if (p)
                __builtin_prefetch(p);
        }
    } else if (step == 1 && !u->direct.empty()) {
        // The assignments and the targets checked before them.
        prefetchSpan(u->direct.data(), u->direct.size() * sizeof(Unit::DirectAssign));
        prefetchSpan(u->directTargets.data(), u->directTargets.size() * sizeof(Global*));
    }
}

bool ScriptControl::assignsLiteralsOnly(const Prepared& statement) const
{
    if (!statement.direct() || statement.engine_ != eng_->serial)
        return false;
    for (const Unit::DirectAssign& d : statement.unit_->direct) {
        if (d.g->kind != GKind::Variable || (d.isArray && array_Overridden(eng_->arrayName)))
            return false;
    }
    return true;
}

bool ScriptControl::runsDirect(const Prepared& statement) const
{
    return statement.unit_ && statement.engine_ == eng_->serial && eng_->directTaken(*statement.unit_);
}

size_t ScriptControl::directTargetCount(const Prepared& statement) const
{
    if (!statement.direct() || statement.engine_ != eng_->serial)
        return 0;
    return statement.unit_->directTargets.size();
}

// Out of line: the direct run's way in and out stays short.
[[gnu::noinline]] bool ScriptControl::directOutOfMemory(Unit& u, const SNode* s)
{
    return guarded([&](Engine& e) { failDirect(e, u, s); });
}

Variant ScriptControl::eval(const QString& expression)
{
    Variant result;
    guarded([&](Engine& eng) {
        const std::shared_ptr<Unit>& u = eng.cached(expression, true);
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

const Variant* ScriptControl::globalSlot(const QString& name)
{
    // A name not known yet gets its record now (as a text naming it would): a later definition
    // fills this very record.
    return &eng_->global(foldName(name), name)->value;
}

uint64_t ScriptControl::engineId() const
{
    return eng_->serial;
}

// The first read of a handle in an engine looks its name up; the reads after it are a check and
// a pointer, inline in every reader (value() runs a few times in each service call).
[[gnu::noinline]] Global* ScriptControl::bind(GlobalRef& ref)
{
    Engine& eng = *eng_;
    ref.g_ = eng.global(foldName(ref.name_), ref.name_);
    ref.engine_ = eng.serial;
    ref.settled_ = nullptr;
    ref.held_ = Variant();
    return ref.g_;
}

inline Global* ScriptControl::resolve(GlobalRef& ref)
{
    if (ref.engine_ != eng_->serial || !ref.g_) [[unlikely]]
        return bind(ref);
    return ref.g_;
}

const Variant& ScriptControl::lookUp(GlobalRef& ref)
{
    Engine& eng = *eng_;
    Global* g = resolve(ref);
    switch (g->kind) {
    case GKind::Variable:
    case GKind::Const:
    case GKind::HostObject:
        ref.settled_ = &g->value;
        return g->value;
    case GKind::Undefined:
        // As a script reading the name: it may be a member of an object added since.
        if (!eng.bindHostMember(g))
            return g->value;
        [[fallthrough]];
    case GKind::HostMember:
        try {
            DispatchPtr keep = g->host;
            ref.held_ = keep->invoke(g->hostId, InvokePropertyGet, {}).deref();
        } catch (const VbError&) {
            ref.held_ = Variant();
        } catch (const std::exception&) {
            ref.held_ = Variant();
        }
        return ref.held_;
    default:
        ref.settled_ = &g->value;
        return g->value;  // Empty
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

Variant* ScriptControl::replaceableVariable(GlobalRef& ref)
{
    Global* g = resolve(ref);
    return g->kind == GKind::Variable && droppable(g->value) ? &g->value : nullptr;
}

SafeArray* ScriptControl::variableArray(GlobalRef& ref)
{
    Global* g = resolve(ref);
    if (g->kind != GKind::Variable || g->value.type() != Variant::Type::Array)
        return nullptr;
    return &g->value.arrayForWrite();
}

bool ScriptControl::overridesBuiltin(GlobalRef& ref)
{
    const Global* g = resolve(ref);
    return g->kind == GKind::Proc || g->kind == GKind::Variable;
}

bool ScriptControl::setNativeBody(const QString& name, std::shared_ptr<NativeBody> body,
                                  std::span<const int> statementLines)
{
    Global* g = eng_->findGlobal(foldName(name));
    if (!g || g->kind != GKind::Proc || !g->proc)
        return false;
    const std::vector<SPtr>& stmts = g->proc->body.stmts;
    if (stmts.size() != statementLines.size())
        return false;
    for (size_t i = 0; i < stmts.size(); ++i)
        if (stmts[i]->line != statementLines[i])
            return false;
    g->proc->native = std::move(body);
    return true;
}

void ScriptControl::reset()
{
    clearError();
    if (calls_ > 0) {
        resetPending_ = true;
        return;
    }
    newEngine();
}

bool ScriptControl::close()
{
    clearError();
    if (calls_ > 0) {
        reset();
        return true;
    }
    Engine& eng = *eng_;
    eng.beginCall();
    ++calls_;
    eng.inCall = true;
    eng.releaseInstances();
    --calls_;
    eng.inCall = false;
    if (eng.rt.boxesShown)
        boxesEnd(eng);
    const bool finished = !eng.timedOut;
    // What the terminates left is freed without further rounds.
    eng.shuttingDown = true;
    newEngine();
    return finished;
}

void ScriptControl::discard()
{
    eng_->shuttingDown = true;
}

void ScriptControl::setCacheCapacity(size_t n)
{
    eng_->cacheCapacity = n > 0 ? n : 1;
}

size_t ScriptControl::cachedTexts() const
{
    return eng_->cacheIndex.size();
}

size_t ScriptControl::compiledTexts() const
{
    return eng_->compiledTexts;
}

size_t ScriptControl::codeRuns() const
{
    return eng_->codeRuns;
}

size_t ScriptControl::registerCalls() const
{
    return eng_->registerCalls;
}

size_t ScriptControl::nativeRuns() const
{
    return eng_->nativeRuns;
}

}  // namespace kova::vbs
