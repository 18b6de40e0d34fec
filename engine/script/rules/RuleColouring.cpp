/*
 * Colours rule text by two routes that both end in color_Span. ForwardScan walks a range once,
 * gathers letters into words, judges each word as it ends and paints a comment when its line ends;
 * check_Word, collect_editWord and color_pasteWord differ in the range and the Scan kind they give
 * it. sort_Word instead looks back from the caret at a single word during typing. Box offsets
 * count from 0 while the scans count positions from 1, hence the many "- 1" terms.
 */
#include "engine/script/rules/RuleColouring.h"

#include "engine/script/rules/CaretLine.h"
#include "engine/script/rules/EditorState.h"
#include "engine/script/rules/RuleNames.h"
#include "engine/script/rules/RuleScan.h"
#include "platform/richtext/RichTextBox.h"

namespace kova::editor {

namespace {

using richtext::kBlack;
using richtext::kBlue;
using richtext::kGreen;
using ruletext::is_AsciiDigit;
using ruletext::is_AsciiLetter;
using ruletext::is_LineBreak;
using ruletext::is_Separator;

bool isRem(const QString& word)
{
    return word.compare(QLatin1String("REM"), Qt::CaseInsensitive) == 0;
}

// A known word, or the display name of a node whose full name is known.
bool isKnown(const QString& word)
{
    if (check_keepWord(word) == 1)
        return true;
    // A display name is first turned into its full name, and that name must be known as well.
    QString full;
    int found = 0;
    find_RelNode(word, full, found);
    return found == 1 && check_keepWord(full) == 1;
}

// Check colours words and records full names, Paste only colours them, Collect only records them.
// Comments turn green in all three.
enum class Scan { Check, Paste, Collect };

// Serves for one run: the text is read once at the start, and its positions stay valid because
// only colours change. Since positions start at 1, a 0 in qs_, rs_ or ws_ means that nothing is
// open.
class ForwardScan {
public:
    ForwardScan(richtext::RichTextBox& box, Scan kind, int anchor)
        : box_(box), kind_(kind), anchor_(anchor), text_(box.text())
    {
    }

    // Positions first..last, counted from 1.
    void run(int first, int last)
    {
        for (int p = first; p <= last; ++p) {
            const QChar c = text_.at(p - 1);
            if ((p == last || is_LineBreak(c)) && (qs_ || rs_)) {
                // Both marks can be open on one line, and the earlier one starts the comment: in
                // "REM it's" rs_ is 1 and qs_ is 7, so green starts at 1.
                const int from = qs_ && rs_ ? std::min(qs_, rs_) : (qs_ ? qs_ : rs_);
                // The line break keeps its colour: the box keeps one mark for CR LF, and the
                // colour of that mark would carry on into an empty line after it.
                const int to = is_LineBreak(c) ? p - 1 : p;
                color_Span(box_, from - 1, to - from + 1, kGreen);
                box_.setSelStart(anchor_);
                box_.setSelColor(kBlack);
                qs_ = rs_ = ws_ = 0;
                continue;
            }
            if (is_AsciiLetter(c)) {
                if (!ws_)
                    ws_ = p;
                // A letter in the last position goes on to the tests below, because no separator
                // follows to end its word.
                if (p != last)
                    continue;
            }
            if (c == QLatin1Char('\'')) {
                if (!qs_)
                    qs_ = p;
                ws_ = 0;
                continue;
            }
            int we = 0;
            // A separator lies outside the word: with ws_ 1 and a separator at 5, the word is
            // positions 1 to 4, text_.mid(0, 4).
            if (is_Separator(c) && ws_)
                we = p - 1;
            else if (!ws_)
                continue;
            else if (p == last && (is_AsciiLetter(c) || is_AsciiDigit(c)))
                we = p;
            else
                continue;
            word(ws_, we);
            ws_ = 0;
        }
    }

private:
    void word(int ws, int we)
    {
        // Words after REM are neither recorded nor coloured; the end of the line paints them with
        // the comment.
        if (rs_)
            return;
        const QString w = text_.mid(ws - 1, we - ws + 1);
        if (isRem(w)) {
            rs_ = ws;
            return;
        }
        if (w.startsWith(QLatin1String("MM_"))) {
            if (kind_ != Scan::Paste)
                Module1::append_mmWord(w);
            // A full name is looked up as it stands, without the display name search of isKnown.
            // Unknown words are painted black, which also clears an earlier blue.
            if (kind_ != Scan::Collect)
                color_Span(box_, ws - 1, we - ws + 1, check_keepWord(w) == 1 ? kBlue : kBlack);
            return;
        }
        if (kind_ != Scan::Collect)
            color_Span(box_, ws - 1, we - ws + 1, isKnown(w) ? kBlue : kBlack);
    }

    richtext::RichTextBox& box_;
    const Scan kind_;
    const int anchor_;
    const QString text_;
    int qs_ = 0;  // apostrophe comment's start
    int rs_ = 0;  // REM comment's start
    int ws_ = 0;  // current word's start
};

void wholeText(richtext::RichTextBox& box, Scan kind)
{
    const int n = box.length();
    if (n == 0)
        return;
    // The list is emptied first, so names no longer in the text drop out.
    Module1::clear_mmWords();
    const int anchor = box.selStart();
    ForwardScan(box, kind, anchor).run(1, n);
    box.setSelStart(anchor);
    box.setSelColor(kBlack);
}

}  // namespace

void color_Span(richtext::RichTextBox& box, int s, int length, int32_t color)
{
    // Only the start of the selection is put back, so a caller's selection is lost.
    const int caret = box.selStart();
    box.select(s, length);
    box.setSelColor(color);
    box.setSelStart(caret);
}

void lightup_Word(richtext::RichTextBox& box, int s, int word_Len)
{
    color_Span(box, s, word_Len, kBlue);
}

void lightdown_Word(richtext::RichTextBox& box, int s, int word_Len)
{
    color_Span(box, s, word_Len, kBlack);
}

void check_Word(richtext::RichTextBox& box)
{
    wholeText(box, Scan::Check);
}

void collect_editWord(richtext::RichTextBox& box)
{
    wholeText(box, Scan::Collect);
}

void color_pasteWord(richtext::RichTextBox& box, int paste_S, int paste_Length)
{
    if (paste_Length <= 0)
        return;
    const int n = box.length();
    // The scan reads the text by position, so the end may not pass the box's length. A paste_S of
    // 10 with 5 characters scans positions 11 to 15.
    const int last = std::min(paste_S + paste_Length, n);
    ForwardScan(box, Scan::Paste, paste_S).run(paste_S + 1, last);
    box.setSelStart(paste_S);
}

void sort_Word(richtext::RichTextBox& box, int& flag, int32_t& cur_Color)
{
    const QString t = box.text();
    const int c = box.selStart();
    if (t.isEmpty() || c == 0)
        return;
    flag = 0;
    const int comment = is_InComment(t, c);
    auto at = [&t](int p) { return t.at(p - 1); };  // positions from 1
    auto letterOrDigit = [](QChar ch) { return is_AsciiLetter(ch) || is_AsciiDigit(ch); };
    // we is the word's last position. One other character may stand between the word and the
    // caret; with two, nothing is judged.
    int we = 0;
    if (letterOrDigit(at(c)))
        we = c;
    else if (c >= 2 && letterOrDigit(at(c - 1)))
        we = c - 1;
    else
        return;
    // Goes back to the separator before the word. With we at 6 and a separator at 2, ws is 3 and
    // the word is t.mid(2, 4).
    int p = we;
    while (p >= 1 && !is_Separator(at(p)))
        --p;
    int ws = p + 1;
    if (p < 1) {
        if (!is_AsciiLetter(at(1)))
            return;
        ws = 1;
    }
    const QString word = t.mid(ws - 1, we - ws + 1);
    const bool rem = isRem(word);
    if (check_keepWord(word) == 1)
        color_Span(box, ws - 1, we - ws + 1, rem || comment == 1 ? kGreen : kBlue);
    if (rem) {
        flag = 1;
        // we, counted from 1, is also the offset from 0 of the character after the word, so the
        // green starts right behind REM.
        int e = we;
        while (e < int(t.size()) && !is_LineBreak(t.at(e)))
            ++e;
        color_Span(box, we, e - we, kGreen);
    }
    // The caret is set before the colour, so that the colour applies to what is typed next.
    box.setSelStart(c);
    cur_Color = comment == 1 ? kGreen : kBlack;
    box.setSelColor(cur_Color);
}

}  // namespace kova::editor
