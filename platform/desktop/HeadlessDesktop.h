// The desktop of a program without windows (tools, batch runs, tests that install nothing else):
// every message goes to standard error with its title, and every box answers at once with its
// default button. It never waits for input. Of a run of boxes (those of one script call) it
// writes the first MessageDigest::kKept as they come, and at the run's end how many it left out
// and the last kKept: a script that shows a box at every turn of a loop until its Timeout showed
// 41 MB of them in ten seconds.
#pragma once

#include "platform/desktop/Desktop.h"
#include "platform/desktop/MessageDigest.h"

#include <functional>

namespace kova {

class HeadlessDesktop : public Desktop {
public:
    // Where the lines go; standard error (UTF-8) when empty.
    using Sink = std::function<void(const QString& line)>;
    explicit HeadlessDesktop(Sink sink = {});
    ~HeadlessDesktop() override;

    // The default button of the flags (vbDefaultButton2 on Yes/No answers vbNo).
    int msgBox(const QString& prompt, int flags = vbOKOnly, const QString& title = {}) override;
    // The default text, as if the user pressed OK at once.
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}) override;
    // Dialogs answer cancel: "" and nullopt.
    QString openFileName(const QString& title, const QString& filter, const QString& initialPath = {}) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& initialPath = {}) override;
    std::optional<int32_t> chooseColor(int32_t initial) override;
    std::optional<FontSpec> chooseFont(const FontSpec& initial) override;
    // Handles posted events and timers of a running QCoreApplication, without waiting.
    void doEvents() override;
    bool showsRuns() const override { return false; }
    bool answersByUser() const override { return false; }
    void messagesEnd() override;

private:
    void write(const QString& line);
    void writeBox(const QString& line);
    Sink sink_;
    MessageDigest boxes_;
};

}  // namespace kova
