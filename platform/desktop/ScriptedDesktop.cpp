#include "platform/desktop/ScriptedDesktop.h"

#include "platform/desktop/MsgBox.h"

#include <algorithm>
#include <cstdio>

namespace kova {

QString dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::MessageBox: return QStringLiteral("message box");
    case DialogKind::InputBox: return QStringLiteral("input box");
    case DialogKind::OpenFile: return QStringLiteral("open-file dialog");
    case DialogKind::SaveFile: return QStringLiteral("save-file dialog");
    case DialogKind::Color: return QStringLiteral("colour dialog");
    case DialogKind::Font: return QStringLiteral("font dialog");
    }
    return QStringLiteral("dialog");
}

ScriptedDesktop::ScriptedDesktop() = default;
ScriptedDesktop::~ScriptedDesktop() = default;

void ScriptedDesktop::fail(const QString& what)
{
    if (failure_) {
        failure_(what);
        return;
    }
    const QByteArray bytes = what.toUtf8();
    std::fprintf(stderr, "ScriptedDesktop: %s\n", bytes.constData());
}

void ScriptedDesktop::expectMsgBox(int answer, const QString& prompt)
{
    Expectation e;
    e.kind = DialogKind::MessageBox;
    e.prompt = prompt;
    e.answer = answer;
    queue_.push_back(e);
}

void ScriptedDesktop::expectMsgBoxContaining(const QString& fragment, int answer)
{
    Expectation e;
    e.kind = DialogKind::MessageBox;
    e.prompt = fragment;
    e.contains = true;
    e.answer = answer;
    queue_.push_back(e);
}

void ScriptedDesktop::expectInputBox(std::optional<QString> answer, const QString& prompt)
{
    Expectation e;
    e.kind = DialogKind::InputBox;
    e.prompt = prompt;
    e.text = std::move(answer);
    queue_.push_back(e);
}

void ScriptedDesktop::expectRepeatedMsgBox(int answer, const QString& prompt)
{
    expectMsgBox(answer, prompt);
    queue_.back().repeats = true;
}

void ScriptedDesktop::expectRepeatedInputBox(std::optional<QString> answer, const QString& prompt)
{
    expectInputBox(std::move(answer), prompt);
    queue_.back().repeats = true;
}

void ScriptedDesktop::expectOpenFile(const QString& path, const QString& title)
{
    Expectation e;
    e.kind = DialogKind::OpenFile;
    e.prompt = title;
    e.text = path;
    queue_.push_back(e);
}

void ScriptedDesktop::expectSaveFile(const QString& path, const QString& title)
{
    Expectation e;
    e.kind = DialogKind::SaveFile;
    e.prompt = title;
    e.text = path;
    queue_.push_back(e);
}

void ScriptedDesktop::expectColor(std::optional<int32_t> color)
{
    Expectation e;
    e.kind = DialogKind::Color;
    e.color = color;
    queue_.push_back(e);
}

void ScriptedDesktop::expectFont(std::optional<FontSpec> font)
{
    Expectation e;
    e.kind = DialogKind::Font;
    e.font = std::move(font);
    queue_.push_back(e);
}

bool ScriptedDesktop::verifyAllAnswersUsed()
{
    // A repeated answer used at least once has done its part.
    if (!queue_.empty() && queue_.front().repeats && queue_.front().used)
        queue_.pop_front();
    if (queue_.empty())
        return true;
    for (const Expectation& e : queue_) {
        QString what = QStringLiteral("queued answer not used: %1").arg(dialogKindName(e.kind));
        if (!e.prompt.isEmpty())
            what += QStringLiteral(" \"%1\"").arg(e.prompt);
        fail(what);
    }
    queue_.clear();
    return false;
}

QStringList ScriptedDesktop::messages() const
{
    QStringList out;
    for (const DialogRecord& r : records_) {
        if (r.kind == DialogKind::MessageBox)
            out << r.prompt;
    }
    return out;
}

int ScriptedDesktop::messageCount() const
{
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](const DialogRecord& r) {
        return r.kind == DialogKind::MessageBox;
    }));
}

const DialogRecord* ScriptedDesktop::lastMessage() const
{
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (it->kind == DialogKind::MessageBox)
            return &*it;
    }
    return nullptr;
}

void ScriptedDesktop::clearRecords()
{
    records_.clear();
}

bool ScriptedDesktop::matches(const Expectation& e, const QString& prompt)
{
    return e.prompt.isEmpty() || (e.contains ? prompt.contains(e.prompt) : prompt == e.prompt);
}

std::optional<ScriptedDesktop::Expectation> ScriptedDesktop::take(DialogKind kind, const QString& prompt,
                                                                  const QString& shown)
{
    // A repeated answer goes on answering the dialogs of its prompt; the first other one ends it.
    if (!queue_.empty() && queue_.front().repeats) {
        Expectation& head = queue_.front();
        if (head.kind == kind && matches(head, prompt)) {
            head.used = true;
            return head;
        }
        if (head.used) {
            queue_.pop_front();
            return take(kind, prompt, shown);
        }
    }
    if (queue_.empty() || queue_.front().kind != kind) {
        QString what = QStringLiteral("unexpected %1: %2").arg(dialogKindName(kind), shown);
        if (!queue_.empty())
            what += QStringLiteral(" (next queued answer is for a %1)").arg(dialogKindName(queue_.front().kind));
        fail(what);
        return std::nullopt;
    }
    Expectation e = queue_.front();
    queue_.pop_front();
    if (!e.prompt.isEmpty()) {
        if (!matches(e, prompt)) {
            fail(QStringLiteral("%1 shows \"%2\", expected %3\"%4\"")
                     .arg(dialogKindName(kind), prompt,
                          e.contains ? QStringLiteral("a text containing ") : QString(), e.prompt));
        }
    }
    return e;
}

int ScriptedDesktop::msgBox(const QString& prompt, int flags, const QString& title)
{
    DialogRecord r;
    r.kind = DialogKind::MessageBox;
    r.prompt = prompt;
    r.title = title;
    r.flags = flags;
    r.answer = msgbox::defaultAnswer(flags);
    const QString shown = QStringLiteral("\"%1\" (title \"%2\", flags %3)").arg(prompt, title).arg(flags);
    if (std::optional<Expectation> e = take(DialogKind::MessageBox, prompt, shown)) {
        r.expected = true;
        const std::vector<int> b = msgbox::buttons(flags);
        if (std::find(b.begin(), b.end(), e->answer) == b.end())
            fail(QStringLiteral("queued answer %1 is no button of message box %2").arg(e->answer).arg(shown));
        else
            r.answer = e->answer;
    }
    records_.push_back(r);
    return r.answer;
}

std::optional<QString> ScriptedDesktop::inputBox(const QString& prompt, const QString& title,
                                                  const QString& defaultText)
{
    DialogRecord r;
    r.kind = DialogKind::InputBox;
    r.prompt = prompt;
    r.title = title;
    r.defaultText = defaultText;
    std::optional<QString> answer = defaultText;
    if (std::optional<Expectation> e =
            take(DialogKind::InputBox, prompt, QStringLiteral("\"%1\" (title \"%2\")").arg(prompt, title))) {
        r.expected = true;
        answer = e->text;
    }
    r.cancelled = !answer.has_value();
    r.answerText = answer.value_or(QString());
    records_.push_back(r);
    return answer;
}

namespace {

// The record of an open or save dialog: the queued file name when one was taken, cancelled
// when the name is empty.
template <class Take>
DialogRecord fileDialog(DialogKind kind, const QString& title, const QString& filter, const QString& initialPath,
                        Take take)
{
    DialogRecord r;
    r.kind = kind;
    r.prompt = title;
    r.filter = filter;
    r.initialPath = initialPath;
    if (auto e = take(kind, title, QStringLiteral("\"%1\" (filter \"%2\")").arg(title, filter))) {
        r.expected = true;
        r.answerText = e->text.value_or(QString());
    }
    r.cancelled = r.answerText.isEmpty();
    return r;
}

}  // namespace

QString ScriptedDesktop::openFileName(const QString& title, const QString& filter, const QString& initialPath)
{
    records_.push_back(fileDialog(DialogKind::OpenFile, title, filter, initialPath,
                                  [this](auto&&... a) { return take(a...); }));
    return records_.back().answerText;
}

QString ScriptedDesktop::saveFileName(const QString& title, const QString& filter, const QString& initialPath)
{
    records_.push_back(fileDialog(DialogKind::SaveFile, title, filter, initialPath,
                                  [this](auto&&... a) { return take(a...); }));
    return records_.back().answerText;
}

std::optional<int32_t> ScriptedDesktop::chooseColor(int32_t initial)
{
    DialogRecord r;
    r.kind = DialogKind::Color;
    r.answer = initial;
    std::optional<int32_t> answer;
    if (std::optional<Expectation> e =
            take(DialogKind::Color, {}, QStringLiteral("initial colour %1").arg(initial))) {
        r.expected = true;
        answer = e->color;
    }
    r.cancelled = !answer.has_value();
    if (answer)
        r.answer = *answer;
    records_.push_back(r);
    return answer;
}

std::optional<FontSpec> ScriptedDesktop::chooseFont(const FontSpec& initial)
{
    DialogRecord r;
    r.kind = DialogKind::Font;
    r.answerText = initial.name;
    std::optional<FontSpec> answer;
    if (std::optional<Expectation> e =
            take(DialogKind::Font, {}, QStringLiteral("initial font \"%1\"").arg(initial.name))) {
        r.expected = true;
        answer = e->font;
    }
    r.cancelled = !answer.has_value();
    if (answer)
        r.answerText = answer->name;
    records_.push_back(r);
    return answer;
}

void ScriptedDesktop::doEvents()
{
    ++doEventsCount_;
    YieldScope yield(*this);
    if (doEventsHook_)
        doEventsHook_();
}

void ScriptedDesktop::sleep(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    slept_ += milliseconds;
    ticks_ += static_cast<uint32_t>(milliseconds);
}

}  // namespace kova
