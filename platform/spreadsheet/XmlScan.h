// A pull reader for the large parts of a workbook package (worksheets, shared strings). It reads the
// UTF-8 bytes in place and makes a text only when asked for one, so a long run of empty cells costs
// a few comparisons each (a general reader spends hundreds of nanoseconds on every tag).
//
// It checks what a well-formed document needs: valid UTF-8, one root element, matching start and
// end tags, quoted attributes without "<" and without repeats, the five named entities and
// character references only. A document type declaration is refused (no entity expansion).
// Namespace prefixes are dropped from the names it reports. Parts in another encoding (a UTF-16
// byte-order mark, or an encoding named by the XML declaration) are converted to UTF-8 first.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kova::xl {

// Two names or short texts with the same bytes (inline: names are compared for every tag).
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A name asked for: a literal's length is known where it is written (a view made from a literal
// measured it at every call, a tenth of a blank cell's cost).
struct LocalName {
    template <size_t N>
    constexpr LocalName(const char (&literal)[N]) : view(literal, qsizetype(N - 1))
    {
    }
    constexpr LocalName(QByteArrayView name) : view(name) {}
    QByteArrayView view;
};

// Where a streamed document's bytes come from, piece by piece.
class XmlSource {
public:
    virtual ~XmlSource() = default;
    // Up to room bytes into to: 0 at the end, -1 when the source failed (it says why itself).
    virtual qint64 read(char* to, qint64 room) = 0;
};

class XmlScan {
public:
    enum class Token { StartElement, EndElement, Text, Done, Invalid };

    explicit XmlScan(const QByteArray& xml);
    // The document read from source as it goes, in a window of a few pieces that grows only for a
    // token longer than it: what it reports, and its faults and their places, are those of the
    // whole document read at once. A part in another encoding is read whole and converted.
    explicit XmlScan(XmlSource& source);

    // The next element boundary or run of character data; Done at the end of a well-formed
    // document, Invalid (for good) at the first fault. A self-closing tag gives a start and an end.
    Token next();
    Token token() const { return token_; }
    bool atEnd() const { return token_ == Token::Done || token_ == Token::Invalid; }

    // Of the current start or end element: its name without prefix.
    QByteArrayView name() const { return name_; }
    bool isName(LocalName localName) const { return sameBytes(name_, localName.view); }
    // Of the current start element: it closed itself ("<c/>"), so it has no content.
    bool isSelfClosing() const { return token_ == Token::StartElement && pendingEnd_; }
    // Of the current start element: its tag is the same bytes as the self-closing tag just read,
    // with nothing between (a run of formatted blank cells), so it has that tag's name and
    // attributes; it was read by a comparison alone.
    bool repeatsLastTag() const { return token_ == Token::StartElement && repeat_; }

    // Of the current start element: whether it has the attribute (by name without prefix).
    bool hasAttribute(LocalName localName) const;
    // Its value with references resolved and white space normalised; empty when absent.
    QString attribute(LocalName localName) const;
    // Its raw value when it holds no reference (nothing is made): false when absent or not plain.
    bool plainAttribute(LocalName localName, QByteArrayView& value) const;
    // Its value read as a whole number as QString::toInt does (0 when absent or not a number).
    int attributeInt(LocalName localName, bool* ok = nullptr) const;
    // Whether its value is exactly text (references resolved).
    bool attributeIs(LocalName localName, QByteArrayView text) const;

    // At a start element: the character data up to its end element, on which the reader stops;
    // a child element is a fault.
    QString readElementText();
    // At a start element: on past its end element.
    void skipCurrentElement();

    bool hasError() const { return token_ == Token::Invalid; }
    QString errorString() const { return error_; }
    // Ends the read with a fault of the caller's finding.
    void raiseError(const QString& message);
    // After the last token the caller wants: the rest of a streamed document is read and its
    // encoding checked, so that a fault of the source or the encoding anywhere in it wins over
    // any other, as when the document is read whole first. Invalid bytes end the read with
    // their fault.
    void finish();
    // The read ended at bytes that are not text in the document's encoding.
    bool encodingFailed() const { return badEncoding_; }

private:
    struct Attribute {
        QByteArrayView qualified;
        QByteArrayView name;   // without prefix
        QByteArrayView value;  // raw, between the quotes
    };

    Token fail(const QString& what);
    Token failAt(const char* at, const QString& what);
    std::optional<Token> scanToken();
    // Streamed: reads on, keeping the bytes from p_; false when nothing more came (the end, or a
    // fault of the source or the encoding, which ends the read).
    bool readMore();
    void startStream();
    void startWhole();
    // Streamed: checks the UTF-8 of the bytes come since the last check, up to a sequence the
    // next piece completes.
    bool checkEncoding();
    bool failEncoding();
    bool moreToCome() const { return source_ && !exhausted_; }
    void pushOpen(QByteArrayView qualified);
    QByteArrayView lastOpen() const;
    void popOpen();
    Token startTag();
    Token endTag();
    Token text();
    bool skipMarkup();  // comment, processing instruction, CDATA (as text), declaration
    bool readName(QByteArrayView& qualified);
    const Attribute* attributeNamed(LocalName localName) const;
    // Raw character data or attribute value to text: references resolved, line ends normalised,
    // and in attributes white space to blanks. False at an unknown reference.
    bool decode(QByteArrayView raw, bool inAttribute, QString& out) const;

    QByteArray bytes_;
    XmlSource* source_ = nullptr;
    bool exhausted_ = true;       // nothing more comes: the bytes at hand are the rest
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> window_;  // streamed: the bytes at hand are in it
    qsizetype windowSize_ = 0;
    const char* begin_ = nullptr; // the first byte at hand
    qint64 base_ = 0;             // its place in the document
    bool utf8_ = false;           // streamed: the document is UTF-8, checked as it comes
    const char* checked_ = nullptr;  // streamed: the bytes before it are valid UTF-8
    bool badEncoding_ = false;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    Token token_ = Token::Text;
    QByteArrayView name_;
    QByteArrayView text_;  // raw character data of a Text token
    bool cdata_ = false;   // the Text token is a CDATA section (no references)
    bool pendingEnd_ = false;  // the start element just reported closed itself
    // The self-closing tag just read, while nothing else has been (its bytes are at hand).
    const char* lastTag_ = nullptr;
    qsizetype lastTagSize_ = 0;
    bool repeat_ = false;
    bool rootSeen_ = false;
    // The qualified names of the open elements, one after another, and where each starts: kept
    // apart from the bytes at hand, which move as the document streams.
    std::string openNames_;
    std::vector<size_t> openStarts_;
    std::vector<Attribute> attributes_;
    QString error_;
};

// Inline: looked up a few times for every cell.
inline const XmlScan::Attribute* XmlScan::attributeNamed(LocalName localName) const
{
    if (token_ != Token::StartElement)
        return nullptr;
    for (const Attribute& a : attributes_)
        if (sameBytes(a.name, localName.view))
            return &a;
    return nullptr;
}

}  // namespace kova::xl
