// The rich text box of the rule editor as its code sees it: the text, the selection, the selected
// text and its colour and font, and the box's rich-text document, over a QTextDocument that a
// window may show. Positions and lengths count the characters of the text with CR LF line breaks
// (each break is two), as the box reported them; the document itself keeps one separator per line.
#pragma once

#include "platform/richtext/Rtf.h"

#include <QString>
#include <QTextCursor>

#include <cstdint>
#include <memory>

class QTextDocument;

namespace kova::richtext {

inline constexpr int32_t kBlack = 0x000000;
inline constexpr int32_t kBlue = 0xFF0000;   // RGB(0, 0, 255)
inline constexpr int32_t kGreen = 0x008000;  // RGB(0, 128, 0)

class RichTextBox {
public:
    // A box with a document of its own.
    RichTextBox();
    // A box over a document shown elsewhere (not owned); the caret is the box's own unless a
    // subclass hands it to a window.
    explicit RichTextBox(QTextDocument* document);
    virtual ~RichTextBox();
    RichTextBox(const RichTextBox&) = delete;
    RichTextBox& operator=(const RichTextBox&) = delete;

    QTextDocument& document() const { return *doc_; }

    // ---- text ----
    QString text() const;
    int length() const;
    // Replaces everything by plain text in the box's own font, black; the caret goes to 0. Line
    // breaks may be CR LF, CR or LF.
    void setText(const QString& text);
    // The rich-text document of the box.
    QString textRTF() const;
    // Replaces everything by the document's text and formatting; false, and nothing changed,
    // when the document cannot be read.
    bool setTextRTF(const QString& rtf);
    // The text and formatting as runs (tests, the writer).
    RunList runs() const;

    // ---- selection ----
    int selStart() const;
    // The caret at start, nothing selected (positions beyond the text clamp to its end).
    void setSelStart(int start);
    int selLength() const;
    // The selection from the current start, length characters long (clamped to the text).
    void setSelLength(int length);
    void select(int start, int length);
    QString selText() const;
    // Replaces the selection (or inserts at the caret) with text in the format of the selection's
    // first character, or of the caret when nothing is selected; the caret goes after it.
    void setSelText(const QString& text);

    // ---- formatting ----
    // The colour of the selection's first character, or the colour typed characters get.
    int32_t selColor() const;
    // Colours the selection, or sets the colour typed characters get.
    void setSelColor(int32_t color);
    CharFormat selFormat() const;
    // Font name, size, bold and italic of the selection or of the caret (as selColor).
    void setSelFont(const QString& name, double size, bool bold, bool italic);
    // The format of the character at position (0-based), or of the caret for the end.
    CharFormat formatAt(int position) const;
    int32_t colorAt(int position) const { return formatAt(position).color; }

protected:
    // The caret and selection in document positions. A window's box uses the window's cursor.
    virtual QTextCursor cursor() const;
    virtual void setCursor(const QTextCursor& c);

private:
    int toDoc(int position, bool onBreak = false) const;
    int fromDoc(int position) const;
    void insertPlain(QTextCursor& c, const QString& text, const QTextCharFormat& format);
    QTextCharFormat blackFormat() const;

    std::unique_ptr<QTextDocument> own_;
    QTextDocument* doc_;
    QTextCursor cursor_;
};

// The colour of a character format as a VB RGB long (0 when it has none).
int32_t vb_Color(const QColor& c);
QColor qt_Color(int32_t vbColor);

}  // namespace kova::richtext
