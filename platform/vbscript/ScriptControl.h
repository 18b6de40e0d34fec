// The script engine as the program uses it, shaped like the script control it replaces: language
// "VBScript", named host objects, code and statements, expression values, globals by name and the
// last error. One engine is single-threaded and re-entrant: a host callback may run statements in
// the same engine while an outer statement waits, to any depth.
#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <cstdint>
#include <span>

namespace kova {
class VbError;
}

namespace kova::vbs {

namespace detail {
struct Engine;
struct Unit;
struct Global;
struct SNode;
struct ReadRecords;
}

// The last error of a call: number 0 when the call succeeded.
struct ScriptError {
    int number = 0;
    QString source;       // "VBScript 编译器错误" or "VBScript 运行时错误" (or the source given to Err.Raise)
    QString description;  // Chinese text
    int line = 0;         // 1-based, within the text that was added or executed
    int column = 0;       // 1-based
    QString text;         // the source line
    QString helpFile;     // what an Err.Raise that left the call gave, else "" and 0
    int helpContext = 0;
    // The control's Timeout stopped the call (number kTimeoutError); a script's own Err.Raise of
    // that number is no stop.
    bool timedOut = false;
    explicit operator bool() const { return number != 0; }
};

// A procedure body the program runs itself in place of its script statements, for a procedure
// whose text it knows (its own stubs of the built-in services): run() does what the statements
// would do, or leaves them to the script where it cannot tell it would.
class NativeBody {
public:
    struct Call {
        std::span<Variant> args;  // the parameters (a ByRef one refers to the caller's variable)
        Variant& result;          // the function's result
        // Where the statement run now starts: an error run() raises leaves the procedure as
        // that statement's does (position, Err, On Error of the caller).
        int line = 0;
        int col = 0;
    };
    virtual ~NativeBody() = default;
    // The number of the body's top-level statements done: the script runs the rest of them (0:
    // nothing was done, the whole body runs as script).
    virtual size_t run(Call& call) = 0;
};

class ScriptControl {
public:
    ScriptControl();
    ~ScriptControl();
    ScriptControl(const ScriptControl&) = delete;
    ScriptControl& operator=(const ScriptControl&) = delete;

    QString language() const { return QStringLiteral("VBScript"); }
    // Only "VBScript" (letter case ignored) is known; anything else answers false.
    bool setLanguage(const QString& language);

    // Registers a host object under name. With addMembers its members are global names too, so
    // "calling_ID" alone reaches "MODEL.calling_ID" (script variables of the same name win).
    void addObject(const QString& name, DispatchPtr object, bool addMembers = false);

    // Adds code: defines its procedures and classes and runs its top-level statements at once.
    bool addCode(const QString& code);
    // Runs statement text at global level (several lines, declarations and procedure definitions
    // included; procedures stay defined). Compiled texts are cached by their exact text.
    bool executeStatement(const QString& statement);
    // The same for a text the program runs once (a run's declaration of each of its variables):
    // compiled for this run alone, it takes no place in the statement cache, where a model's
    // thousands of them pushed out the texts its run goes on running.
    bool executeOnce(const QString& statement);
    // A statement text kept with its compiled form, so that running it again needs no lookup by
    // text. Executing it is executeStatement(text) in every respect; the compiled form belongs to
    // one engine and is made again after reset() or on another control.
    class Prepared {
    public:
        Prepared() = default;
        explicit Prepared(const QString& statement) : text_(statement) {}
        const QString& text() const { return text_; }
        // Compiled (in the engine it last ran in) to nothing but assignments of literals or of
        // Array(literals) to global names: it runs without a frame whenever its targets allow.
        bool direct() const;
        // Asks the processor to fetch what a run of the compiled statement reads, a step of its
        // chain of records at a time (0 the unit and what is noted below, 1 its assignments): a
        // caller that takes the steps some events apart, as a run loop warming its coming events,
        // never waits on memory for them. Nothing a run does changes.
        void warm(int step) const;
        // The last byte of what warm's first step reads of the handle besides its first 16 bytes.
        const void* notesEnd() const { return reinterpret_cast<const char*>(far_ + kFarNotes) - 1; }

    private:
        friend class ScriptControl;
        // The engine and the unit first: a run of a compiled statement reads nothing else, 16
        // bytes (the unit's count is not read).
        uint64_t engine_ = 0;
        std::shared_ptr<detail::Unit> unit_;
        // Where the next run finds the array its last array assignment hands out: the pool, the
        // array its last run left in the variable and the array's storage, each a record of its
        // own that is four records down the unit's chain. Kept while the control notes them
        // (noteReads), for warm() only: addresses, never read through by a run.
        const void* pool_ = nullptr;
        const void* array_ = nullptr;
        const void* storage_ = nullptr;
        // Where a run of any other text reads beyond its unit, noted when it is compiled while the
        // control notes (the chain from the unit through its statements' nodes to the globals
        // they read and set, several records below the unit): the lines of the 4 KB about its
        // first records marked in nodeLines_ (bit i the line at nodes_ + 64 i), and lines outside
        // them in far_. For warm() only, as the array's.
        static constexpr int kFarNotes = 2;
        uintptr_t nodes_ = 0;
        uint64_t nodeLines_ = 0;
        const void* far_[kFarNotes] = {};
        QString text_;
    };
    Prepared prepare(const QString& statement) { return Prepared(statement); }
    bool execute(Prepared& statement);
    // Whether a handle notes what a run of its statement reads below the unit, for
    // Prepared::warm: a direct run where its last array assignment's array lies, a compile of any
    // other text where its nodes and globals lie. A run loop over a model too large for the cache
    // asks for it while it warms (a few instructions a direct run, which a model that stays in
    // the cache would pay for nothing).
    void noteReads(bool on) { notesReads_ = on; }
    // Whether running statement again in this engine does nothing but assign its literals and
    // Array(literals) to script variables: it ran here last, was compiled to such assignments
    // only, every target is still a variable and no procedure or variable stands for Array.
    bool assignsLiteralsOnly(const Prepared& statement) const;
    // Whether executing statement now runs its assignments without a frame: compiled here to
    // direct assignments, each target a variable whose old value holds no object, nothing
    // waiting to terminate. Then it reads no script value and runs no script before its last
    // assignment, so whatever its targets held before cannot be seen.
    bool runsDirect(const Prepared& statement) const;
    // The globals a statement compiled here to direct assignments sets, each counted once; 0 for
    // any other statement.
    size_t directTargetCount(const Prepared& statement) const;
    // The value of an expression; Empty when it fails (error() tells why).
    Variant eval(const QString& expression);
    // Calls a global procedure by name.
    Variant run(const QString& name, std::span<Variant> args = {});

    // Global variables by name (the control's code object). Unknown names read Empty.
    Variant global(const QString& name) const;
    bool setGlobal(const QString& name, const Variant& value);

    // The storage of a global's value, for reading it again and again without a lookup: it always
    // holds what global(name) answers (a variable's, constant's or host object's value; Empty for
    // a name not defined yet, a procedure, a class or a host object's member), also for names a
    // later text defines. Valid while engineId() stays the same: reset() ends it (inside a running
    // statement, when the outermost call returns), and so does the control's destruction.
    const Variant* globalSlot(const QString& name);
    // Changes whenever the engine is replaced (never the same for two engines of the process).
    uint64_t engineId() const;

    // A handle on a global for repeated reads that follows the engine by itself: the name is looked
    // up on the first read in each engine (after reset() too, on another control too), then a read
    // is a check and a pointer.
    class GlobalRef {
    public:
        GlobalRef() = default;
        explicit GlobalRef(const QString& name) : name_(name) {}
        const QString& name() const { return name_; }

    private:
        friend class ScriptControl;
        QString name_;
        detail::Global* g_ = nullptr;
        uint64_t engine_ = 0;
        // The global's own value, once its kind reads it there for good (anything but a name not
        // defined yet or a host object's member: a global never becomes those again); a read is
        // then a compare and a pointer, inline (the call into the engine was 30 instructions).
        const Variant* settled_ = nullptr;
        Variant held_;  // the last value read from a host object's member
    };
    GlobalRef globalRef(const QString& name) { return GlobalRef(name); }
    // The global's value as the code object's property read gives it: a variable's, constant's or
    // host object's value, a host object member's property value (Empty when that read fails);
    // Empty for a name not defined, a procedure (not called) or a class. Neither error() nor the
    // Err object changes. The reference shows the live value (or the handle's copy of a host
    // member's); take a copy to keep it past the next statement or value() of the handle.
    const Variant& value(GlobalRef& ref)
    {
        if (ref.settled_ && ref.engine_ == serial_) [[likely]]
            return *ref.settled_;
        return lookUp(ref);
    }
    // The globals and procedures as an object (properties and methods by name).
    DispatchPtr codeObject();

    // The storage of a script variable, for a program that assigns it as a script would, where
    // that runs no script code: nullptr unless the global is a variable now whose old value
    // holds no object that only it keeps (dropping it runs no Class_Terminate).
    Variant* replaceableVariable(GlobalRef& ref);
    // The array of a script variable, for a program that assigns its elements as the script's
    // "name(i, j) = value" would, where that runs no script code: nullptr unless the global is a
    // variable holding an array now. Shared storage is detached first, as that assignment does.
    SafeArray* variableArray(GlobalRef& ref);
    // Whether a script procedure or variable of the name stands in for the library function of
    // that name (as Array(...) then calls or indexes it).
    bool overridesBuiltin(GlobalRef& ref);

    // Gives the procedure that the global name is now a native body (a later definition of the
    // name has none). statementLines: the lines its top-level statements start at, as the program
    // reads them in the text it defined it with; false, and nothing given, when name is no
    // procedure or its statements are not so.
    bool setNativeBody(const QString& name, std::shared_ptr<NativeBody> body, std::span<const int> statementLines);

    // The error of the last call; cleared by the next call.
    const ScriptError& error() const { return error_; }
    void clearError()
    {
        error_ = ScriptError();
        hasError_ = false;
    }

    // Discards all code, variables and objects (host objects too). Inside a running statement
    // the reset happens when the outermost call returns.
    void reset();
    // Ends the scripts now, as the control's end would, while everything they may call is still
    // there: the script variables are released one by one, so live instances run Class_Terminate,
    // all of them as one call under the Timeout (its stop ends them; nothing is raised). False
    // when the Timeout stopped one. The control then holds a fresh engine, as after reset();
    // inside a running statement it is reset().
    bool close();
    // For an end where what the scripts call may be gone already (a static object's end): the
    // engine goes when the control does, without running any Class_Terminate.
    void discard();

    // Timeout: how long, in milliseconds, one call (with the calls a host callback makes back
    // into the engine) may run before the handler is asked; kNoTimeout: for ever. The time counts
    // at loop turns and procedure calls; a wait for the user in MsgBox or InputBox starts it
    // again. The handler answers true to let the script run another period; without a handler,
    // or when it answers false, the call fails with kTimeoutError ("脚本运行超过了规定的时间
    // （Timeout），已停止"), which On Error Resume Next does not trap. Kept across reset().
    static constexpr int kNoTimeout = -1;
    static constexpr int kDefaultTimeout = 10000;
    static constexpr int kTimeoutError = -2147467260;
    void setTimeout(int milliseconds);
    int timeout() const { return timeoutMs_; }
    void setTimeoutHandler(std::function<bool()> handler);

    // Statement cache: at most this many compiled texts (least recently used go first).
    void setCacheCapacity(size_t n);
    size_t cachedTexts() const;
    // Texts this engine compiled since it was made or reset (a cached text runs without).
    size_t compiledTexts() const;
    // Times this engine entered register code since it was made or reset: a counted loop over
    // Integer or Long values whose body is code enters it once for its turns, other loops once a
    // turn (tests: which bodies run as code).
    size_t codeRuns() const;
    // Procedure calls since the engine was made or reset that register code made with the
    // arguments in its registers (tests: which calls go that way).
    size_t registerCalls() const;
    // Calls since the engine was made or reset whose native body did (some of) the work (tests:
    // which calls took it).
    size_t nativeRuns() const;

private:
    detail::Global* resolve(GlobalRef& ref);
    detail::Global* bind(GlobalRef& ref);
    const Variant& lookUp(GlobalRef& ref);
    template <class F>
    bool guarded(F&& body);
    void fillPosition(const detail::Engine& eng);
    void runError(const detail::Engine& eng, const VbError& e);
    bool terminatesAfterCall(detail::Engine& eng, bool ok);
    static void boxesEnd(detail::Engine& eng);
    void outOfMemory(const detail::Engine& eng);
    bool directOutOfMemory(detail::Unit& u, const detail::SNode* stmt);
    static void noteArray(Prepared& statement, const detail::Unit& u);
    static void noteNodes(Prepared& statement, const detail::Unit& u);
    static void noteLines(Prepared& statement, const detail::ReadRecords& r);
    void newEngine();

    std::unique_ptr<detail::Engine> eng_;
    uint64_t serial_ = 0;  // eng_'s serial, for the inline reads of handles
    ScriptError error_;
    bool hasError_ = false;  // error_ differs from ScriptError()
    bool notesReads_ = false;  // noteReads
    bool resetPending_ = false;
    int calls_ = 0;
    int timeoutMs_ = kDefaultTimeout;
    std::function<bool()> onTimeout_;
};

}  // namespace kova::vbs
