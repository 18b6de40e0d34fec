#include "Engine.h"

#include "Errors.h"
#include "Lexer.h"
#include "Nodes.h"

#include "platform/automation/Convert.h"
#include "platform/automation/ReleaseScope.h"
#include "platform/vbscript/ScriptControl.h"


#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <atomic>
#include <optional>
#include <typeinfo>

namespace kova::vbs::detail {

namespace {

const QString kRuntimeSource = QStringLiteral("VBScript 运行时错误");
const QString kCompileSource = QStringLiteral("VBScript 编译器错误");

char* computeStackLimit()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return nullptr;
    void* addr = nullptr;
    size_t size = 0;
    const int rc = pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    if (rc != 0 || !addr || size == 0)
        return nullptr;
    const size_t margin = std::max<size_t>(kStackMargin, size / 8);
    if (margin >= size)
        return nullptr;
    return static_cast<char*>(addr) + margin;
}

// Finding the main thread's stack end reads /proc/self/maps (a third of a million instructions and
// 17 system calls, a twentieth of a short script's process), and a short script never comes near
// it. The last megabyte under the stack's top is surely stack: the kernel keeps every mapping it
// places a guard gap (1 MB) below the stack, which spans at least 128 KB from the start. So on the
// main thread the limit starts as the margin above that megabyte's end, and the real end is looked
// for only when the stack gets there (nullptr: not the main thread, or no such room).
char* provisionalStackLimit()
{
    constexpr uintptr_t kSureRoom = 1024 * 1024;
    const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (!name)
        return nullptr;
    // The kernel copies the program's file name last, right under the top and its final null word
    // (valgrind a few bytes lower: the top is the next page's start).
    constexpr uintptr_t kPage = 4096;
    const uintptr_t end = reinterpret_cast<uintptr_t>(name) + std::strlen(name) + 1 + sizeof(void*);
    const uintptr_t top = (end + kPage - 1) & ~(kPage - 1);
    const char probe = 0;
    const auto here = reinterpret_cast<uintptr_t>(&probe);
    rlimit rl;
    if (here >= top || top - here > kSureRoom / 4 || getrlimit(RLIMIT_STACK, &rl) != 0 || rl.rlim_cur < kSureRoom)
        return nullptr;
    return reinterpret_cast<char*>(top - kSureRoom + kStackMargin);
}

// The object GetRef answers: calling its default member calls the procedure.
class ProcRef final : public Dispatch {
public:
    ProcRef(Engine* e, std::shared_ptr<Proc> p) : eng_(e), alive_(e->aliveToken), proc_(std::move(p)) {}
    int32_t memberId(const QString&) override { return DISPID_UNKNOWN; }
    Variant invoke(int32_t id, int flags, std::span<Variant> args) override
    {
        if (id != DISPID_VALUE || (flags & (InvokePropertyPut | InvokePropertyPutRef)))
            throw VbError(vberr::NoSuchMember);
        if (alive_.expired())
            throw VbError(vberr::CantPerform);
        return eng_->callProcValues(proc_.get(), nullptr, args);
    }
    QString typeName() const override { return QStringLiteral("Object"); }

private:
    Engine* eng_;
    std::weak_ptr<int> alive_;
    std::shared_ptr<Proc> proc_;
};

// The Err object of the scripts.
class ErrObject final : public Dispatch {
public:
    explicit ErrObject(Engine* e) : eng_(e), alive_(e->aliveToken) {}
    enum { Number = 1, Description, Source, HelpFile, HelpContext, Raise, Clear };
    int32_t memberId(const QString& name) override
    {
        const QString k = foldName(name);
        if (k == QLatin1String("number")) return Number;
        if (k == QLatin1String("description")) return Description;
        if (k == QLatin1String("source")) return Source;
        if (k == QLatin1String("helpfile")) return HelpFile;
        if (k == QLatin1String("helpcontext")) return HelpContext;
        if (k == QLatin1String("raise")) return Raise;
        if (k == QLatin1String("clear")) return Clear;
        return DISPID_UNKNOWN;
    }
    std::vector<QString> memberNames() const override
    {
        return {QStringLiteral("Number"), QStringLiteral("Description"), QStringLiteral("Source"),
                QStringLiteral("HelpFile"), QStringLiteral("HelpContext"), QStringLiteral("Raise"),
                QStringLiteral("Clear")};
    }
    QString typeName() const override { return QStringLiteral("ErrObject"); }
    Variant invoke(int32_t id, int flags, std::span<Variant> args) override
    {
        if (alive_.expired())
            throw VbError(vberr::CantPerform);
        ErrState& e = eng_->err;
        if (id == DISPID_VALUE)
            id = Number;
        const bool put = (flags & (InvokePropertyPut | InvokePropertyPutRef)) != 0;
        auto arg = [&](size_t i) -> const Variant& { return args[i].deref(); };
        auto has = [&](size_t i) { return i < args.size() && !args[i].isMissing(); };
        switch (id) {
        case Number:
            if (put) {
                e.number = vb::toLong(arg(args.size() - 1));
                if (e.description.isEmpty())
                    e.description = VbError::standardDescription(e.number);
                return {};
            }
            return Variant(e.number);
        case Description:
            if (put) {
                e.description = vb::toString(arg(args.size() - 1));
                return {};
            }
            return Variant(e.description);
        case Source:
            if (put) {
                e.source = vb::toString(arg(args.size() - 1));
                return {};
            }
            return Variant(e.source);
        case HelpFile:
            if (put) {
                e.helpFile = vb::toString(arg(args.size() - 1));
                return {};
            }
            return Variant(e.helpFile);
        case HelpContext:
            if (put) {
                e.helpContext = vb::toLong(arg(args.size() - 1));
                return {};
            }
            return Variant(e.helpContext);
        case Raise: {
            if (args.empty() || !has(0))
                throw VbError(vberr::WrongArgCount, describe(vberr::WrongArgCount, QStringLiteral("Err.Raise")));
            // A number in the language's own error range (&H800A0000 + n) is the error n, the
            // system's "out of memory" (&H8007000E) the language's (7); 0 and positive numbers
            // past 65535 are no error number: Raise itself fails (5).
            int32_t n = vb::toLong(arg(0));
            if ((uint32_t(n) & 0xFFFF0000u) == 0x800A0000u)
                n = int32_t(uint32_t(n) & 0xFFFFu);
            else if (uint32_t(n) == 0x8007000Eu)
                n = vberr::OutOfMemory;
            if (n == 0 || n > 0xFFFF)
                throw VbError(vberr::InvalidCall);
            // What is not given comes from the Err object where it was not cleared (the help
            // file and context too).
            QString src = has(1) ? vb::toString(arg(1)) : e.source;
            QString desc = has(2) ? vb::toString(arg(2)) : e.description;
            if (desc.isEmpty())
                desc = VbError::standardDescription(n);
            if (desc.isEmpty())
                desc = QStringLiteral("未知的运行时错误");
            VbError err(n, desc, src);
            err.helpFile = has(3) ? vb::toString(arg(3)) : e.helpFile;
            err.helpContext = has(4) ? vb::toLong(arg(4)) : e.helpContext;
            throw err;
        }
        case Clear:
            e = ErrState();
            return {};
        default:
            throw VbError(vberr::NoSuchMember);
        }
    }
    static QString describe(int n, const QString& name) { return VbError::standardDescription(n) + QStringLiteral(": '") + name + QStringLiteral("'"); }

private:
    Engine* eng_;
    std::weak_ptr<int> alive_;
};

}  // namespace

// ------------------------------------------------------------ helpers

void raiseNamed(int number, const QString& name)
{
    QString d = VbError::standardDescription(number);
    if (!name.isEmpty())
        d += QStringLiteral(": '") + name + QStringLiteral("'");
    throw VbError(number, d);
}

Variant defaultValue(const Variant& obj)
{
    const DispatchPtr& d = obj.objRef();
    if (!d)
        throw VbError(vberr::ObjectVariableNotSet);
    Dispatch* p = d.get();
    if (is_ClassInstance(*p)) {
        ClassInstance* inst = static_cast<ClassInstance*>(p);
        const int m = inst->cls->defaultMember;
        if (m < 0)
            throw VbError(vberr::NoSuchMember);
        const ClassMember& cm = inst->cls->members[size_t(m)];
        DispatchPtr keep = d;
        if (cm.get)
            return inst->eng->callProcValues(cm.get, inst, {});
        if (cm.method)
            return inst->eng->callProcValues(cm.method, inst, {});
        if (cm.field >= 0)
            return inst->fields[size_t(cm.field)];
        throw VbError(vberr::NoSuchMember);
    }
    DispatchPtr keep = d;
    Variant r = keep->invoke(DISPID_VALUE, InvokeMethod | InvokePropertyGet, {});
    return Variant(r.deref());
}

int32_t toIndex(const Variant& v)
{
    if (v.type() == Variant::Type::Integer)
        return v.intValue();
    if (v.type() == Variant::Type::Long)
        return v.longValue();
    Opnd o(v);
    return vb::toLong(o.v);
}

Variant newInstance(Engine& eng, const std::shared_ptr<ClassDef>& cls)
{
    auto inst = std::make_shared<ClassInstance>(&eng, cls);
    noteMade(eng.rt, inst);
    // Fields declared as arrays start as fixed arrays of their size.
    for (size_t i = 0; i < cls->fieldNames.size(); ++i) {
        if (!cls->fieldIsArray[i])
            continue;
        const auto& bounds = cls->fieldBounds[i];
        if (bounds.empty()) {
            inst->fields[i] = Variant(std::make_shared<SafeArray>());
            continue;
        }
        Frame fr;
        fr.eng = &eng;
        std::vector<ArrayBound> b;
        for (const EPtr& e : bounds)
            b.push_back(ArrayBound{0, toIndex(e->eval(fr)) + 1});
        inst->fields[i] = Variant(SafeArray::create(std::move(b), true));
    }
    if (cls->init) {
        try {
            eng.callProcValues(cls->init, inst.get(), {});
        } catch (...) {
            inst->terminated = true;
            throw;
        }
    }
    return Variant(DispatchPtr(inst));
}

// ------------------------------------------------------------ value stack

Variant* ValueStack::pushChunk(size_t n)
{
    // The first chunk is small: most scripts never go deeper, and its slots are made when the
    // engine first runs (a 512 KB first chunk was part of every process's start).
    const size_t size = std::max<size_t>(chunks_.empty() ? 1024 : 16384, n);
    if (chunks_.empty()) {
        chunks_.push_back(Chunk{std::make_unique<Variant[]>(size), size});
        enterChunk(0);
    } else {
        const size_t next = chunk_ + 1;
        if (next == chunks_.size())
            chunks_.push_back(Chunk{std::make_unique<Variant[]>(size), size});
        else if (chunks_[next].cap < n)
            chunks_[next] = Chunk{std::make_unique<Variant[]>(n), n};
        enterChunk(next);
    }
    top_ = n;
    return cur_;
}

// ------------------------------------------------------------ engine

namespace {
uint64_t nextEngineSerial()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}
}  // namespace

Engine::Engine() : serial(nextEngineSerial())
{
    errObject = std::make_shared<ErrObject>(this);
}

Engine::~Engine()
{
    releaseInstances();
    shuttingDown = true;
    pendingTerminate.clear();
    clearCache();
    dynCache.clear();
    literalPools.clear();
    for (Global& g : globals) {
        g.value = Variant();
        g.proc.reset();
        g.cls.reset();
        g.host.reset();
    }
    pendingTerminate.clear();
    // What only reference cycles still hold.
    dropMade(rt);
}

Global* Engine::global(const QString& key, QStringView name)
{
    if (Global* g = findGlobal(key))
        return g;
    return global(key, name.toString());
}

Global* Engine::global(const QString& key, const QString& name)
{
    auto it = globalIndex.constFind(TextKey{key});
    if (it != globalIndex.constEnd())
        return it.value();
    globals.emplace_back();
    Global* g = &globals.back();
    g->name = name;
    globalIndex.insert(TextKey{key}, g);
    bindHostMember(g);
    return g;
}

bool Engine::bindHostMember(Global* g)
{
    if (g->kind != GKind::Undefined)
        return g->kind == GKind::HostMember;
    if (memberObjects.empty() || g->bindTried == bindGeneration)
        return false;
    for (const DispatchPtr& o : memberObjects) {
        const int32_t id = o->memberId(g->name);
        if (id != DISPID_UNKNOWN) {
            g->kind = GKind::HostMember;
            g->host = o;
            g->hostId = id;
            return true;
        }
    }
    g->bindTried = bindGeneration;
    return false;
}

constinit thread_local ThreadStack threadStack [[gnu::tls_model("initial-exec")]];

bool stackExhausted(const char* probe)
{
    if (threadStack.limit == kStackNotLooked) {
        char* limit = provisionalStackLimit();
        threadStack.provisional = limit != nullptr;
        if (!threadStack.provisional)
            limit = computeStackLimit();
        threadStack.limit = reinterpret_cast<uintptr_t>(limit);
    }
    if (!belowStackLimit(probe))
        return false;
    if (threadStack.provisional) {
        threadStack.provisional = false;
        threadStack.limit = reinterpret_cast<uintptr_t>(computeStackLimit());
    }
    return belowStackLimit(probe);
}

void raiseOutOfStack()
{
    throw VbError(vberr::OutOfStack);
}

void UnitDeleter::operator()(Unit* u) const
{
    if (u->running > 0)
        u->orphaned = true;
    else
        delete u;
}

bool droppableHeld(const Variant& v)
{
    switch (v.type()) {
    case VT::Object:
        return false;
    case VT::Array: {
        const ArrayPtr& a = v.arrayRef();
        if (!a || a.use_count() > 1)
            return true;
        if (a->size() > 16)
            return false;
        for (const Variant& e : a->data()) {
            if (e.type() == VT::Object || e.type() == VT::Array)
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

namespace {
// The hash of a pool's key: the variable, then each text and its length.
size_t poolHash(const Global* target, const SafeArray& proto)
{
    constexpr uint64_t k = 0x9e3779b97f4a7c15ull;
    uint64_t h = foldedProduct(reinterpret_cast<quintptr>(target) ^ k, uint64_t(proto.size()) + k);
    for (const Variant& e : proto.data())
        h = foldedProduct(h ^ textHash(e.stringValue()), k);
    return h;
}
}  // namespace

LiteralPool* Engine::literalPool(const Global* target, const SafeArray& proto)
{
    for (const Variant& e : proto.data()) {
        if (e.type() != VT::String)
            return nullptr;
    }
    const size_t hash = poolHash(target, proto);
    LiteralPool* found = literalPools.find(hash, [&](const LiteralPool& p) { return p.target == target && p.sameTexts(proto); });
    if (found)
        return found;
    // Texts made at run time (Execute) may bring new literals without end: past the bound the
    // node's own pool serves, as it would without the shared ones.
    if (literalPools.size() >= kMaxLiteralPools)
        return nullptr;
    auto p = std::make_unique<LiteralPool>();
    p->setProto(proto);
    p->target = target;
    return literalPools.insert(hash, std::move(p));
}

// Before the engine goes: the script variables are released one by one, so that the instances
// they hold run Class_Terminate while the host objects and procedures are still there. A
// Class_Terminate that stores new objects in variables gets a few more rounds, not endless ones.
void Engine::releaseInstances()
{
    if (shuttingDown)
        return;
    for (int round = 0; round < 4; ++round) {
        bool released = false;
        for (Global& g : globals) {
            if (g.kind != GKind::Variable)
                continue;
            const VT t = g.value.type();
            if (t != VT::Object && t != VT::Array)
                continue;
            Variant v = std::move(g.value);
            g.value = Variant();
            v = Variant();
            released = true;
            runTerminates();
        }
        runTerminates();
        if (!released)
            break;
    }
}

[[gnu::noinline]] void Engine::runPendingTerminates()
{
    runTerminates();
    // A Timeout's stop is no error of the Class_Terminate alone: the code that let the instance
    // go stops too, as all code on the stack does.
    if (timedOut && !runningTerminate)
        throw VbError(ScriptControl::kTimeoutError, timeoutText());
}

void Engine::runTerminates()
{
    if (runningTerminate || shuttingDown)
        return;
    runningTerminate = true;
    const ErrorPos saved = errPos;
    // The Err object of the code that was interrupted stays as it was.
    const ErrState savedErr = err;
    while (!pendingTerminate.empty()) {
        std::vector<std::shared_ptr<ClassInstance>> list;
        list.swap(pendingTerminate);
        for (auto& inst : list) {
            try {
                callProcValues(inst->cls->term, inst.get(), {});
            } catch (...) {
            }
        }
    }
    errPos = saved;
    err = savedErr;
    runningTerminate = false;
}

void Engine::setProc(Global* g, std::shared_ptr<Proc> p)
{
    if (g->proc && g->proc->active > 0 && g->proc != p) {
        if (retiredProcs.size() >= retiredPrune) {
            std::erase_if(retiredProcs, [](const std::shared_ptr<Proc>& r) { return r->active == 0; });
            retiredPrune = std::max<size_t>(16, 2 * retiredProcs.size());
        }
        retiredProcs.push_back(std::move(g->proc));
    }
    g->proc = std::move(p);
}

void Engine::define(const std::shared_ptr<Unit>& u)
{
    for (const Unit::ConstDef& c : u->consts) {
        Global* g = c.g;
        g->kind = GKind::Const;
        g->declared = false;
        g->value = c.value;
        setProc(g, nullptr);
        g->cls.reset();
        g->host.reset();
    }
    for (Global* g : u->dims) {
        const bool was = g->kind == GKind::Variable;
        g->declared = true;
        if (was)
            continue;
        g->kind = GKind::Variable;
        g->value = Variant();
        setProc(g, nullptr);
        g->cls.reset();
        g->host.reset();
    }
    for (const Unit::ProcDef& p : u->procDefs) {
        Global* g = p.g;
        g->kind = GKind::Proc;
        g->declared = false;
        setProc(g, std::shared_ptr<Proc>(u, p.proc));
        g->value = Variant();
        g->cls.reset();
        g->host.reset();
    }
    for (const Unit::ClassDefn& c : u->classDefs) {
        Global* g = c.g;
        g->kind = GKind::Class;
        g->declared = false;
        g->cls = std::shared_ptr<ClassDef>(u, c.cls);
        g->value = Variant();
        setProc(g, nullptr);
        g->host.reset();
    }
}

Variant Engine::runUnit(const std::shared_ptr<Unit>& up, Frame* outer, ClassInstance* me)
{
    return runText(up, outer, me);
}

void Engine::runStatements(const std::shared_ptr<Unit>& up)
{
    runStatementsText(up);
}

[[gnu::noinline]] void Engine::addExtraDims(const Unit& u, Frame& outer)
{
    for (const QString& k : u.extraDims)
        outer.extraLocal(k);
}

[[gnu::noinline]] Variant Engine::runWithSlots(const Unit& u, Frame& fr)
{
    FrameSlots fs(*this, size_t(u.ntemps));
    if (u.globalSlots.empty())
        return runFrameIn(u, fr, fs.base);
    if (!bindGlobalSlots(u, fs.base)) [[unlikely]] {
        // A variable of its loops is no longer one (a later text made it a procedure, say):
        // this run goes by the names.
        std::shared_ptr<Unit> plain = compile(u.src->text, u.expr != nullptr, nullptr, u.from, false);
        return runUnit(plain, fr.outer, fr.me);
    }
    fr.locals = fs.base;
    return runWithSlotRefs(u, fr);
}

Variant Engine::runFrameIn(const Unit& u, Frame& fr, Variant* slots)
{
    fr.locals = slots;
    return runFrame(u, fr);
}

// Frame::slotRefs for a text whose loops read script variables as slots, on this function's
// stack for a text of a few slots (a function of its own: the other texts, most of what the
// program runs, make no table).
[[gnu::noinline]] Variant Engine::runWithSlotRefs(const Unit& u, Frame& fr)
{
    const size_t n = size_t(u.ntemps);
    Variant* small[16];
    std::unique_ptr<Variant*[]> big;
    Variant** refs = n <= std::size(small) ? small : (big = std::make_unique<Variant*[]>(n)).get();
    for (size_t i = 0; i < n; ++i)
        refs[i] = &fr.locals[i].deref();
    fr.slotRefs = refs;
    return runFrame(u, fr);
}


bool Engine::bindGlobalSlots(const Unit& u, Variant* slots)
{
    for (const Unit::GlobalSlot& s : u.globalSlots) {
        if (s.g->kind != GKind::Variable)
            return false;
        slots[s.slot] = Variant::byRef(&s.g->value);
    }
    return true;
}

const std::shared_ptr<Unit>& Engine::cached(const QString& text, bool expressionMode)
{
    // The program often runs the same text again right away, in the same buffer: the newest
    // entry answers that without hashing. Another buffer is looked up by its hash: comparing it
    // with the newest entry's text first cost every other text a comparison that fails late
    // (the texts the program builds differ in a number among their last characters).
    if (const CacheEntry* front = newestCached) {
        if (front->key.constData() == text.constData() && front->expr == expressionMode && front->key.size() == text.size())
            return front->unit;
    }
    // A hit is one hash; a miss is out of line (its registers and stack were set up for every
    // text the cache found).
    const size_t hash = textHash(text);
    CacheEntry* e = cacheIndex.find(hash, [&](const CacheEntry& c) { return c.expr == expressionMode && sameText(c.key, text); });
    if (!e) [[unlikely]]
        return cacheMiss(text, hash, expressionMode);
    if (e != newestCached) {
        cacheUnlink(*e);
        cacheLinkNewest(*e);
    }
    return e->unit;
}

// Compiling runs no script and looks up no cached text; a text that fails leaves no entry.
[[gnu::noinline]] const std::shared_ptr<Unit>& Engine::cacheMiss(const QString& text, size_t hash, bool expressionMode)
{
    // A full cache lets its oldest entry go for this one, after the compile. With more texts than
    // it keeps (a model of thousands of elements, each with texts of its own) that entry was
    // compiled thousands of compiles ago, and what letting it go reads is out of the cache: its
    // index slot, its text's storage and its unit, which it frees where nothing else holds it.
    // Asked for now, they come while the compile runs; the entry itself is in the cache (the
    // last eviction wrote its link).
    if (cacheIndex.size() >= cacheCapacity && oldestCached) {
        cacheIndex.warmSlot(oldestCached->hash);
        const char* key = reinterpret_cast<const char*>(oldestCached->key.constData());
        __builtin_prefetch(key - 1);  // the storage's count stands before its characters
        if (const Unit* u = oldestCached->unit.get())
            prefetchSpan(u, sizeof(Unit));
    }
    auto made = std::make_unique<CacheEntry>();
    made->unit = compile(text, expressionMode, nullptr);
    made->key = text;
    made->hash = hash;
    made->expr = expressionMode;
    CacheEntry& e = *cacheIndex.insert(hash, std::move(made));
    cacheLinkNewest(e);
    while (cacheIndex.size() > cacheCapacity) {
        CacheEntry* last = oldestCached;
        cacheUnlink(*last);
        cacheIndex.erase(last->hash, last);
    }
    return e.unit;
}

template <class Record>
Record* HashIndex<Record>::insert(size_t hash, std::unique_ptr<Record> r)
{
    if ((count_ + 1) * 2 > slots_.size())
        grow();
    Record* kept = r.release();
    place(Slot{hash, kept});
    ++count_;
    return kept;
}

template <class Record>
void HashIndex<Record>::place(Slot s)
{
    size_t i = s.hash & mask_;
    while (slots_[i].r)
        i = (i + 1) & mask_;
    slots_[i] = s;
}

template <class Record>
void HashIndex<Record>::grow()
{
    std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.r)
            place(s);
    }
}

// Backward-shift deletion: no marks of deleted records, a lookup stops at the first empty slot.
template <class Record>
void HashIndex<Record>::erase(size_t hash, const Record* r)
{
    size_t i = hash & mask_;
    while (slots_[i].r != r)
        i = (i + 1) & mask_;
    for (size_t j = (i + 1) & mask_; slots_[j].r; j = (j + 1) & mask_) {
        const size_t home = slots_[j].hash & mask_;
        // The record at j may move into the hole at i unless its home lies cyclically in (i, j].
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = Slot();
    --count_;
    delete r;
}

template <class Record>
void HashIndex<Record>::clear()
{
    for (Slot& s : slots_) {
        delete s.r;
        s = Slot();
    }
    count_ = 0;
}

template class HashIndex<CacheEntry>;
template class HashIndex<LiteralPool>;

void Engine::clearCache()
{
    newestCached = oldestCached = nullptr;
    cacheIndex.clear();
}

std::shared_ptr<Unit> Engine::dynUnit(const QString& text, bool expressionMode, Frame* scope)
{
    const Proc* p = scope ? scope->proc : nullptr;
    auto& m = dynCache[p];
    const QString key = expressionMode ? QStringLiteral("\x01") + text : text;
    auto it = m.constFind(key);
    if (it != m.constEnd())
        return it.value();
    std::shared_ptr<Unit> u;
    try {
        u = compile(text, expressionMode, scope, TextFrom::Script);
    } catch (const CompileError& ce) {
        auto src = std::make_shared<SourceText>();
        src->text = text;
        errPos = ErrorPos{true, ce.line, ce.col, src};
        // Eval's text is one expression: whatever is wrong with it is a syntax error; in an
        // Execute text so is a missing expression.
        const bool syntax = expressionMode || ce.number == cerr::ExpectedExpression;
        const int number = syntax && ce.number != cerr::TooComplex ? cerr::Syntax : ce.number;
        throw VbError(number, compileErrorText(number), kCompileSource);
    }
    if (m.size() > 2000)
        m.clear();
    m.insert(key, u);
    return u;
}

namespace {

// Argument `slot` of a call made from node a (not a literal, a local or arithmetic): by
// reference when it names a variable, an array element through a copy written back after the
// call, else its value. Out of the call's line: inlined there, its cases cost every call their
// registers and stack.
[[gnu::noinline]] void nodeArgument(Frame& caller, ENode* a, bool byVal, Variant* L, size_t slot,
                                    std::vector<HostArgs::WriteBack>& wb)
{
    if (!byVal) {
        if (Variant* r = a->ref(caller)) {
            new (L + slot) Variant(Variant::byRef(r));
            return;
        }
        Variant* base = nullptr;
        std::vector<int32_t> subs;
        if (a->elemRef(caller, base, subs)) {
            L[slot] = std::as_const(*base->deref().arrayRef()).at(subs);
            wb.push_back({slot, base, std::move(subs)});
            return;
        }
    }
    L[slot] = a->eval(caller);
}

// The elements passed by reference take what the callee left in their copies (an element that
// is gone, or an array that is no longer one, keeps nothing).
[[gnu::noinline]] void writeBack(std::vector<HostArgs::WriteBack>& wb, Variant* L)
{
    for (HostArgs::WriteBack& w : wb) {
        Variant& arrV = w.base->deref();
        if (arrV.type() != Variant::Type::Array || !arrV.arrayRef())
            continue;
        try {
            arrV.arrayForWrite().at(w.subs) = L[w.index];
        } catch (const VbError&) {
        }
    }
}

// callProcBody from argument `from` on, the first that is no literal, local or arithmetic: the
// arguments left, the body, and the elements passed by reference written back. Apart, the
// calls of plain arguments keep no write-back list.
[[gnu::noipa]] Variant callWithNodes(Engine& eng, const Proc* p, ClassInstance* me, Frame& caller,
                                     const std::vector<EPtr>& args, FrameSlots& fs, size_t from)
{
    Variant* L = fs.base;
    std::vector<HostArgs::WriteBack> wb;
    const uint8_t* byVal = p->byVal.data();
    for (size_t i = from; i < args.size(); ++i) {
        ENode* a = args[i].get();
        if (!a)
            raiseNamed(vberr::WrongArgCount, p->name);
        if (!quickArgument(caller, a, byVal[i] != 0, L + i + 1))
            nodeArgument(caller, a, byVal[i] != 0, L, i + 1, wb);
    }
    Frame fr;
    fr.eng = &eng;
    fr.locals = L;
    fr.me = me;
    fr.proc = p;
    eng.runBody(*p, fr);
    if (!wb.empty()) [[unlikely]]
        writeBack(wb, L);
    return fs.takeResult();
}

}  // namespace

KOVA_HOT Variant Engine::callProcBody(const Proc* p, ClassInstance* me, Frame& caller, const std::vector<EPtr>& args)
{
    const size_t n = args.size();
    if (int(n) != p->nparams)
        raiseNamed(vberr::WrongArgCount, p->name);
    ActiveCall active(p);
    DepthGuard dg(*this);
    FrameSlots fs(*this, size_t(p->nslots));
    Variant* L = fs.base;
    const uint8_t* byVal = p->byVal.data();
    // The frame's slots are Empty (see ValueStack): an argument is made in its slot, with no
    // assignment.
    for (size_t i = 0; i < n; ++i) {
        ENode* a = args[i].get();
        if (!a)
            raiseNamed(vberr::WrongArgCount, p->name);
        if (!quickArgument(caller, a, byVal[i] != 0, L + i + 1))
            return callWithNodes(*this, p, me, caller, args, fs, i);
    }
    Frame fr;
    fr.eng = this;
    fr.locals = L;
    fr.me = me;
    fr.proc = p;
    runBody(*p, fr);
    return fs.takeResult();
}

KOVA_HOT Variant& Engine::callWithBody(const Proc* p, Frame& caller, const std::vector<EPtr>& args, int32_t x, int32_t y)
{
    ++registerCalls;
    ActiveCall active(p);
    DepthGuard dg(*this);
    FrameSlots fs(*this, size_t(p->nslots));
    Variant* L = fs.base;
    // Parameter i from register r; the two written out, not a loop over an array of them.
    auto argument = [&](size_t i, int32_t r) {
        if (r < 0) {
            new (L + i + 1) Variant(static_cast<const LitNode*>(args[i].get())->v);
            return;
        }
        Variant& v = caller.locals[r].deref();
        if (p->byVal[i])
            new (L + i + 1) Variant(v);
        else
            new (L + i + 1) Variant(Variant::byRef(&v));
    };
    // The count read once: an argument's store could be the procedure's, to the compiler.
    if (const int n = p->nparams; n > 0) {
        argument(0, x);
        if (n > 1)
            argument(1, y);
    }
    Frame fr;
    fr.eng = this;
    fr.locals = L;
    fr.proc = p;
    // No native body: the caller's node calls a procedure that has one.
    p->body.exec(fr);
    return fs.leaveResult();
}

Variant Engine::callProcValues(const Proc* p, ClassInstance* me, std::span<Variant> args)
{
    Variant r = callProcValuesBody(p, me, args);
    if (!pendingTerminate.empty()) [[unlikely]]
        runPendingTerminates();
    return r;
}

Variant Engine::callProcValuesBody(const Proc* p, ClassInstance* me, std::span<Variant> args)
{
    if (int(args.size()) != p->nparams)
        raiseNamed(vberr::WrongArgCount, p->name);
    ActiveCall active(p);
    DepthGuard dg(*this);
    FrameSlots fs(*this, size_t(p->nslots));
    Variant* L = fs.base;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!p->byVal[i] && args[i].isByRef())
            L[i + 1] = Variant::byRef(&args[i].deref());
        else
            L[i + 1] = args[i].deref();
    }
    Frame fr;
    fr.eng = this;
    fr.locals = L;
    fr.me = me;
    fr.proc = p;
    runBody(*p, fr);
    return fs.takeResult();
}

// A body the program runs itself stands for the statements it did: an error it raises leaves the
// statement it names as that statement's would (the frame has no On Error yet), and what it left
// undone runs as script. Not taken while instances wait to terminate: the script body would run
// their Class_Terminate after its first statement.
void Engine::runNative(const Proc& p, Frame& fr)
{
    size_t done = 0;
    if (pendingTerminate.empty()) {
        NativeBody::Call call{std::span<Variant>(fr.locals + 1, size_t(p.nparams)), fr.locals[0]};
        try {
            done = p.native->run(call);
        } catch (const VbError& e) {
            ++nativeRuns;
            stmtError(fr, call.line, call.col, e);
            throw;
        } catch (const std::bad_alloc&) {
            ++nativeRuns;
            VbError e(vberr::OutOfMemory);
            stmtError(fr, call.line, call.col, e);
            throw e;
        }
        nativeRuns += done > 0;
    }
    if (done < p.body.stmts.size())
        p.body.exec(fr, done);
}

// ------------------------------------------------------------ blocks

QString timeoutText()
{
    return QStringLiteral("脚本运行超过了规定的时间（Timeout），已停止");
}

int64_t Engine::timeoutClock()
{
    // The coarse clock moves at the system's timer tick (a few milliseconds), plenty for a period
    // of seconds, and costs a fifth of the precise one.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

[[gnu::cold, gnu::noinline]] void Engine::checkTime()
{
    if (timedOut)
        stopByTimeout();  // stopping: every tick throws until the outermost call has returned
    if (timeoutMs < 0) {
        ticksLeft = kTicksPerCheck;
        return;
    }
    const int64_t now = timeoutClock();
    paceTicks(now);
    checkPeriod(now);
}

// The ticks until the next reading: fewer when the last ones took longer than kReadEveryMs
// (slow turns get read each turn or so), twice as many again after quick ones.
void Engine::paceTicks(int64_t now)
{
    const int64_t spent = now - lastReading;
    lastReading = now;
    if (spent > kReadEveryMs)
        ticksPerCheck = int32_t(std::max<int64_t>(1, int64_t(ticksGiven) * kReadEveryMs / spent));
    else if (ticksPerCheck < kTicksPerCheck)
        ticksPerCheck = std::min(kTicksPerCheck, ticksPerCheck * 2);
    ticksLeft = ticksGiven = ticksPerCheck;
}

void Engine::checkPeriod(int64_t now)
{
    if (now - periodStart < timeoutMs)
        return;
    if (onTimeout) {
        rt.boxesShown = true;  // the question is one
        if (onTimeout()) {
            periodStart = timeoutClock();
            if (boxesSince != kNoBoxes)
                boxesSince = periodStart;
            return;
        }
    }
    stopByTimeout();
}

void Engine::stopByTimeout()
{
    timedOut = true;
    ticksLeft = 0;
    throw VbError(ScriptControl::kTimeoutError, timeoutText());
}

[[gnu::cold, gnu::noinline]] void Engine::afterLongCall()
{
    if (timedOut)
        stopByTimeout();
    const bool byUser = rt.waitedForUser;
    rt.waitedForUser = false;
    if (timeoutMs < 0)
        return;
    const int64_t now = timeoutClock();
    if (byUser)
        afterUserBox(now);
    else
        checkPeriod(now);
}

[[gnu::noinline]] Variant timedInvoke(Engine& eng, Dispatch& d, int32_t id, int flags, std::span<Variant> args)
{
    Variant r = d.invoke(id, flags, args);
    eng.afterLongCall();
    return r;
}

// The script's period starts again after the user's answer; the boxes' own period runs from the
// first answer of the call.
void Engine::afterUserBox(int64_t now)
{
    periodStart = now;
    if (boxesSince == kNoBoxes) {
        boxesSince = now;
        return;
    }
    if (now - boxesSince < timeoutMs)
        return;
    periodStart = boxesSince;
    checkPeriod(now);
}

bool resumeError(Frame& f, const VbError& e)
{
    if (!f.resumeNext || f.eng->timedOut)
        return false;
    takeError(*f.eng, e);
    return true;
}

void takeError(Engine& eng, const VbError& e)
{
    eng.err.number = e.number;
    eng.err.description = e.description;
    eng.err.source = e.source.isEmpty() ? kRuntimeSource : e.source;
    eng.err.helpFile = e.helpFile;
    eng.err.helpContext = e.helpContext;
    eng.errPos.set = false;
}

bool stmtError(Frame& f, const SNode* s, const VbError& e)
{
    return stmtError(f, s->line, s->col, e);
}

bool stmtError(Frame& f, int line, int col, const VbError& e)
{
    Engine& eng = *f.eng;
    if (!f.resumeNext || eng.timedOut) {
        if (!eng.errPos.set) {
            eng.errPos.set = true;
            eng.errPos.line = line;
            eng.errPos.col = col;
            eng.errPos.src = f.proc ? f.proc->src : (f.unit ? f.unit->src : nullptr);
        }
        return false;
    }
    takeError(eng, e);
    return true;
}

[[gnu::cold, gnu::noinline]] void terminatesAfter(Frame& f, const SNode* s)
{
    try {
        f.eng->runPendingTerminates();
    } catch (const VbError& e) {
        stmtError(f, s, e);
        throw;
    }
}

// ------------------------------------------------------------ dynamic code

Variant DynCodeNode::eval(Frame& f)
{
    Engine& eng = *f.eng;
    if (args.size() != 1 || !args[0]) {
        static const char* names[] = {"Eval", "Execute", "ExecuteGlobal", "GetRef"};
        raiseNamed(vberr::WrongArgCount, QString::fromLatin1(names[kind]));
    }
    Variant a = letValue(args[0]->eval(f));
    // Eval takes a number or a Boolean as its text (123 is "123") and answers Null and Empty as
    // they are; every other value that is no text is a type mismatch.
    const VT t = a.type();
    if (kind == Eval && (t == VT::Null || t == VT::Empty))
        return a;
    const bool scalar = t == VT::Integer || t == VT::Long || t == VT::Single || t == VT::Double || t == VT::Currency
                        || t == VT::Byte || t == VT::Boolean;
    if (t != VT::String && !(kind == Eval && scalar))
        throw VbError(vberr::TypeMismatch);
    const QString text = vb::toString(a);
    switch (kind) {
    case GetRef: {
        Global* g = eng.findGlobal(foldName(text.trimmed()));
        if (!g || g->kind != GKind::Proc)
            throw VbError(vberr::InvalidCall);
        return Variant(DispatchPtr(std::make_shared<ProcRef>(&eng, g->proc)));
    }
    case ExecuteGlobal: {
        std::shared_ptr<Unit> u = eng.dynUnit(text, false, nullptr);
        eng.runUnit(u, nullptr, nullptr);
        return Variant();
    }
    case Eval:
    case Execute: {
        Frame* pf = f.outer ? f.outer : (f.proc ? &f : nullptr);
        std::shared_ptr<Unit> u = eng.dynUnit(text, kind == Eval, pf);
        Variant r = eng.runUnit(u, pf, pf ? pf->me : f.me);
        return kind == Eval ? r : Variant();
    }
    }
    return Variant();
}

// ------------------------------------------------------------ class instances

ClassInstance::ClassInstance(Engine* e, std::shared_ptr<ClassDef> c)
    : eng(e), alive(e->aliveToken), cls(std::move(c)), fields(cls->fieldNames.size())
{
}

ClassInstance::~ClassInstance()
{
    if (!terminated && cls->term && !alive.expired() && !eng->shuttingDown) {
        // Class_Terminate runs between statements, on a fresh object holding the fields.
        try {
            auto z = std::make_shared<ClassInstance>(eng, cls);
            z->fields = std::move(fields);
            z->terminated = true;
            eng->pendingTerminate.push_back(std::move(z));
        } catch (...) {
        }
    }
    dropValues();
}

// Also the end of every instance: a chain of them (a linked list of 50 000 nodes) is freed one by
// one, not recursively.
void ClassInstance::dropValues()
{
    terminated = true;
    ReleaseScope scope;
    for (Variant& v : fields)
        scope.release(v);
}

int32_t ClassInstance::memberId(const QString& name)
{
    const int m = cls->memberIndex.value(foldName(name), -1);
    if (m < 0 || !cls->members[size_t(m)].isPublic)
        return DISPID_UNKNOWN;
    return m + 1;
}

QString ClassInstance::typeName() const
{
    return cls->name;
}

std::vector<QString> ClassInstance::memberNames() const
{
    std::vector<QString> names;
    for (const ClassMember& m : cls->members) {
        if (m.isPublic)
            names.push_back(m.name);
    }
    return names;
}

Variant ClassInstance::invoke(int32_t id, int flags, std::span<Variant> args)
{
    if (alive.expired())
        throw VbError(vberr::CantPerform);
    if (id == DISPID_VALUE)
        id = cls->defaultMember + 1;
    if (id < 1 || id > int32_t(cls->members.size()))
        throw VbError(vberr::NoSuchMember);
    const ClassMember& cm = cls->members[size_t(id - 1)];
    DispatchPtr keep = shared_from_this();
    const bool put = (flags & (InvokePropertyPut | InvokePropertyPutRef)) != 0;
    if (put) {
        if (cm.field >= 0) {
            if (args.size() != 1)
                throw VbError(vberr::WrongArgCount);
            fields[size_t(cm.field)] = args[0].deref();
            return {};
        }
        Proc* p = (flags & InvokePropertyPutRef) && cm.set ? cm.set : (cm.let ? cm.let : cm.set);
        if (!p)
            throw VbError(vberr::WrongArgCount);
        eng->callProcValues(p, this, args);
        return {};
    }
    if (cm.field >= 0) {
        const Variant& fv = fields[size_t(cm.field)];
        if (args.empty())
            return fv;
        if (fv.type() == Variant::Type::Array && fv.arrayRef()) {
            std::vector<int32_t> subs;
            for (Variant& a : args)
                subs.push_back(toIndex(a.deref()));
            return std::as_const(*fv.arrayRef()).at(subs);
        }
        throw VbError(vberr::WrongArgCount);
    }
    if (cm.get)
        return eng->callProcValues(cm.get, this, args);
    if (cm.method)
        return eng->callProcValues(cm.method, this, args);
    throw VbError(vberr::NoSuchMember);
}

}  // namespace kova::vbs::detail
