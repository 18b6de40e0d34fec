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

class XmlScan {
public:
    enum class Token { StartElement, EndElement, Text, Done, Invalid };

    explicit XmlScan(const QByteArray& xml);

    // The next element boundary or run of character data; Done at the end of a well-formed
    // document, Invalid (for good) at the first fault. A self-closing tag gives a start and an end.
    Token next();
    Token token() const { return token_; }
    bool atEnd() const { return token_ == Token::Done || token_ == Token::Invalid; }

    // Of the current start or end element: its name without prefix.
    QByteArrayView name() const { return name_; }
    bool isName(QByteArrayView localName) const { return sameBytes(name_, localName); }

    // Of the current start element: whether it has the attribute (by name without prefix).
    bool hasAttribute(QByteArrayView localName) const;
    // Its value with references resolved and white space normalised; empty when absent.
    QString attribute(QByteArrayView localName) const;
    // Its raw value when it holds no reference (nothing is made): false when absent or not plain.
    bool plainAttribute(QByteArrayView localName, QByteArrayView& value) const;
    // Its value read as a whole number as QString::toInt does (0 when absent or not a number).
    int attributeInt(QByteArrayView localName, bool* ok = nullptr) const;
    // Whether its value is exactly text (references resolved).
    bool attributeIs(QByteArrayView localName, QByteArrayView text) const;

    // At a start element: the character data up to its end element, on which the reader stops;
    // a child element is a fault.
    QString readElementText();
    // At a start element: on past its end element.
    void skipCurrentElement();

    bool hasError() const { return token_ == Token::Invalid; }
    QString errorString() const { return error_; }
    // Ends the read with a fault of the caller's finding.
    void raiseError(const QString& message);

private:
    struct Attribute {
        QByteArrayView qualified;
        QByteArrayView name;   // without prefix
        QByteArrayView value;  // raw, between the quotes
    };

    Token fail(const QString& what);
    Token startTag();
    Token endTag();
    Token text();
    bool skipMarkup();  // comment, processing instruction, CDATA (as text), declaration
    bool readName(QByteArrayView& qualified);
    void skipSpace();
    const Attribute* attributeNamed(QByteArrayView localName) const;
    // Raw character data or attribute value to text: references resolved, line ends normalised,
    // and in attributes white space to blanks. False at an unknown reference.
    bool decode(QByteArrayView raw, bool inAttribute, QString& out) const;

    QByteArray bytes_;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    Token token_ = Token::Text;
    QByteArrayView name_;
    QByteArrayView text_;  // raw character data of a Text token
    bool cdata_ = false;   // the Text token is a CDATA section (no references)
    bool pendingEnd_ = false;  // the start element just reported closed itself
    bool rootSeen_ = false;
    std::vector<QByteArrayView> open_;  // qualified names of the open elements
    std::vector<Attribute> attributes_;
    QString error_;
};

}  // namespace kova::xl
