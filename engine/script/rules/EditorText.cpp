/*
 * Turns key, clipboard and picker events into edits and colours on one RichTextBox, which holds
 * the text, while the class keeps just the state that lasts between events. Text1_KeyDown may take
 * a key for itself; Text1_KeyPress recolours around the caret before the character goes in, and
 * cur_Color carries the typing colour on to the next key. Indent and un-indent cut the selection
 * into lines, rebuild it and leave it selected. Paste hands its span to the forward scan of the
 * colouring.
 */
#include "engine/script/rules/EditorText.h"

#include "engine/model/ModelTree.h"
#include "engine/script/rules/RuleColouring.h"
#include "platform/desktop/Desktop.h"
#include "platform/richtext/RichTextBox.h"

namespace kova::editor {

using richtext::kBlack;
using richtext::kBlue;
using richtext::kGreen;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The characters that end a word while typing: Enter, blank, tab, the four arithmetic signs, round
// brackets, comma and double quote. Text1_KeyPress calls sort_Word on these alone, so a word stays
// uncoloured until one of them follows it.
bool isEndKey(QChar ch)
{
    switch (ch.unicode()) {
    case 13: case 32: case 9: case 43: case 45: case 42: case 47: case 40: case 41: case 44: case 34:
        return true;
    default:
        return false;
    }
}

// Line breaks as the box counts them: CR LF.
QString crLfText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is one break: without the skip its LF would add a second one.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

QString joinedLines(const QStringList& lines, const QString& prefix)
{
    QString out;
    for (const QString& l : lines)
        out += prefix + l + kCrLf;
    return out;
}

int leadingBlanks(const QString& line)
{
    int k = 0;
    while (k < line.size() && line.at(k) == QLatin1Char(' '))
        ++k;
    return k;
}

}  // namespace

QStringList selection_Lines(const QString& selected)
{
    QStringList lines;
    const int n = int(selected.size());
    int from = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = selected.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << selected.mid(from, i - from);
        if (c == QLatin1Char('\r') && i + 1 < n && selected.at(i + 1) == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    // Text after the last break is the last line. "a\r\nb" gives "a" and "b"; "a\r\n" gives "a"
    // alone, because from has reached n. An empty selection still gives one empty line.
    if (from < n || lines.isEmpty())
        lines << selected.mid(from);
    return lines;
}

QStringList get_prtAttribute()
{
    QStringList list = {QStringLiteral("Length"),        QStringLiteral("Width"),        QStringLiteral("Height"),
                        QStringLiteral("Weight"),        QStringLiteral("Volume"),       QStringLiteral("Density"),
                        QStringLiteral("Quality"),       QStringLiteral("Speed"),        QStringLiteral("NameStr"),
                        QStringLiteral("peipan_ID"),     QStringLiteral("source_ID"),    QStringLiteral("peipan_destID"),
                        QStringLiteral("package_Type"), QStringLiteral("package_Dest")};
    // Nodes count from 1. The limit covers the 14 fixed names too, so at most 4986 node names
    // follow.
    for (int32_t i = 1; i <= Model_base::n_Node && list.size() < kMaxPrtAttrs; ++i) {
        const model& n = *Model_base::all_Node[i];
        if (n.type_ID == NodeKind::AttrInteger || n.type_ID == NodeKind::AttrReal || n.type_ID == NodeKind::AttrText)
            list << n.fullName();
    }
    return list;
}

EditorText::EditorText(richtext::RichTextBox& box) : box_(box)
{
    load();
}

void EditorText::load()
{
    tab_Str = QString(6, QLatin1Char(' '));
    cur_Color = kBlack;
    pick_ID = 0;
}

// ---- keys ----

EditorText::KeyOutcome EditorText::Text1_KeyDown(int keyCode, int shift, InputMethod ime)
{
    KeyOutcome out;
    // While the input method is on, Tab and Escape are left to it, and ime_ID -1 makes
    // Text1_KeyPress return at once. Absent leaves ime_ID as it was.
    if (ime == InputMethod::On) {
        ime_ID = -1;
        return out;
    }
    if (ime == InputMethod::Off)
        ime_ID = 0;
    if (keyCode == 27) {
        pick_ID = 0;
        out.hidePicker = true;
    }
    if (keyCode == 9 && shift == 0) {
        if (box_.selLength() > 0)
            tab_Word();
        else
            box_.setSelText(tab_Str);
        out.taken = true;
    } else if (keyCode == 9 && shift == 1) {
        if (box_.selLength() > 0)
            backSpace_Word();
        out.taken = true;
    }
    return out;
}

void EditorText::Text1_KeyPress(QChar ch)
{
    if (ime_ID != 0)
        return;
    if (isEndKey(ch)) {
        int flag = 0;
        sort_Word(box_, flag, cur_Color);
        // For a REM outside a comment sort_Word hands back black, so the flag is what turns the
        // typing after it green.
        if (flag == 1)
            cur_Color = kGreen;
    }
    if (ch == QLatin1Char('\'')) {
        const QString t = box_.text();
        const int c = box_.selStart();
        int e = c;
        while (e < int(t.size()) && t.at(e) != QLatin1Char('\r') && t.at(e) != QLatin1Char('\n'))
            ++e;
        color_Span(box_, c, e - c, kGreen);
        cur_Color = kGreen;
        box_.setSelStart(c);
        box_.setSelColor(kGreen);
    }
    // Must come after the sort_Word step, which may have set green: a comment ends with its line,
    // so the next one starts black.
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
        cur_Color = kBlack;
        box_.setSelColor(kBlack);
    }
    if (ch == QLatin1Char(' '))
        box_.setSelColor(cur_Color);
}

void EditorText::replaceSelected(const QString& text)
{
    // The start is read before the text goes in, as that moves the caret. Selecting the result
    // lets a second Tab work on the same lines.
    sel_S = box_.selStart();
    sel_Length = int(text.size());
    box_.setSelText(text);
    box_.select(sel_S, sel_Length);
}

void EditorText::tab_Word()
{
    replaceSelected(joinedLines(selection_Lines(box_.selText()), tab_Str));
}

void EditorText::backSpace_Word()
{
    const QStringList lines = selection_Lines(box_.selText());
    const int n = int(tab_Str.size());
    QStringList cut;
    for (const QString& l : lines) {
        // All or nothing: one line with fewer leading blanks than the indent unit leaves the whole
        // selection unchanged.
        if (leadingBlanks(l) < n)
            return;
        cut << l.mid(n);
    }
    replaceSelected(joinedLines(cut, QString()));
}

// ---- clipboard ----

void EditorText::m_copy_Click()
{
    desktop().setClipboardText(QString());
    desktop().setClipboardText(box_.selText());
}

void EditorText::m_cut_Click()
{
    // The copy must come first, since the next step deletes the selected text.
    m_copy_Click();
    box_.setSelText(QString());
}

void EditorText::m_paste_Click()
{
    paste(desktop().clipboardText());
}

void EditorText::paste(const QString& text)
{
    // The breaks are made CR LF first so that sel_Length matches what the box counts: "a\nb" goes
    // in as 4 characters, not 3, and the colouring reaches the last one.
    const QString t = crLfText(text);
    sel_S = box_.selStart();
    sel_Length = int(t.size());
    // What is put in starts black; the colouring makes its words and comments.
    box_.setSelColor(kBlack);
    box_.setSelText(t);
    color_pasteWord(box_, sel_S, sel_Length);
}

// ---- picker ----

void EditorText::pick(const QString& entry)
{
    const int c = box_.selStart();
    box_.setSelText(QLatin1Char('"') + entry + QLatin1Char('"'));
    // With the caret at 10 and the entry Length, the quotes stand at 10 and 17, the blue span is
    // 11 to 16 and the caret ends at 18.
    color_Span(box_, c + 1, int(entry.size()), kBlue);
    box_.setSelStart(c + int(entry.size()) + 2);
    box_.setSelColor(kBlack);
    pick_ID = 0;
}

}  // namespace kova::editor
