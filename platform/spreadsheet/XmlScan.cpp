#include "platform/spreadsheet/XmlScan.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kova::xl {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

QByteArrayView localPart(QByteArrayView qualified)
{
    for (qsizetype i = qualified.size(); i-- > 0;)
        if (qualified[i] == ':')
            return qualified.sliced(i + 1);
    return qualified;
}

const char* findByte(const char* from, const char* end, char c)
{
    return static_cast<const char*>(std::memchr(from, c, size_t(end - from)));
}

const char* findText(const char* from, const char* end, const char* text)
{
    const QByteArrayView rest(from, end - from);
    const qsizetype at = rest.indexOf(QByteArrayView(text));
    return at < 0 ? nullptr : from + at;
}

bool validCodePoint(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The reference at ref ("&...;"): its length and the character it stands for; 0 when it is none
// this reader knows.
qsizetype reference(QByteArrayView ref, char32_t& c)
{
    // The longest this reader knows is "&#x10FFFF;".
    const qsizetype semi = ref.first(std::min<qsizetype>(ref.size(), 11)).indexOf(';');
    if (semi < 2)
        return 0;
    const QByteArrayView body = ref.sliced(1, semi - 1);
    static const struct { const char* name; char32_t c; } named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''},
    };
    for (const auto& n : named) {
        if (body == n.name) {
            c = n.c;
            return semi + 1;
        }
    }
    if (body[0] != '#' || body.size() < 2)
        return 0;
    const bool hex = body[1] == 'x';
    const QByteArrayView digits = body.sliced(hex ? 2 : 1);
    if (digits.isEmpty() || digits.size() > 8)
        return 0;
    uint32_t v = 0;
    for (char d : digits) {
        int x = -1;
        if (d >= '0' && d <= '9')
            x = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            x = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            x = d - 'A' + 10;
        if (x < 0)
            return 0;
        v = v * (hex ? 16 : 10) + uint32_t(x);
    }
    if (!validCodePoint(v))
        return 0;
    c = v;
    return semi + 1;
}

bool holds(QByteArrayView raw, char c)
{
    return !raw.isEmpty() && std::memchr(raw.data(), c, size_t(raw.size())) != nullptr;
}

// Every "&" in raw starts a reference this reader knows.
bool referencesValid(QByteArrayView raw)
{
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p < end && (p = findByte(p, end, '&')) != nullptr) {
        char32_t c = 0;
        if (reference(QByteArrayView(p, end - p), c) == 0)
            return false;
        ++p;
    }
    return true;
}

// A whole number of plain digits (the common case) without the general conversion.
bool plainNumber(QByteArrayView raw, int& value)
{
    if (raw.isEmpty() || raw.size() > 9)
        return false;
    int v = 0;
    for (char c : raw) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// The part in UTF-8: a UTF-16 part or one whose declaration names another encoding converted; a
// UTF-8 byte-order mark is passed over (start). False when the encoding is unknown or the bytes
// do not decode.
bool toUtf8(QByteArray& bytes, qsizetype& start)
{
    start = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = dec(QByteArrayView(bytes).sliced(2));
        bytes = text.toUtf8();
        return !dec.hasError();
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    const QByteArrayView text = QByteArrayView(bytes).sliced(start);
    if (text.startsWith("<?xml")) {
        const qsizetype close = text.first(std::min<qsizetype>(text.size(), 200)).indexOf("?>");
        const QByteArray decl = text.first(close < 0 ? 0 : close).toByteArray();
        qsizetype at = decl.indexOf("encoding");
        if (at >= 0) {
            at += 8;
            while (at < decl.size() && (isSpace(decl[at]) || decl[at] == '='))
                ++at;
            const qsizetype q2 = at < decl.size() ? decl.indexOf(decl[at], at + 1) : -1;
            const QByteArray name = q2 < 0 ? QByteArray() : decl.mid(at + 1, q2 - at - 1).toLower();
            if (!name.isEmpty() && name != "utf-8" && name != "utf8") {
                QStringDecoder dec(name.constData());
                if (!dec.isValid())
                    return false;
                const QString decoded = dec(text);
                bytes = decoded.toUtf8();
                start = 0;
                return !dec.hasError();
            }
        }
    }
    // Most of a part is ASCII: eight bytes at a time up to the first byte that is not.
    const char* p = bytes.constData() + start;
    const char* end = bytes.constData() + bytes.size();
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            break;
        p += 8;
    }
    return QByteArrayView(p, end - p).isValidUtf8();
}

}  // namespace

XmlScan::XmlScan(const QByteArray& xml) : bytes_(xml)
{
    qsizetype start = 0;
    if (!toUtf8(bytes_, start)) {
        token_ = Token::Invalid;
        error_ = QStringLiteral("编码无效");
        return;
    }
    p_ = bytes_.constData() + start;
    end_ = bytes_.constData() + bytes_.size();
}

XmlScan::Token XmlScan::fail(const QString& what)
{
    if (token_ != Token::Invalid)
        error_ = what + QStringLiteral("（第 %1 字节）").arg(p_ ? p_ - bytes_.constData() + 1 : 0);
    token_ = Token::Invalid;
    return token_;
}

void XmlScan::raiseError(const QString& message)
{
    if (token_ != Token::Invalid)
        fail(message);
}

XmlScan::Token XmlScan::next()
{
    if (atEnd())
        return token_;
    if (pendingEnd_) {
        pendingEnd_ = false;
        return token_ = Token::EndElement;
    }
    for (;;) {
        if (p_ == end_) {
            if (!open_.empty())
                return fail(QStringLiteral("文档不完整"));
            if (!rootSeen_)
                return fail(QStringLiteral("没有根元素"));
            return token_ = Token::Done;
        }
        if (*p_ != '<') {
            if (text() == Token::Invalid)
                return token_;
            if (!open_.empty())
                return token_ = Token::Text;
            continue;  // white space around the root
        }
        if (end_ - p_ >= 2 && p_[1] == '/')
            return endTag();
        if (end_ - p_ >= 2 && (p_[1] == '?' || p_[1] == '!')) {
            cdata_ = false;
            if (!skipMarkup())
                return token_;
            if (cdata_)
                return token_ = Token::Text;
            continue;
        }
        return startTag();
    }
}

void XmlScan::skipSpace()
{
    while (p_ < end_ && isSpace(*p_))
        ++p_;
}

bool XmlScan::readName(QByteArrayView& qualified)
{
    const char* start = p_;
    if (p_ == end_ || !isNameStart(*p_))
        return false;
    while (p_ < end_ && isNameChar(*p_))
        ++p_;
    qualified = QByteArrayView(start, p_ - start);
    return true;
}

// Grammar: "<" Name (S Name S? "=" S? ('"' value '"' | "'" value "'"))* S? ("/>" | ">")
XmlScan::Token XmlScan::startTag()
{
    ++p_;
    QByteArrayView qualified;
    if (!readName(qualified))
        return fail(QStringLiteral("标记名无效"));
    if (open_.empty() && rootSeen_)
        return fail(QStringLiteral("根元素之外还有元素"));
    attributes_.clear();
    for (;;) {
        const char* before = p_;
        skipSpace();
        if (p_ == end_)
            return fail(QStringLiteral("标记不完整"));
        if (*p_ == '>' || *p_ == '/')
            break;
        QByteArrayView attrName;
        if (p_ == before || !readName(attrName))
            return fail(QStringLiteral("属性无效"));
        skipSpace();
        if (p_ == end_ || *p_ != '=')
            return fail(QStringLiteral("属性缺少值"));
        ++p_;
        skipSpace();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
            return fail(QStringLiteral("属性值缺少引号"));
        const char quote = *p_++;
        const char* close = findByte(p_, end_, quote);
        if (!close)
            return fail(QStringLiteral("属性值不完整"));
        const QByteArrayView value(p_, close - p_);
        if (holds(value, '<') || !referencesValid(value))
            return fail(QStringLiteral("属性值无效"));
        for (const Attribute& a : attributes_)
            if (sameBytes(a.qualified, attrName))
                return fail(QStringLiteral("属性重复"));
        attributes_.push_back({attrName, localPart(attrName), value});
        p_ = close + 1;
    }
    const bool selfClosing = *p_ == '/';
    if (selfClosing && (end_ - p_ < 2 || p_[1] != '>'))
        return fail(QStringLiteral("标记不完整"));
    p_ += selfClosing ? 2 : 1;
    rootSeen_ = true;
    name_ = localPart(qualified);
    if (selfClosing)
        pendingEnd_ = true;
    else
        open_.push_back(qualified);
    return token_ = Token::StartElement;
}

// Grammar: "</" Name S? ">"
XmlScan::Token XmlScan::endTag()
{
    p_ += 2;
    QByteArrayView qualified;
    if (!readName(qualified))
        return fail(QStringLiteral("标记名无效"));
    skipSpace();
    if (p_ == end_ || *p_ != '>')
        return fail(QStringLiteral("标记不完整"));
    ++p_;
    if (open_.empty() || !sameBytes(open_.back(), qualified))
        return fail(QStringLiteral("结束标记与开始标记不配对"));
    open_.pop_back();
    name_ = localPart(qualified);
    return token_ = Token::EndElement;
}

// Character data up to the next "<": inside the root any, outside it only white space.
XmlScan::Token XmlScan::text()
{
    const char* lt = findByte(p_, end_, '<');
    const char* stop = lt ? lt : end_;
    text_ = QByteArrayView(p_, stop - p_);
    cdata_ = false;
    if (open_.empty()) {
        for (char c : text_)
            if (!isSpace(c))
                return fail(QStringLiteral("根元素之外有文字"));
    } else if (!referencesValid(text_)) {
        return fail(QStringLiteral("引用无效"));
    }
    p_ = stop;
    return Token::Text;
}

// Grammar: "<?" ... "?>" | "<!--" ... "-->" | "<![CDATA[" ... "]]>"; "<!DOCTYPE" is refused.
bool XmlScan::skipMarkup()
{
    const QByteArrayView rest(p_, end_ - p_);
    const char* close = nullptr;
    if (rest.startsWith("<?")) {
        close = findText(p_ + 2, end_, "?>");
        if (close)
            p_ = close + 2;
    } else if (rest.startsWith("<!--")) {
        close = findText(p_ + 4, end_, "-->");
        if (close)
            p_ = close + 3;
    } else if (rest.startsWith("<![CDATA[")) {
        if (open_.empty()) {
            fail(QStringLiteral("根元素之外有文字"));
            return false;
        }
        close = findText(p_ + 9, end_, "]]>");
        if (close) {
            text_ = QByteArrayView(p_ + 9, close - p_ - 9);
            cdata_ = true;
            p_ = close + 3;
        }
    } else if (rest.startsWith("<!DOCTYPE")) {
        fail(QStringLiteral("不允许文档类型定义"));
        return false;
    } else {
        fail(QStringLiteral("标记无效"));
        return false;
    }
    if (!close) {
        fail(QStringLiteral("文档不完整"));
        return false;
    }
    return true;
}

const XmlScan::Attribute* XmlScan::attributeNamed(QByteArrayView localName) const
{
    if (token_ != Token::StartElement)
        return nullptr;
    for (const Attribute& a : attributes_)
        if (sameBytes(a.name, localName))
            return &a;
    return nullptr;
}

bool XmlScan::hasAttribute(QByteArrayView localName) const
{
    return attributeNamed(localName) != nullptr;
}

QString XmlScan::attribute(QByteArrayView localName) const
{
    QString out;
    if (const Attribute* a = attributeNamed(localName))
        decode(a->value, true, out);
    return out;
}

bool XmlScan::plainAttribute(QByteArrayView localName, QByteArrayView& value) const
{
    const Attribute* a = attributeNamed(localName);
    if (!a || holds(a->value, '&') || holds(a->value, '\r') || holds(a->value, '\n') || holds(a->value, '\t'))
        return false;
    value = a->value;
    return true;
}

int XmlScan::attributeInt(QByteArrayView localName, bool* ok) const
{
    const Attribute* a = attributeNamed(localName);
    if (!a) {
        if (ok)
            *ok = false;
        return 0;
    }
    int plain = 0;
    if (plainNumber(a->value, plain)) {
        if (ok)
            *ok = true;
        return plain;
    }
    if (!holds(a->value, '&'))
        return a->value.toInt(ok);
    QString text;
    decode(a->value, true, text);
    return text.toInt(ok);
}

bool XmlScan::attributeIs(QByteArrayView localName, QByteArrayView text) const
{
    const Attribute* a = attributeNamed(localName);
    if (!a)
        return false;
    if (!holds(a->value, '&'))
        return sameBytes(a->value, text);
    QString decoded;
    decode(a->value, true, decoded);
    return decoded == QString::fromUtf8(text);
}

bool XmlScan::decode(QByteArrayView raw, bool inAttribute, QString& out) const
{
    out.clear();
    qsizetype from = 0;
    auto flush = [&](qsizetype to) {
        if (to > from)
            out += QString::fromUtf8(raw.sliced(from, to - from));
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '&') {
            char32_t code = 0;
            const qsizetype n = reference(raw.sliced(i), code);
            if (n == 0)
                return false;
            flush(i);
            out += QString::fromUcs4(&code, 1);
            i += n - 1;
            from = i + 1;
        } else if (c == '\r' || (inAttribute && (c == '\n' || c == '\t'))) {
            // Line ends read as one line feed; white space in an attribute as a blank.
            flush(i);
            if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            out += inAttribute ? QLatin1Char(' ') : QLatin1Char('\n');
            from = i + 1;
        }
    }
    flush(raw.size());
    return true;
}

QString XmlScan::readElementText()
{
    QString out;
    if (token_ != Token::StartElement)
        return out;
    for (;;) {
        switch (next()) {
        case Token::Text: {
            if (cdata_) {
                out += QString::fromUtf8(text_);
            } else {
                QString piece;
                decode(text_, false, piece);
                out += piece;
            }
            break;
        }
        case Token::EndElement:
            return out;
        case Token::StartElement:
            fail(QStringLiteral("应为文字"));
            return QString();
        default:
            return QString();
        }
    }
}

void XmlScan::skipCurrentElement()
{
    int depth = 1;
    while (depth > 0 && !atEnd()) {
        const Token t = next();
        if (t == Token::StartElement)
            ++depth;
        else if (t == Token::EndElement)
            --depth;
    }
}

}  // namespace kova::xl
