// The engine's inner structures: global table, procedures, classes, frames, run nodes.
// Names are resolved when a text is compiled: locals to frame slots, globals to stable Global
// records (whose kind is checked at run time, since later texts may define them).
#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/Variant.h"
#include "platform/automation/VbError.h"
#include "platform/vbscript/Builtins.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstring>
#include <functional>
#include <deque>
#include <list>
#include <memory>
#include <new>
#include <typeinfo>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kova::vbs {
class NativeBody;
}

namespace kova::vbs::detail {

struct Engine;
struct Frame;
struct Global;
struct Proc;
struct ArrayLitNode;
struct ClassDef;
struct Unit;
class ClassInstance;

enum class Flow : uint8_t { Normal, ExitDo, ExitFor, ExitProc };

// An expression node.
// What a run node is, where code that reads the tree needs to know: set when the node is made.
enum class NodeKind : uint8_t { Other, Literal, Local, Global, Paren, LocalElement, GlobalCall, Add, Sub, Mul, Div, IntDiv, Mod };
constexpr bool isArithmetic(NodeKind k) { return k >= NodeKind::Add; }  // + - * / \ Mod

// Asks the processor for every line of [p, p + bytes), the last byte's among them.
inline void prefetchSpan(const void* p, size_t bytes)
{
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(c + at);
    if (bytes != 0)
        __builtin_prefetch(c + bytes - 1);
}

// The records a run of compiled code reads, for a caller that asks the processor to fetch them
// ahead of the run (ScriptControl::Prepared::warm): each record's address and the bytes a run
// reads of it, in the order the run reaches them, up to kMax. Addresses only: nothing reads
// through them.
struct ReadRecords {
    static constexpr size_t kMax = 16;
    struct Record {
        const void* at;
        size_t bytes;
    };
    Record records[kMax];
    size_t count = 0;
    void note(const void* at, size_t bytes)
    {
        if (at && count < kMax)
            records[count++] = Record{at, bytes};
    }
    template <class T>
    void noteWhole(const T* record) { note(record, sizeof(T)); }
    bool full() const { return count == kMax; }
};

struct ENode {
    int line = 0;
    int col = 0;
    bool hard = false;  // literal or constant: the comparison rule treats it as "hard"
    bool pure = false;  // no calls, no side effects
    const NodeKind kind;
    explicit ENode(NodeKind k = NodeKind::Other) : kind(k) {}
    virtual ~ENode() = default;
    virtual Variant eval(Frame& f) = 0;
    // The variable slot for a by-reference argument; nullptr when the expression is no variable.
    virtual Variant* ref(Frame&) { return nullptr; }
    // An array element for a by-reference argument: the variable holding the array and the
    // subscripts (written back after the call, so a ReDim inside the callee cannot leave a
    // dangling reference).
    virtual bool elemRef(Frame&, Variant*& /*base*/, std::vector<int32_t>& /*subs*/) { return false; }
    // Assignment to this expression (Let, or Set when isSet).
    virtual void assign(Frame& f, Variant&& v, bool isSet);
    // The value as the condition of an If, ElseIf or Do takes it (a comparison answers without
    // making its Boolean).
    virtual bool truth(Frame& f);
    // The records eval reads: the node's first line, and more where a node knows them.
    virtual void noteReads(ReadRecords& r) const { r.note(this, 1); }
};
using EPtr = std::unique_ptr<ENode>;
// n's records while there is room: a deep tree is walked no deeper than ReadRecords::kMax.
inline void noteReadsOf(const ENode* n, ReadRecords& r)
{
    if (n && !r.full())
        n->noteReads(r);
}

struct Code;
enum class StmtKind : uint8_t { Other, Assign, AssignLocal, Call };

struct SNode {
    int line = 0;
    int col = 0;
    const StmtKind kind;
    explicit SNode(StmtKind k = StmtKind::Other) : kind(k) {}
    virtual ~SNode() = default;
    virtual Flow exec(Frame& f) = 0;
    // The register code this statement is (a block inside a loop is one), or null.
    virtual Code* code() { return nullptr; }
    // The records exec reads: the statement's first line, and more where a statement knows them.
    virtual void noteReads(ReadRecords& r) const { r.note(this, 1); }
};
using SPtr = std::unique_ptr<SNode>;

struct CountedLoop;
// Runs register code once, or, given a counted loop whose first turn is due, every turn of it.
Flow runCode(Code& c, Frame& f, CountedLoop* loop = nullptr);

struct Block {
    std::vector<SPtr> stmts;
    // From statement `from` on (a native body runs the ones before it, see Proc::native).
    Flow exec(Frame& f, size_t from = 0) const;
};

enum class TextFrom : uint8_t { Host, Script };

enum class GKind : uint8_t { Undefined, Variable, Const, Proc, Class, HostObject, HostMember };

struct Global {
    QString name;
    GKind kind = GKind::Undefined;
    bool declared = false;  // a variable a Dim made (not one an assignment made)
    Variant value;
    std::shared_ptr<Proc> proc;
    std::shared_ptr<ClassDef> cls;
    DispatchPtr host;
    int32_t hostId = DISPID_UNKNOWN;
    int bindTried = -1;  // bind generation of the last failed add-members lookup
    // What a run reads of it: its kind, then its value.
    void noteReads(ReadRecords& r) const
    {
        r.note(&kind, size_t(reinterpret_cast<const char*>(&value + 1) - reinterpret_cast<const char*>(&kind)));
    }
};

// The text a unit was compiled from; a line is cut out only when an error reports it.
struct SourceText {
    QString text;
    QString line(int n) const;
};

enum ProcKindR : uint8_t { RSub, RFunction, RGet, RLet, RSet };

struct Proc {
    QString name;
    uint8_t kind = RSub;
    mutable int32_t active = 0;  // calls of it running now (see Engine::retiredProcs)
    std::vector<uint8_t> byVal;  // per parameter (bytes: a bit vector took a dozen instructions a read)
    int nparams = 0;
    int nslots = 1;  // slot 0: the result, 1..nparams: parameters, then locals
    Block body;
    ClassDef* cls = nullptr;
    bool isPublic = true;
    QHash<QString, int> slotNames;  // for Eval/Execute inside the procedure
    QHash<QString, Variant> consts;  // local constants
    std::shared_ptr<SourceText> src;
    // The program's own run of the body (ScriptControl::setNativeBody), or null.
    std::shared_ptr<NativeBody> native;
};

struct ClassMember {
    QString name;
    int field = -1;
    Proc* get = nullptr;
    Proc* let = nullptr;
    Proc* set = nullptr;
    Proc* method = nullptr;  // Sub or Function
    bool isPublic = true;
};

struct ClassDef {
    QString name;
    std::vector<QString> fieldNames;
    std::vector<std::vector<EPtr>> fieldBounds;  // per field: array bounds (empty: scalar)
    std::vector<bool> fieldIsArray;
    std::vector<ClassMember> members;
    QHash<QString, int> memberIndex;
    Proc* init = nullptr;
    Proc* term = nullptr;
    int defaultMember = -1;
    std::vector<std::unique_ptr<Proc>> procs;
};

// A compiled text (statements, or one expression for Eval).
// Array(...) of literals: the array built once from them, and the arrays handed out. One is
// handed out again when no variable holds the one handed out before (so nobody can see the
// reuse), with its elements and bounds put back first when they differ; otherwise a fresh one is
// made.
// An array of one text is told unchanged by its shape and its text's buffer, without the
// prototype's bounds.
struct LiteralPool {
    ArrayPtr pool[2];  // the newer first
    SafeArray proto;   // as the library function builds it
    const QChar* text = nullptr;  // the one text's buffer and length (oneText)
    int32_t textSize = 0;
    bool oneText = false;  // a 0-based array of one text, not fixed
    const Global* target = nullptr;  // the variable its texts assign the array to

    void setProto(const SafeArray& p);
    // Whether p holds the very texts of the prototype, in order.
    bool sameTexts(const SafeArray& p) const;
    Variant make();
    // Makes v an array of the pool with the prototype's values: the one v holds already where
    // v alone sees it, else one nobody holds, else a new one. bad_alloc leaves v as it was.
    // Inline in the literal statements' run: the push rules hand push_to from one rule's pool to
    // another's at every event, and as a call of its own that took 93 instructions.
    [[gnu::always_inline]] void assignTo(Variant& v)
    {
        if (v.type() == Variant::Type::Array) {
            const ArrayPtr& held = v.arrayRef();
            if (held.use_count() == 2 && (held == pool[0] || held == pool[1]) && unchanged(*held))
                return;
        }
        for (ArrayPtr& a : pool) {
            if (a.use_count() == 1) {
                if (!unchanged(*a)) [[unlikely]]
                    refill(*a);
                v.setArray(a);
                return;
            }
        }
        assignNew(v);
    }
    // a has the prototype's shape and its very values (same bits, texts sharing its buffers).
    // Inline for one text: the rules' presets ask at every event.
    bool unchanged(const SafeArray& a) const
    {
        if (!oneText) [[unlikely]]
            return unchangedValues(a);
        // The shape from the fields beside the storage: the bounds' own storage is one more
        // line out of the cache for each machine's pool at 30 000 nodes.
        if (a.fixed() || a.count1() != 1 || a.lower1() != 0)
            return false;
        const Variant& e = a.data()[0];
        return e.type() == Variant::Type::String && e.stringValue().constData() == text
               && e.stringValue().size() == textSize;
    }

private:
    bool unchangedValues(const SafeArray& a) const;
    void refill(SafeArray& a) const;
    void assignNew(Variant& v);
};

struct Unit {
    std::shared_ptr<SourceText> src;
    Block top;
    EPtr expr;
    int ntemps = 0;
    std::vector<std::unique_ptr<Proc>> procs;
    std::vector<std::unique_ptr<ClassDef>> classes;
    struct ProcDef { Global* g; Proc* proc; };
    struct ClassDefn { Global* g; ClassDef* cls; };
    struct ConstDef { Global* g; Variant value; };
    std::vector<ProcDef> procDefs;
    std::vector<ClassDefn> classDefs;
    std::vector<Global*> dims;
    std::vector<ConstDef> consts;
    bool optionExplicit = false;
    // Scope a runtime-compiled text belongs to (Execute/Eval inside a procedure): nullptr = global.
    const Proc* scopeProc = nullptr;
    // Names such a text declares with Dim: new locals of the procedure call it runs in.
    std::vector<QString> extraDims;
    // Script variables its loop bodies read and write as frame slots: each slot refers to the
    // global's value while the text runs (the global must still be a variable then).
    struct GlobalSlot { int slot; Global* g; };
    std::vector<GlobalSlot> globalSlots;
    TextFrom from = TextFrom::Host;
    // Something to define before the statements run (constants, Dims, procedures, classes).
    bool defines = false;
    // A text of nothing but assignments of a literal or of Array(literals) to global names, in
    // order; empty for any other text. See Engine::runDirect.
    struct DirectAssign {
        Global* g;
        // The value (a literal), or the arrays an Array of literals hands out: the engine's pool
        // for this variable and these texts (Engine::literalPool), else the node's own.
        union {
            const Variant* literal;
            LiteralPool* pool;
        };
        const SNode* stmt;
        bool isArray;
        bool again;  // an earlier assignment of the text sets the same name
        bool dead;   // a later one does (nothing can see this value, so it is not made)
    };
    std::vector<DirectAssign> direct;
    // What runDirect checks before it assigns anything, once a text: each name the text sets (by
    // its first assignment: a later one sets the same global) and whether it makes any Array.
    std::vector<Global*> directTargets;
    bool directArrays = false;
    // Calls running the text now; a unit its last owner drops while it runs goes when they end.
    int running = 0;
    bool orphaned = false;
};

// Units are made with this deleter (see Unit::running).
struct UnitDeleter {
    void operator()(Unit* u) const;
};

// Frame slots: a stack of fixed chunks, so slots never move while a frame lives.
class ValueStack {
public:
    struct Mark {
        size_t chunk;
        size_t top;
    };
    // Inline while the current chunk has room (every call of a procedure pushes its frame). The
    // slots it gives are Empty: new chunks are, and pop empties what it gives back.
    Variant* push(size_t n, Mark& m)
    {
        m.chunk = chunk_;
        m.top = top_;
        if (top_ + n > cap_) [[unlikely]]
            return pushChunk(n);
        Variant* p = cur_ + top_;
        top_ += n;
        return p;
    }
    void pop(const Mark& m, Variant* base, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            base[i] = Variant();
        if (m.chunk != chunk_) [[unlikely]]
            enterChunk(m.chunk);
        top_ = m.top;
    }

private:
    struct Chunk {
        std::unique_ptr<Variant[]> v;
        size_t cap = 0;
    };
    Variant* pushChunk(size_t n);  // the next chunk (made when missing or too small)
    void enterChunk(size_t c)
    {
        chunk_ = c;
        cur_ = chunks_[c].v.get();
        cap_ = chunks_[c].cap;
    }
    std::vector<Chunk> chunks_;
    size_t chunk_ = 0;
    size_t top_ = 0;
    Variant* cur_ = nullptr;  // the current chunk's slots and size (none before the first push)
    size_t cap_ = 0;
};

struct Frame {
    Engine* eng = nullptr;
    Variant* locals = nullptr;
    // A script text whose loops read script variables as slots: what each slot refers to (the
    // variable's value, else the slot), for the register code; null in a procedure.
    Variant* const* slotRefs = nullptr;
    ClassInstance* me = nullptr;
    Frame* outer = nullptr;  // Execute/Eval inside a procedure: that procedure's frame
    const Proc* proc = nullptr;
    const Unit* unit = nullptr;
    bool resumeNext = false;
    // Variables that Execute created inside this procedure call (node-based: references stay).
    std::unique_ptr<std::unordered_map<QString, Variant>> extra;
    Variant* findExtra(const QString& key)
    {
        if (!extra)
            return nullptr;
        auto it = extra->find(key);
        return it == extra->end() ? nullptr : &it->second;
    }
    Variant& extraLocal(const QString& key)
    {
        if (!extra)
            extra = std::make_unique<std::unordered_map<QString, Variant>>();
        return (*extra)[key];
    }
};

// Script class instance.
class ClassInstance : public Dispatch {
public:
    ClassInstance(Engine* eng, std::shared_ptr<ClassDef> cls);
    ~ClassInstance() override;
    int32_t memberId(const QString& name) override;
    Variant invoke(int32_t id, int flags, std::span<Variant> args) override;
    QString typeName() const override;
    std::vector<QString> memberNames() const override;
    void dropValues() override;

    Engine* eng;
    std::weak_ptr<int> alive;
    std::shared_ptr<ClassDef> cls;
    std::vector<Variant> fields;
    bool terminated = false;  // Class_Terminate has run (or must not run)
};

// Whether a host-visible object is an instance of a script class. Its type information is one
// object of this library (the class's key function is here), so the addresses compare: comparing
// type_info compares the names of every other object's type as strings, at every member access
// (3% of the service variant of the production benchmark).
inline bool is_ClassInstance(const Dispatch& d)
{
    return &typeid(d) == &typeid(ClassInstance);
}

struct ErrState {
    int32_t number = 0;
    QString description;
    QString source;
    QString helpFile;
    int32_t helpContext = 0;
};

// Position of the first statement an error passed through.
struct ErrorPos {
    bool set = false;
    int line = 0;
    int col = 0;
    std::shared_ptr<SourceText> src;
};

// Texts and names hash and compare by their bytes (memcmp): Qt's string hash and comparison were
// two fifths of a statement the cache found by its hash, and a tenth of compiling a new one.
inline bool sameText(QStringView a, QStringView b) noexcept
{
    return a.size() == b.size() && std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0;
}
// The hash of a text's bytes: 16 of them a step, each step one 64 x 64 -> 128-bit product
// folded to 64 bits, the last 1 to 16 bytes read as two words that may overlap what the steps
// read. The standard library's hash reads 8 bytes a step with four multiplications and shifts
// (143 instructions and a call for a statement of 33 characters, 68 now).
inline uint64_t foldedProduct(uint64_t a, uint64_t b) noexcept
{
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return uint64_t(p) ^ uint64_t(p >> 64);
}
inline uint64_t textWord(const unsigned char* p) noexcept
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
inline uint64_t textHalfWord(const unsigned char* p) noexcept
{
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
inline size_t textHash(QStringView s) noexcept
{
    constexpr uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull, k2 = 0x8ebc6af09c88c6e3ull;
    const auto* p = reinterpret_cast<const unsigned char*>(s.utf16());
    size_t n = size_t(s.size()) * sizeof(char16_t);
    uint64_t h = k0 ^ (n * k1);
    for (; n > 16; n -= 16, p += 16)
        h = foldedProduct(textWord(p) ^ k1, textWord(p + 8) ^ h);
    uint64_t a = 0, b = 0;
    if (n >= 8) {
        a = textWord(p);
        b = textWord(p + n - 8);
    } else if (n >= 4) {
        a = textHalfWord(p);
        b = textHalfWord(p + n - 4);
    } else if (n > 0) {
        a = uint64_t(p[0]) | uint64_t(p[1]) << 8;  // one character
    }
    return foldedProduct(foldedProduct(a ^ k1, b ^ h ^ k2), k0 ^ n);
}
struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView s) const noexcept { return textHash(s); }
};
struct TextEq {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return sameText(a, b); }
};
template <class T>
using TextMap = std::unordered_map<QString, T, TextHash, TextEq>;
// A key of a Qt hash that hashes and compares so (Qt's table: no more memory than QString keys).
struct TextKey {
    QString s;
    friend bool operator==(const TextKey& a, const TextKey& b) noexcept { return sameText(a.s, b.s); }
};
inline size_t qHash(const TextKey& k, size_t seed) noexcept
{
    return TextHash{}(k.s) ^ seed;
}

// Records owned by their hash: open addressing with linear probing, at most half full, each slot
// a record and its hash, so that a lookup reads a slot and only a record whose hash is the one
// asked for, and a growth reads the slots alone. The statement cache's index (a hit is the hash,
// a probe or two and the comparison of the equal text, inline: the standard map's lookup took a
// call, a division and a walk through its nodes, 71 instructions of a hit's 212, the hash's 72
// apart) and the literal pools' (whose standard map kept no hash: a lookup read the keys of its
// bucket's other pools, and a growth read every key, out of the cache in a model whose thousands
// of rules each have a pool of their own).
template <class Record>
class HashIndex {
public:
    HashIndex() = default;
    HashIndex(const HashIndex&) = delete;
    HashIndex& operator=(const HashIndex&) = delete;
    ~HashIndex() { clear(); }

    // The record of this hash that same(record) accepts.
    template <class Same>
    Record* find(size_t hash, Same same) const
    {
        if (slots_.empty())
            return nullptr;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.r)
                return nullptr;
            if (s.hash == hash && same(*s.r))
                return s.r;
        }
    }
    Record* insert(size_t hash, std::unique_ptr<Record> r);
    void erase(size_t hash, const Record* r);  // and deletes it
    // Asks for the slot erase(hash, ...) reads first.
    void warmSlot(size_t hash) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[hash & mask_]);
    }
    void clear();
    size_t size() const { return count_; }

private:
    struct Slot {
        size_t hash = 0;
        Record* r = nullptr;
    };
    void grow();
    void place(Slot s);

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// An entry of the statement cache: a text, compiled as a statement or as an expression.
struct CacheEntry {
    QString key;
    size_t hash = 0;
    bool expr = false;
    std::shared_ptr<Unit> unit;
    CacheEntry* newer = nullptr;  // by last use
    CacheEntry* older = nullptr;
};
using CacheIndex = HashIndex<CacheEntry>;

struct Engine {
    Engine();
    ~Engine();
    // Unique among all engines of the process (never reused), so handles can tell theirs.
    const uint64_t serial;

    // Globals
    std::deque<Global> globals;
    QHash<TextKey, Global*> globalIndex;
    std::vector<DispatchPtr> memberObjects;  // AddObject with add-members
    // Host objects that a later AddObject replaced: kept while the engine lives, since member
    // accesses read a host object where its global holds it and a call may be inside it.
    std::vector<DispatchPtr> replacedHosts;
    Global* global(const QString& key, const QString& name);  // find or create
    Global* global(const QString& key, QStringView name);     // the same, the name copied when made
    Global* findGlobal(const QString& key) const
    {
        auto it = globalIndex.constFind(TextKey{key});
        return it == globalIndex.constEnd() ? nullptr : it.value();
    }
    // An undefined name may be a member of an add-members object: bind it.
    bool bindHostMember(Global* g);

    RuntimeState rt;
    ErrState err;
    DispatchPtr errObject;
    ValueStack stack;
    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);
    bool shuttingDown = false;

    // Deferred Class_Terminate calls (run between statements). A terminate's errors stay in it;
    // runPendingTerminates then raises the Timeout's error when the Timeout stopped the script,
    // runTerminates (the engine's end) never raises.
    std::vector<std::shared_ptr<ClassInstance>> pendingTerminate;
    bool runningTerminate = false;
    void runPendingTerminates();
    void runTerminates();
    void releaseInstances();

    // Depth and native stack guard.
    static constexpr int kMaxDepth = 100000;
    int depth = 0;
    void enter();  // raises 28 when too deep
    void leave() { --depth; }
    bool roomToEnter() const;  // enter() would not raise

    ErrorPos errPos;

    // The control's Timeout: how long an outermost call (with what it runs back in the engine) may
    // run, in milliseconds; negative: for ever. Its period starts with the call (the coarse clock,
    // a few instructions, read once a call: a rule's calls at an event tick too, so a start at
    // their first tick read as often and cost a call more). Loop turns and procedure calls tick,
    // and the clock is read every ticksPerCheck ticks: 4096 while turns are quick, fewer as they
    // take longer, so that the readings stay about kReadEveryMs apart. A built-in or host call
    // that may take long (a text the size of its arguments, a box, a workbook read) reads it after
    // it returns. Past the time onTimeout decides (true: another period); without it, or when it
    // says stop, the call ends with kTimeoutError, which no On Error Resume Next traps, until the
    // outermost call has returned. A box a user answered starts the script's period again, the
    // user's time not being the script's; once boxes have come for a whole period in one call, the
    // next answer asks onTimeout too (a loop of boxes leaves the user no other way out).
    static constexpr int32_t kTicksPerCheck = 4096;
    static constexpr int32_t kFirstCheck = 64;
    static constexpr int64_t kReadEveryMs = 50;
    static constexpr int64_t kNoBoxes = INT64_MIN;
    int32_t timeoutMs = 10000;
    std::function<bool()> onTimeout;
    int32_t ticksLeft = kFirstCheck;
    int32_t ticksGiven = kFirstCheck;  // what ticksLeft was set to at the last reading
    int32_t ticksPerCheck = kTicksPerCheck;
    bool timedOut = false;
    bool inCall = false;  // inside a call of the control
    int64_t periodStart = 0;  // milliseconds of timeoutClock()
    int64_t lastReading = 0;  // the last reading of the ticks
    int64_t boxesSince = kNoBoxes;  // the first answer a user gave in this call (or in its period)
    static int64_t timeoutClock();
    void beginCall()
    {
        ticksLeft = ticksGiven = kFirstCheck;
        ticksPerCheck = kTicksPerCheck;
        timedOut = false;
        rt.waitedForUser = false;
        boxesSince = kNoBoxes;
        if (timeoutMs >= 0)
            periodStart = lastReading = timeoutClock();
    }
    void tick()
    {
        if (--ticksLeft < 0) [[unlikely]]
            checkTime();
    }
    void checkTime();
    // After a call that may have taken long: its time and, for a box, the user's answer.
    void afterLongCall();
    void paceTicks(int64_t now);
    void checkPeriod(int64_t now);
    void afterUserBox(int64_t now);
    [[noreturn]] void stopByTimeout();

    // Compiling
    // Host: a text the program adds or runs; Script: an Execute, ExecuteGlobal or Eval text.
    // globalSlots false: script variables stay names in loop bodies too (see Unit::globalSlots).
    std::shared_ptr<Unit> compile(const QString& text, bool expressionMode, const Frame* scope,
                                  TextFrom from = TextFrom::Host, bool globalSlots = true);
    size_t compiledTexts = 0;  // texts compiled by this engine, failures included
    size_t codeRuns = 0;       // entries into register code (tests: a loop body runs as code)
    size_t nativeRuns = 0;     // calls a native body took (tests: which calls it took)
    size_t registerCalls = 0;  // calls made by callWithBody (tests: which calls go that way)
    // Running
    void define(const std::shared_ptr<Unit>& u);
    Variant runUnit(const std::shared_ptr<Unit>& u, Frame* outer, ClassInstance* me);
    Variant runText(const std::shared_ptr<Unit>& u, Frame* outer, ClassInstance* me);  // runUnit inline
    // A text the host runs at the global level, compiled as statements (not as an expression):
    // runUnit(u, nullptr, nullptr) without a value to make and let go of.
    void runStatements(const std::shared_ptr<Unit>& u);
    void runStatementsText(const std::shared_ptr<Unit>& u);  // runStatements inline
    // runText and runStatementsText: the unit marked running, the level entered, the definitions
    // made, the frame set up, and its run (with its value when Value).
    template <bool Value>
    std::conditional_t<Value, Variant, void> textRun(const std::shared_ptr<Unit>& up, Frame* outer, ClassInstance* me);
    // Points the unit's global slots at their variables; false when one is no variable now.
    bool bindGlobalSlots(const Unit& u, Variant* slots);
    Variant runWithSlotRefs(const Unit& u, Frame& fr);
    Variant runWithSlots(const Unit& u, Frame& fr);
    Variant runFrameIn(const Unit& u, Frame& fr, Variant* slots);
    void addExtraDims(const Unit& u, Frame& outer);
    Variant runFrame(const Unit& u, Frame& fr);
    // A text of direct assignments (Unit::direct) run without a frame, when that cannot be told
    // from running it: every target a script variable whose old value holds no object, Array not
    // redefined, no Class_Terminate waiting, room for one more level. NotTaken: run it normally.
    // OutOfMemory: statement `failed` ran out of memory, after the ones before it had run.
    enum class Direct : uint8_t { NotTaken, Done, OutOfMemory };
    Direct runDirect(Unit& u, const SNode*& failed);
    // Whether runDirect(u) would run u's assignments now rather than answer NotTaken.
    bool directTaken(const Unit& u) const;
    // Execute/Eval text at run time in the scope of frame f (global when f is null).
    std::shared_ptr<Unit> dynUnit(const QString& text, bool expressionMode, Frame* scope);
    int bindGeneration = 0;

    // A procedure a global stops naming while a call of it runs is kept here until that call
    // has returned: calls hold their procedure by a plain pointer and count themselves in it
    // (Proc::active), so they need no counted copy of the global's (two atomic operations a
    // call). The list goes when the next outermost text starts, and loses its finished entries
    // whenever it has doubled.
    std::vector<std::shared_ptr<Proc>> retiredProcs;
    size_t retiredPrune = 16;
    void setProc(Global* g, std::shared_ptr<Proc> p);

    // Calls
    Variant callProc(const Proc* p, ClassInstance* me, Frame& caller, const std::vector<EPtr>& args);
    Variant callProcValues(const Proc* p, ClassInstance* me, std::span<Variant> args);
    Variant callProcBody(const Proc* p, ClassInstance* me, Frame& caller, const std::vector<EPtr>& args);
    Variant callProcValuesBody(const Proc* p, ClassInstance* me, std::span<Variant> args);
    // From register code: p's arguments are the caller's registers x and y (as many as p has
    // parameters; a register >= 0 a slot of the caller's frame, passed by reference unless the
    // parameter is ByVal, else the literal the call's argument is).
    // The call's value stays in slot 0 of its finished frame, past the stack's top, for the
    // caller to move out before anything can push a frame (no temporary between the callee's
    // result and the caller's register), and to run the waiting Class_Terminate calls after.
    Variant& callWithBody(const Proc* p, Frame& caller, const std::vector<EPtr>& args, int32_t x, int32_t y);
    // A call from a node whose arguments are each a literal, a local or arithmetic, as many as p
    // has parameters, of a procedure without a native body: no write-back list, no class.
    Variant callQuick(const Proc* p, Frame& caller, const EPtr* args);
    Variant callQuickBody(const Proc* p, Frame& caller, const EPtr* args);
    // A procedure's body in its frame: the native one first where it has one.
    void runBody(const Proc& p, Frame& fr)
    {
        if (p.native) [[unlikely]]
            runNative(p, fr);
        else
            p.body.exec(fr);
    }
    void runNative(const Proc& p, Frame& fr);

    // Statement cache by exact text, least recently used first out: each entry on a list of the
    // entries by their last use (a hit moves it to the front in place), found by its text's hash.
    CacheIndex cacheIndex;  // statements and Eval's expressions
    CacheEntry* newestCached = nullptr;
    CacheEntry* oldestCached = nullptr;
    size_t cacheCapacity = 4096;
    // The reference stays good until the cache changes (a running unit stays, see Unit::running).
    const std::shared_ptr<Unit>& cached(const QString& text, bool expressionMode);
    const std::shared_ptr<Unit>& cacheMiss(const QString& text, size_t hash, bool expressionMode);
    void cacheLinkNewest(CacheEntry& e)
    {
        e.newer = nullptr;
        e.older = newestCached;
        (newestCached ? newestCached->newer : oldestCached) = &e;
        newestCached = &e;
    }
    void cacheUnlink(CacheEntry& e)
    {
        (e.newer ? e.newer->older : newestCached) = e.older;
        (e.older ? e.older->newer : oldestCached) = e.newer;
    }
    void clearCache();

    // Runtime-compiled texts (Execute, Eval) keyed by scope.
    std::unordered_map<const Proc*, QHash<QString, std::shared_ptr<Unit>>> dynCache;

    // One pool for every text that assigns the same Array(texts) to the same variable directly
    // (the presets of the simulation's rules): the variable then holds the pool's array from one
    // text to the next, and a text run after another finds it unchanged without reading its own
    // unit's copies. nullptr when the literals are not all texts.
    LiteralPool* literalPool(const Global* target, const SafeArray& proto);
    static constexpr size_t kMaxLiteralPools = 65536;
    HashIndex<LiteralPool> literalPools;
    // The global scope's name Array, as the direct texts' nodes hold it (a procedure or variable
    // of that name stands for the library function).
    Global* arrayName = nullptr;
};

// The native stack limit of the running thread, found on its first use: kStackMargin or an
// eighth of the stack, whichever is more, above its end. On the main thread it starts
// provisional (see provisionalStackLimit), and the real one is found when the stack reaches it.
// The library is linked at program start, so its thread-locals can sit in the static TLS block
// and read with one instruction instead of a call to __tls_get_addr per statement.
// The limit is an address, 0 where the end is unknown (no probe is below it) and all ones before
// the first look (every probe is below it and goes to stackExhausted, which looks): a call's
// test is one comparison.
constexpr size_t kStackMargin = 256 * 1024;
constexpr uintptr_t kStackNotLooked = ~uintptr_t(0);
struct ThreadStack {
    uintptr_t limit = kStackNotLooked;
    bool provisional = false;
};
extern constinit thread_local ThreadStack threadStack [[gnu::tls_model("initial-exec")]];
// probe is below the limit, the limit looked up first where it has not been (a provisional one
// is replaced by the real one before it answers true).
bool stackExhausted(const char* probe);
inline bool belowStackLimit(const char* probe)
{
    return reinterpret_cast<uintptr_t>(probe) < threadStack.limit;
}
[[noreturn]] void raiseOutOfStack();
// Where the stack is now: the stack pointer itself where it can be read (a local's address had
// the local written and its address kept in the frame, three instructions a call; the frame's
// address would make the function keep a frame pointer).
[[gnu::always_inline]] inline const char* stackProbe()
{
#if defined(__x86_64__)
    const char* sp;
    asm("mov %%rsp, %0" : "=r"(sp));
    return sp;
#else
    return static_cast<const char*>(__builtin_frame_address(0));
#endif
}

inline void Engine::enter()
{
    tick();
    const char* probe = stackProbe();
    if (++depth > kMaxDepth || belowStackLimit(probe)) [[unlikely]] {
        if (depth <= kMaxDepth && !stackExhausted(probe))
            return;
        --depth;
        raiseOutOfStack();
    }
}

// A call's locals are gone when it returns: instances only they held terminate now, before the
// caller goes on (a point where no value is half written). Inline: out of line, each call paid
// 14 to 19 instructions more for the way in and out.
inline Variant Engine::callProc(const Proc* p, ClassInstance* me, Frame& caller, const std::vector<EPtr>& args)
{
    Variant r = callProcBody(p, me, caller, args);
    if (!pendingTerminate.empty()) [[unlikely]]
        runPendingTerminates();
    return r;
}

inline Variant Engine::callQuick(const Proc* p, Frame& caller, const EPtr* args)
{
    Variant r = callQuickBody(p, caller, args);
    if (!pendingTerminate.empty()) [[unlikely]]
        runPendingTerminates();
    return r;
}

inline bool Engine::roomToEnter() const
{
    const char* probe = stackProbe();
    return depth + 1 <= kMaxDepth && !(belowStackLimit(probe) && stackExhausted(probe));
}

// Helpers of the run nodes.
// Dropping this old value of a variable runs no Class_Terminate: it holds no object, or someone
// else keeps it. Inline for a value that holds neither object nor array, and for an array
// someone else keeps too (every literal statement asks it of each target).
bool droppableHeld(const Variant& v);
inline bool droppable(const Variant& v)
{
    const Variant::Type t = v.type();
    if (t != Variant::Type::Object && t != Variant::Type::Array)
        return true;
    // push_to's array, which a literal pool keeps too, at every push rule.
    if (t == Variant::Type::Array && v.arrayRef().use_count() > 1)
        return true;
    return droppableHeld(v);
}
// Under On Error Resume Next: records the error in Err and answers true (the caller goes on);
// otherwise false (the caller rethrows).
bool resumeError(Frame& f, const VbError& e);
// Records e in Err, every field of it (an error the engine raises has no help file).
void takeError(Engine& eng, const VbError& e);
[[noreturn]] void raiseNamed(int number, const QString& name);
Variant defaultValue(const Variant& obj);  // value of an object's default member
inline Variant letValue(Variant&& v)
{
    if (v.type() == Variant::Type::Object) [[unlikely]]
        return defaultValue(v);
    return std::move(v);
}
int32_t toIndex(const Variant& v);
Variant invokeMember(const DispatchPtr& obj, const QString& name, int flags, std::span<Variant> args);

// A host object's member call without an argument list; one that may take long
// (Dispatch::mayTakeLong, asked before the call, which may let go of the object) has the
// Timeout read its clock after it. A call with arguments is timed by its HostArgs.
Variant timedInvoke(Engine& eng, Dispatch& d, int32_t id, int flags, std::span<Variant> args);
inline Variant hostInvoke(Engine& eng, Dispatch& d, int32_t id, int flags, std::span<Variant> args)
{
    if (d.mayTakeLong(id)) [[unlikely]]
        return timedInvoke(eng, d, id, flags, args);
    return d.invoke(id, flags, args);
}
Variant newInstance(Engine& eng, const std::shared_ptr<ClassDef>& cls);

// An error leaving statement s: recorded and answered true under On Error Resume Next, else its
// position is noted (first statement only) and false answered.
bool stmtError(Frame& f, const SNode* s, const VbError& e);
bool stmtError(Frame& f, int line, int col, const VbError& e);  // the same at a position
// The waiting Class_Terminate calls after statement s: the Timeout's stop among them is an error
// of s, at its position.
void terminatesAfter(Frame& f, const SNode* s);

// Inline: loops and conditionals run their bodies without a call into the library's exports.
// Forced: the profiled library kept it as a call of its own, a ninth of a recursive Fib's
// instructions.
[[gnu::always_inline]] inline Flow Block::exec(Frame& f, size_t from) const
{
    // By pointer, not index and count: a register fewer to keep across the statements' calls.
    for (const SPtr *it = stmts.data() + from, *end = stmts.data() + stmts.size(); it < end; ++it) {
        const SPtr& s = *it;
        Flow fl;
        try {
            fl = s->exec(f);
        } catch (const VbError& e) {
            if (stmtError(f, s.get(), e))
                continue;
            throw;
        } catch (const std::bad_alloc&) {
            VbError e(vberr::OutOfMemory);
            if (stmtError(f, s.get(), e))
                continue;
            throw e;
        }
        if (fl != Flow::Normal)
            return fl;
        if (!f.eng->pendingTerminate.empty()) [[unlikely]]
            terminatesAfter(f, s.get());
    }
    return Flow::Normal;
}

struct DepthGuard {
    Engine& e;
    explicit DepthGuard(Engine& x) : e(x) { e.enter(); }
    ~DepthGuard() { e.leave(); }
};

// A call of p running (see Engine::retiredProcs).
struct ActiveCall {
    const Proc* p;
    explicit ActiveCall(const Proc* x) : p(x) { ++p->active; }
    ~ActiveCall() { --p->active; }
};

// Frame slot lifetime around a call.
struct FrameSlots {
    Engine& eng;
    ValueStack::Mark mark;
    Variant* base;
    size_t n;
    FrameSlots(Engine& e, size_t count) : eng(e), base(e.stack.push(count, mark)), n(count) {}
    ~FrameSlots() { eng.stack.pop(mark, base, n); }
    // A call's value, moved out of slot 0, which that leaves Empty: the pop passes it by.
    Variant takeResult()
    {
        Variant r = std::move(base[0]);
        ++base;
        --n;
        return r;
    }
    // Slot 0 left as it is for the caller, past the stack's top once the frame is popped: the
    // caller moves its value out (leaving it Empty, as the stack's free slots are) before
    // anything else pushes a frame.
    Variant& leaveResult()
    {
        ++base;
        --n;
        return base[-1];
    }
};

}  // namespace kova::vbs::detail
