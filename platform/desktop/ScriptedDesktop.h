// The desktop of the tests: records every message box and dialog, answers from a queue of
// expected answers, and reports a dialog nobody expected to a failure callback (the test support
// makes that a test failure) before answering it as the headless desktop would.
//
// Queue rules: each dialog takes the head of the queue (a repeated head stays while the dialogs
// match it). When the head is of another kind (an
// input box was queued, a message box came), the dialog counts as unexpected and the head stays.
// When the head names a prompt that does not match, that is a failure too, but the head is used
// up and its answer given, so one wrong text does not shift every later answer.
#pragma once

#include "platform/desktop/Desktop.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace kova {

enum class DialogKind { MessageBox, InputBox, OpenFile, SaveFile, Color, Font };

// One dialog as it was shown and answered.
struct DialogRecord {
    DialogKind kind = DialogKind::MessageBox;
    QString prompt;       // message or input-box prompt; the title of a file dialog
    QString title;        // message and input boxes
    int flags = 0;        // message boxes
    QString defaultText;  // input boxes
    QString filter;       // file dialogs, as given (VB form)
    QString initialPath;  // file dialogs
    bool expected = false;  // answered from the queue
    bool cancelled = false; // input box, file, colour and font dialogs answered cancel
    int answer = 0;         // message box answer; colour dialog colour
    QString answerText;     // input box text, file path, font name
};

class ScriptedDesktop : public Desktop {
public:
    using FailureHandler = std::function<void(const QString& what)>;

    ScriptedDesktop();
    ~ScriptedDesktop() override;

    // Called for every dialog nobody expected and every answer left unused; writes to standard
    // error when none is set.
    void setFailureHandler(FailureHandler handler) { failure_ = std::move(handler); }

    // Queue of answers, used in order. An empty prompt checks nothing; otherwise the dialog's
    // prompt (file dialogs: title) must be equal, or contain the text for the *Containing form.
    void expectMsgBox(int answer, const QString& prompt = {});
    void expectMsgBoxContaining(const QString& fragment, int answer);
    void expectInputBox(std::optional<QString> answer, const QString& prompt = {});  // nullopt: cancel
    // Any number of dialogs of the prompt in a row, at least one (a loop's boxes): the answer
    // stays at the head of the queue until a dialog of another prompt or kind takes the next.
    void expectRepeatedMsgBox(int answer, const QString& prompt);
    void expectRepeatedInputBox(std::optional<QString> answer, const QString& prompt);
    void expectOpenFile(const QString& path, const QString& title = {});             // "": cancel
    void expectSaveFile(const QString& path, const QString& title = {});             // "": cancel
    void expectColor(std::optional<int32_t> color);
    void expectFont(std::optional<FontSpec> font);

    // Number of queued answers not used yet.
    int pendingAnswers() const { return static_cast<int>(queue_.size()); }
    // Reports every unused answer to the failure handler and drops them; true when none was left.
    bool verifyAllAnswersUsed();

    // What was shown, in order.
    const std::vector<DialogRecord>& dialogs() const { return records_; }
    // The prompts of the message boxes, in order.
    QStringList messages() const;
    int messageCount() const;
    // The last message box, nullptr when none was shown.
    const DialogRecord* lastMessage() const;
    // Forgets what was recorded (not the queue).
    void clearRecords();

    // Desktop
    int msgBox(const QString& prompt, int flags = vbOKOnly, const QString& title = {}) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}) override;
    QString openFileName(const QString& title, const QString& filter, const QString& initialPath = {}) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& initialPath = {}) override;
    std::optional<int32_t> chooseColor(int32_t initial) override;
    std::optional<FontSpec> chooseFont(const FontSpec& initial) override;

    // Counts the yields and runs the test's hook (a test can press "stop" from there); the input
    // events the hook sends (QTest's mouse and keys) are the user's to a yield watch.
    void doEvents() override;
    void setDoEventsHook(std::function<void()> hook) { doEventsHook_ = std::move(hook); }
    int doEventsCount() const { return doEventsCount_; }
    // It stands for the program's window unless told to play a desktop without one.
    bool showsRuns() const override { return showsRuns_; }
    void setShowsRuns(bool shows) { showsRuns_ = shows; }
    // Its answers stand for a user's, also to a script's Timeout, unless told to be a desktop
    // that answers by default.
    bool answersByUser() const override { return answersByUser_; }
    void setAnswersByUser(bool byUser) { answersByUser_ = byUser; }

    // Time is simulated: sleep never waits, it moves the tick counter on.
    void sleep(int milliseconds) override;
    uint32_t tickCount() override { return ticks_; }
    uint32_t coarseTickCount() override { return ticks_; }
    void advanceTicks(uint32_t milliseconds) { ticks_ += milliseconds; }
    int64_t sleptMilliseconds() const { return slept_; }

    void beep() override { ++beeps_; }
    int beepCount() const { return beeps_; }
    void setBusy(bool busy) override { busy_ = busy; }
    bool busy() const { return busy_; }

private:
    struct Expectation {
        DialogKind kind = DialogKind::MessageBox;
        QString prompt;
        bool contains = false;
        int answer = 0;
        std::optional<QString> text;
        std::optional<int32_t> color;
        std::optional<FontSpec> font;
        bool repeats = false;  // expectRepeated...
        bool used = false;     // a repeated one answered at least once
    };
    static bool matches(const Expectation& e, const QString& prompt);

    // The head of the queue when it is of this kind (checking its prompt), else nullopt after
    // reporting the dialog as unexpected.
    std::optional<Expectation> take(DialogKind kind, const QString& prompt, const QString& shown);
    void fail(const QString& what);

    std::deque<Expectation> queue_;
    std::vector<DialogRecord> records_;
    FailureHandler failure_;
    std::function<void()> doEventsHook_;
    int doEventsCount_ = 0;
    bool showsRuns_ = true;
    bool answersByUser_ = true;
    uint32_t ticks_ = 0;
    int64_t slept_ = 0;
    int beeps_ = 0;
    bool busy_ = false;
};

// A readable name of a dialog kind, for failure texts.
QString dialogKindName(DialogKind kind);

}  // namespace kova
