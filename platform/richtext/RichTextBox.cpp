#include "platform/richtext/RichTextBox.h"

#include <QTextBlock>
#include <QTextDocument>

namespace kova::richtext {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

CharFormat fromQt(const QTextCharFormat& f)
{
    CharFormat out;
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        out.color = vb_Color(f.foreground().color());
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        out.font = families.first();
    if (f.hasProperty(QTextFormat::FontPointSize))
        out.size = f.fontPointSize();
    out.bold = f.fontWeight() >= QFont::Bold;
    out.italic = f.fontItalic();
    return out;
}

QTextCharFormat toQt(const CharFormat& f)
{
    QTextCharFormat out;
    out.setForeground(qt_Color(f.color));
    if (!f.font.isEmpty())
        out.setFontFamilies(QStringList{f.font});
    if (f.size > 0)
        out.setFontPointSize(f.size);
    out.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    out.setFontItalic(f.italic);
    return out;
}

// The format of the separator that ends the block before next (the next block keeps it).
QTextCharFormat separatorFormat(const QTextBlock& next)
{
    return next.charFormat();
}

}  // namespace

int32_t vb_Color(const QColor& c)
{
    // Red sits in the low byte and alpha is dropped: RGB(0, 128, 0) gives 128 << 8 = 0x008000.
    return int32_t(c.red()) | (int32_t(c.green()) << 8) | (int32_t(c.blue()) << 16);
}

QColor qt_Color(int32_t vbColor)
{
    return QColor(vbColor & 0xFF, (vbColor >> 8) & 0xFF, (vbColor >> 16) & 0xFF);
}

// The members are initialised in the order of their declaration, so the document exists before
// doc_ and cursor_ point to it.
RichTextBox::RichTextBox() : own_(std::make_unique<QTextDocument>()), doc_(own_.get()), cursor_(doc_) {}

RichTextBox::RichTextBox(QTextDocument* document) : doc_(document), cursor_(doc_) {}

// Defined here because deleting own_ needs the full QTextDocument type, which the header only
// forward-declares.
RichTextBox::~RichTextBox() = default;

QTextCursor RichTextBox::cursor() const
{
    return cursor_;
}

void RichTextBox::setCursor(const QTextCursor& c)
{
    cursor_ = c;
}

// ---- positions ----

// A position inside a line break (between its CR and LF) lies after the document's separator,
// or on it for the character there (the LF of the break).
int RichTextBox::toDoc(int position, bool onBreak) const
{
    if (position <= 0)
        return 0;
    // The last block whose first character lies at or before the position.
    int lo = 0;
    // With "ab" and "cd" as lines, block 1 is at 3 in the document and starts at 3 + 1 = 4 for
    // callers.
    int hi = doc_->blockCount() - 1;
    while (lo < hi) {
        // Rounding up makes lo = mid advance; rounded down, lo = 0 and hi = 1 would loop forever.
        const int mid = (lo + hi + 1) / 2;
        if (doc_->findBlockByNumber(mid).position() + mid <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = doc_->findBlockByNumber(lo);
    const int inLine = position - (b.position() + lo);
    const int lineLength = b.length() - 1;
    if (inLine <= lineLength)
        return b.position() + inLine;
    // With "ab" and "cd", position 3 (the LF) gives 3, the start of "cd", or 2 with onBreak. A
    // position past the last line gives the end of the text.
    return b.next().isValid() && !onBreak ? b.position() + lineLength + 1 : b.position() + lineLength;
}

int RichTextBox::fromDoc(int position) const
{
    // Each block before this one ended in a break that counts one more for callers: 3 in the
    // document becomes 3 + 1 = 4.
    return position + doc_->findBlock(position).blockNumber();
}

// ---- text ----

QString RichTextBox::text() const
{
    QString out;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        if (b != doc_->begin())
            out += kCrLf;
        out += b.text();
    }
    return out;
}

int RichTextBox::length() const
{
    // characterCount() includes the final paragraph separator, hence the first - 1; each break
    // then adds one. For "ab" and "cd": 6 - 1 + 2 - 1 = 6.
    return doc_->characterCount() - 1 + doc_->blockCount() - 1;
}

QTextCharFormat RichTextBox::blackFormat() const
{
    QTextCharFormat f;
    f.setForeground(QColor(Qt::black));
    return f;
}

void RichTextBox::insertPlain(QTextCursor& c, const QString& text, const QTextCharFormat& format)
{
    const int n = int(text.size());
    int from = 0;
    for (int i = 0; i <= n; ++i) {
        const bool end = i == n;
        if (!end && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
            continue;
        if (i > from)
            c.insertText(text.mid(from, i - from), format);
        if (end)
            break;
        if (text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        // The new block keeps the format as its own character format, which separatorFormat()
        // later reads for this break.
        c.insertBlock(c.blockFormat(), format);
        from = i + 1;
    }
}

void RichTextBox::setText(const QString& text)
{
    doc_->clear();
    QTextCursor c(doc_);
    insertPlain(c, text, blackFormat());
    c.setPosition(0);
    setCursor(c);
}

RunList RichTextBox::runs() const
{
    RunList out;
    auto add = [&out](const QString& t, const CharFormat& f) {
        if (!out.empty() && out.back().format == f)
            out.back().text += t;
        else
            out.push_back(Run{t, f});
    };
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.isValid())
                add(frag.text(), fromQt(frag.charFormat()));
        }
        if (b.next().isValid())
            add(kCrLf, fromQt(separatorFormat(b.next())));
    }
    return out;
}

QString RichTextBox::textRTF() const
{
    // pointSizeF() is -1 for a font sized in pixels; the writer then falls back to its own default
    // size.
    const QFont f = doc_->defaultFont();
    return write_Rtf(runs(), f.family(), f.pointSizeF());
}

bool RichTextBox::setTextRTF(const QString& rtf)
{
    const std::optional<RunList> runs = read_Rtf(rtf);
    // Reading comes before clearing, so a failure leaves the document and the selection as they
    // were.
    if (!runs)
        return false;
    doc_->clear();
    QTextCursor c(doc_);
    for (const Run& r : *runs)
        insertPlain(c, r.text, toQt(r.format));
    c.setPosition(0);
    setCursor(c);
    return true;
}

// ---- selection ----

int RichTextBox::selStart() const
{
    return fromDoc(cursor().selectionStart());
}

int RichTextBox::selLength() const
{
    const QTextCursor c = cursor();
    return fromDoc(c.selectionEnd()) - fromDoc(c.selectionStart());
}

void RichTextBox::setSelStart(int start)
{
    QTextCursor c = cursor();
    c.setPosition(toDoc(start));
    setCursor(c);
}

void RichTextBox::setSelLength(int length)
{
    QTextCursor c = cursor();
    const int start = c.selectionStart();
    // With "ab" and "cd", start 1 and length 2 end on the LF, so the whole break is selected and
    // selLength() returns 3.
    const int end = toDoc(fromDoc(start) + (length > 0 ? length : 0));
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setCursor(c);
}

void RichTextBox::select(int start, int length)
{
    setSelStart(start);
    setSelLength(length);
}

QString RichTextBox::selText() const
{
    QString t = cursor().selectedText();
    return t.replace(QChar::ParagraphSeparator, kCrLf);
}

void RichTextBox::setSelText(const QString& text)
{
    QTextCursor c = cursor();
    QTextCharFormat format = c.charFormat();
    if (c.hasSelection()) {
        // charFormat() describes the character before the cursor, so it is read just past the
        // first selected one, and before the removal takes that character away.
        QTextCursor first(doc_);
        first.setPosition(c.selectionStart());
        first.setPosition(c.selectionStart() + 1, QTextCursor::KeepAnchor);
        format = first.charFormat();
        c.removeSelectedText();
    }
    insertPlain(c, text, format);
    setCursor(c);
}

// ---- formatting ----

CharFormat RichTextBox::formatAt(int position) const
{
    // Without onBreak the LF would report the format of the next line's first character.
    const int d = toDoc(position, true);
    const QTextBlock b = doc_->findBlock(d);
    if (d - b.position() >= b.length() - 1) {
        if (b.next().isValid())
            return fromQt(separatorFormat(b.next()));
        return fromQt(cursor().charFormat());
    }
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (d >= frag.position() && d < frag.position() + frag.length())
            return fromQt(frag.charFormat());
    }
    return fromQt(b.charFormat());
}

CharFormat RichTextBox::selFormat() const
{
    const QTextCursor c = cursor();
    if (c.hasSelection())
        return formatAt(selStart());
    return fromQt(c.charFormat());
}

int32_t RichTextBox::selColor() const
{
    return selFormat().color;
}

void RichTextBox::setSelColor(int32_t color)
{
    QTextCursor c = cursor();
    QTextCharFormat f;
    f.setForeground(qt_Color(color));
    // Merging touches the colour alone. With no selection the merged format lives in this cursor
    // copy, so setCursor() has to store it.
    c.mergeCharFormat(f);
    setCursor(c);
}

void RichTextBox::setSelFont(const QString& name, double size, bool bold, bool italic)
{
    QTextCursor c = cursor();
    QTextCharFormat f;
    if (!name.isEmpty())
        f.setFontFamilies(QStringList{name});
    if (size > 0)
        f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    c.mergeCharFormat(f);
    setCursor(c);
}

}  // namespace kova::richtext
