// Everything below the windows reaches the user and the event loop through this interface.
// Three implementations: the Qt one (ui/), the headless default (standard error, default answers)
// and the scripted one of the tests (records messages, answers from a queue).
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kova {

// MsgBox button and icon flags and answers, with the language's values.
enum MsgBoxFlags : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

struct FontSpec {
    QString name;
    double size = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int32_t color = 0;  // VB RGB long
};

// What the user does while the program yields to the window system (doEvents): userActs comes
// before the first input of the user that a yield delivers (a mouse button, a key, a wheel turn,
// typed text, a drag with a button held, a drop, a window's close box), yieldEnds once that yield
// is over. A yield inside a yield, and a modal box opened in it, are part of it.
class YieldWatch {
public:
    virtual void userActs() = 0;
    virtual void yieldEnds() = 0;

protected:
    ~YieldWatch() = default;
};

class Desktop {
public:
    Desktop();
    virtual ~Desktop();

    // A modal message box; answers one of MsgBoxResult.
    virtual int msgBox(const QString& prompt, int flags = vbOKOnly, const QString& title = {}) = 0;
    // An input box; nullopt when cancelled (the language then gives "").
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}) = 0;
    // File dialogs with VB filter strings ("模型文件(*.KVsim)|*.KVsim"); "" when cancelled.
    virtual QString openFileName(const QString& title, const QString& filter, const QString& initialPath = {}) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& initialPath = {}) = 0;
    // Colour (VB RGB long) and font choosers; nullopt when cancelled, leaving things unchanged.
    virtual std::optional<int32_t> chooseColor(int32_t initial) = 0;
    virtual std::optional<FontSpec> chooseFont(const FontSpec& initial) = 0;

    // Whether a person answers its message and input boxes: a script's Timeout starts its period
    // again after such a box (the user's time is not the script's), not after one answered at
    // once by default.
    virtual bool answersByUser() const { return true; }
    // The boxes of one script call (the outermost call of an engine that showed some), or of a
    // program's work, have ended: a desktop that tells only the first and the last of a run of
    // boxes tells the rest now.
    virtual void messagesEnd() {}

    // Let the window system handle pending events (the run loop yields once per event).
    virtual void doEvents() = 0;
    // Whether a user watches what a run shows; without windows nobody does, and the run loop
    // yields by elapsed time instead of once per event, as in a fast run.
    virtual bool showsRuns() const { return true; }
    virtual void sleep(int milliseconds);
    // Milliseconds since an arbitrary start (GetTickCount, timeGetTime).
    virtual uint32_t tickCount();
    virtual uint32_t timeGetTime() { return tickCount(); }
    // Milliseconds from a start of its own, read from the clock the system moves at its timer
    // tick (steps of a few milliseconds): for pacing by elapsed time, where the precise clock
    // cost a fifth of a headless run's event.
    virtual uint32_t coarseTickCount();
    virtual void beep() {}
    // The hourglass pointer during long work.
    virtual void setBusy(bool /*busy*/) {}
    virtual QString clipboardText() { return clipboard_; }
    virtual void setClipboardText(const QString& text) { clipboard_ = text; }

    // The watch over the user's input during yields (not owned; one at a time, nullptr ends it).
    // The input is the application's events, however a yield delivers them.
    void setYieldWatch(YieldWatch* watch);

protected:
    // Every doEvents runs inside one, so that the watch learns where a yield ends.
    class YieldScope {
    public:
        explicit YieldScope(Desktop& d);
        ~YieldScope();
        YieldScope(const YieldScope&) = delete;
        YieldScope& operator=(const YieldScope&) = delete;

    private:
        Desktop& d_;
    };

    QString clipboard_;

private:
    class InputFilter;
    void userInput();

    YieldWatch* watch_ = nullptr;
    std::unique_ptr<InputFilter> filter_;  // on the application while a watch is set
    int yieldDepth_ = 0;
    bool acted_ = false;  // the user acted in the yield under way
};

// The desktop in use; the headless one until somebody installs another.
Desktop& desktop();
// Installs d (not owned; nullptr restores the headless default). Returns the previous one.
Desktop* setDesktop(Desktop* d);

// Installs a desktop for a scope and restores the previous one after.
class ScopedDesktop {
public:
    explicit ScopedDesktop(Desktop& d) : prev_(setDesktop(&d)) {}
    ~ScopedDesktop() { setDesktop(prev_); }
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;

private:
    Desktop* prev_;
};

}  // namespace kova
