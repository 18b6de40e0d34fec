// The find row and the edit menu of the rule editor.
#include "engine/script/rules/EditorText.h"

#include "engine/script/rules/EditorState.h"
#include "engine/script/rules/RuleColouring.h"
#include "platform/desktop/Desktop.h"
#include "platform/richtext/RichTextBox.h"

#include <QTextDocument>

namespace kova::editor {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Where what lies in text[from, to), letter case ignored; -1 when it does not.
int findBetween(const QString& text, const QString& what, int from, int to)
{
    const int at = int(QStringView(text).left(to).indexOf(what, from, Qt::CaseInsensitive));
    return at;
}

// The comment mark a line begins with (after its blanks and tabs): an apostrophe, or REM in any
// letter case with the blank after it or alone on the line. Its start and length; length 0 when
// the line has none.
std::pair<int, int> leadingMark(const QString& line)
{
    int k = 0;
    while (k < line.size() && (line.at(k) == QLatin1Char(' ') || line.at(k) == QLatin1Char('\t')))
        ++k;
    if (k < line.size() && line.at(k) == QLatin1Char('\''))
        return {k, 1};
    if (QStringView(line).mid(k, 3).compare(QLatin1String("REM"), Qt::CaseInsensitive) == 0) {
        if (k + 3 == line.size())
            return {k, 3};
        if (line.at(k + 3) == QLatin1Char(' '))
            return {k, 4};
    }
    return {k, 0};
}

}  // namespace

QString template_Text(RuleTemplate t)
{
    switch (t) {
    case RuleTemplate::Pull: return QStringLiteral("  pull_from = array()");
    case RuleTemplate::Push: return QStringLiteral("  push_to = array()");
    case RuleTemplate::PushShip: return QStringLiteral("  push_to = array(\"ship\")");
    case RuleTemplate::Match: return QStringLiteral("  match_any = array(Dest1, Qty1, Dest2, Qty2, ...)");
    case RuleTemplate::Attribute:
        return QStringLiteral("  match_attribute = array(Condi, Condi_Value, AttrName, Dest1, Qty1, Dest2, Qty2, ... )");
    case RuleTemplate::FlowTo: return QStringLiteral("  flow_to = array()");
    case RuleTemplate::FlowFrom: return QStringLiteral("  flow_from = array()");
    case RuleTemplate::Connect: return QStringLiteral("  connect_with = array()");
    }
    return {};
}

// ---- find and replace ----

int EditorText::findInSelection(const QString& what) const
{
    const QString t = box_.text();
    const int s = box_.selStart();
    const int n = box_.selLength();
    return n > 0 ? findBetween(t, what, s, s + n) : findBetween(t, what, 0, int(t.size()));
}

bool EditorText::showFound(int at, int length)
{
    if (at < 0) {
        find_ID = 0;
        desktop().msgBox(QStringLiteral("已完成查找！"));
        return false;
    }
    find_ID = 1;
    box_.select(at, length);
    return true;
}

bool EditorText::Com4_Click(const QString& what)
{
    if (what.isEmpty())
        return false;
    return showFound(findInSelection(what), int(what.size()));
}

// The search goes on where the selection ends, so a match right after it is found.
bool EditorText::Com5_Click(const QString& what)
{
    box_.setSelStart(box_.selStart() + box_.selLength());
    if (what.isEmpty())
        return false;
    const QString t = box_.text();
    return showFound(findBetween(t, what, box_.selStart(), int(t.size())), int(what.size()));
}

void EditorText::Com6_Click(const QString& with)
{
    if (find_ID == 1)
        box_.setSelText(with);
}

void EditorText::Com7_Click(const QString& what, const QString& with)
{
    if (find_ID != 1)
        return;
    QString t = box_.text();
    if (!what.isEmpty())
        t.replace(what, with, Qt::CaseSensitive);
    box_.setText(t);
}

bool EditorText::m_find_Click()
{
    const std::optional<QString> word =
        desktop().inputBox(QStringLiteral("请输入要查找的词："), QStringLiteral("查找内容"), QString());
    if (!word || word->isEmpty())
        return false;
    const int at = findInSelection(*word);
    if (at < 0)
        return false;
    box_.select(at, int(word->size()));
    box_.setSelColor(richtext::kBlue);
    return true;
}

// ---- comments ----

void EditorText::selectWholeLines()
{
    const QString t = box_.text();
    const int s = box_.selStart();
    const int e = s + box_.selLength();
    int from = s;
    while (from > 0 && !isBreak(t.at(from - 1)))
        --from;
    int to = e;
    // A selection that ends with a line break ends there; otherwise at the end of its last line.
    if (!(e > s && isBreak(t.at(e - 1))))
        while (to < t.size() && !isBreak(t.at(to)))
            ++to;
    box_.select(from, to - from);
}

// Whole lines are commented, each marked once at its start; the line breaks stay as they were.
void EditorText::m_note_Click()
{
    selectWholeLines();
    const QString selected = box_.selText();
    const bool endsWithBreak = !selected.isEmpty() && isBreak(selected.back());
    const QStringList lines = selection_Lines(selected);
    QString result;
    for (int k = 0; k < lines.size(); ++k) {
        result += QStringLiteral("REM ") + lines[k];
        if (k + 1 < lines.size() || endsWithBreak)
            result += kCrLf;
    }
    box_.setSelColor(richtext::kGreen);
    box_.setSelText(result);
    box_.setSelColor(richtext::kBlack);
}

// One comment mark at the start of each whole line is taken out; marks further on (inside
// strings, after code) stay.
void EditorText::m_delNote_Click()
{
    selectWholeLines();
    const int start = box_.selStart();
    const QString selected = box_.selText();
    const bool endsWithBreak = !selected.isEmpty() && isBreak(selected.back());
    const QStringList lines = selection_Lines(selected);
    QString result;
    for (int k = 0; k < lines.size(); ++k) {
        QString line = lines[k];
        const auto [at, length] = leadingMark(line);
        line.remove(at, length);
        result += line;
        if (k + 1 < lines.size() || endsWithBreak)
            result += kCrLf;
    }
    // The lines come out of the comment black; the colouring makes their words and comments.
    box_.setSelColor(richtext::kBlack);
    box_.setSelText(result);
    color_pasteWord(box_, start, int(result.size()));
}

// ---- templates, selection, tab size, font ----

void EditorText::insert_Template(RuleTemplate t)
{
    box_.setSelText(template_Text(t));
}

void EditorText::m_selectALL_Click()
{
    box_.select(0, box_.length());
}

void EditorText::m_tab6_Click()
{
    tab_Str = QString(6, QLatin1Char(' '));
}

void EditorText::m_tab12_Click()
{
    tab_Str = QString(12, QLatin1Char(' '));
}

void EditorText::m_font_Click()
{
    const richtext::CharFormat now = box_.selFormat();
    FontSpec initial;
    initial.name = now.font.isEmpty() ? box_.document().defaultFont().family() : now.font;
    initial.size = now.size > 0 ? now.size : box_.document().defaultFont().pointSizeF();
    initial.bold = now.bold;
    initial.italic = now.italic;
    const std::optional<FontSpec> chosen = desktop().chooseFont(initial);
    if (!chosen)
        return;
    box_.setSelFont(chosen->name, chosen->size, chosen->bold, chosen->italic);
}

}  // namespace kova::editor
