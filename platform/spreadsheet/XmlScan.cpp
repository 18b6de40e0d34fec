#include "platform/spreadsheet/XmlScan.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace kova::xl {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What a byte may be in a name: the start of one, or only further on (a table: names are read for
// every tag and attribute).
enum NameByte : unsigned char { kNameStart = 1, kNameMore = 2 };

constexpr std::array<unsigned char, 256> nameBytes()
{
    std::array<unsigned char, 256> t{};
    for (int u = 0; u < 256; ++u) {
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80)
            t[size_t(u)] = kNameStart | kNameMore;
        else if ((u >= '0' && u <= '9') || u == '-' || u == '.')
            t[size_t(u)] = kNameMore;
    }
    return t;
}

constexpr std::array<unsigned char, 256> kNameBytes = nameBytes();

bool isNameStart(char c)
{
    return kNameBytes[static_cast<unsigned char>(c)] & kNameStart;
}

bool isNameChar(char c)
{
    return kNameBytes[static_cast<unsigned char>(c)] & kNameMore;
}

// The end of the name at p (p itself when none starts there); local: where the part after its
// last prefix begins.
inline const char* scanName(const char* p, const char* end, const char*& local)
{
    local = p;
    if (p == end || !isNameStart(*p))
        return p;
    for (; p < end && isNameChar(*p); ++p)
        if (*p == ':')
            local = p + 1;
    return p;
}

const char* skipSpaces(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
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

bool isUtf16(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The encoding the XML declaration at the start of text names, in lower case; empty when none.
QByteArray declaredEncoding(QByteArrayView text)
{
    if (!text.startsWith("<?xml"))
        return {};
    const qsizetype close = text.first(std::min<qsizetype>(text.size(), 200)).indexOf("?>");
    const QByteArray decl = text.first(close < 0 ? 0 : close).toByteArray();
    qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    at += 8;
    while (at < decl.size() && (isSpace(decl[at]) || decl[at] == '='))
        ++at;
    const qsizetype q2 = at < decl.size() ? decl.indexOf(decl[at], at + 1) : -1;
    return q2 < 0 ? QByteArray() : decl.mid(at + 1, q2 - at - 1).toLower();
}

bool namesUtf8(const QByteArray& encoding)
{
    return encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8";
}

// Where a UTF-8 part's text starts: past its byte-order mark.
qsizetype textStart(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// Whether a part must be converted to be read as UTF-8 (its first 203 bytes say).
bool needsConversion(QByteArrayView head)
{
    return isUtf16(head) || !namesUtf8(declaredEncoding(head.sliced(textStart(head))));
}

bool validUtf8(const char* p, const char* end)
{
    // Most of a part is ASCII: eight bytes at a time up to the first byte that is not.
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            break;
        p += 8;
    }
    return QByteArrayView(p, end - p).isValidUtf8();
}

// The part in UTF-8: a UTF-16 part or one whose declaration names another encoding converted; a
// UTF-8 byte-order mark is passed over (start). False when the encoding is unknown or the bytes
// do not decode.
bool toUtf8(QByteArray& bytes, qsizetype& start)
{
    start = 0;
    if (isUtf16(bytes)) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = dec(QByteArrayView(bytes).sliced(2));
        bytes = text.toUtf8();
        return !dec.hasError();
    }
    start = textStart(bytes);
    const QByteArrayView text = QByteArrayView(bytes).sliced(start);
    if (const QByteArray name = declaredEncoding(text); !namesUtf8(name)) {
        QStringDecoder dec(name.constData());
        if (!dec.isValid())
            return false;
        const QString decoded = dec(text);
        bytes = decoded.toUtf8();
        start = 0;
        return !dec.hasError();
    }
    return validUtf8(bytes.constData() + start, bytes.constData() + bytes.size());
}

// Where a sequence that the bytes up to end leave incomplete starts; end when none is.
const char* completeUpTo(const char* begin, const char* end)
{
    const char* lead = end;
    while (lead > begin && end - lead < 4 && (static_cast<unsigned char>(lead[-1]) & 0xC0) == 0x80)
        --lead;
    if (lead == begin)
        return end;
    const auto u = static_cast<unsigned char>(lead[-1]);
    const qsizetype length = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
    return end - (lead - 1) < length ? lead - 1 : end;
}

// Whether the head of a document tells its encoding as the whole would: past a byte-order mark
// and the start of a declaration, and a declaration to its end (its first 200 bytes at most).
bool encodingTold(QByteArrayView head)
{
    if (head.size() < 8)
        return false;
    const QByteArrayView text = head.sliced(textStart(head));
    return !text.startsWith("<?xml") || text.size() >= 200 || text.indexOf("?>") >= 0;
}

// The piece a streamed document is read in; the window holds a few of them.
constexpr qsizetype kPiece = 64 * 1024;

}  // namespace

XmlScan::XmlScan(const QByteArray& xml) : bytes_(xml)
{
    startWhole();
}

void XmlScan::startWhole()
{
    qsizetype start = 0;
    if (!toUtf8(bytes_, start)) {
        failEncoding();
        return;
    }
    begin_ = bytes_.constData();
    p_ = begin_ + start;
    end_ = bytes_.constData() + bytes_.size();
}

XmlScan::XmlScan(XmlSource& source) : source_(&source), exhausted_(false)
{
    window_.reset(static_cast<char*>(std::malloc(size_t(4 * kPiece))));
    if (!window_)
        throw std::bad_alloc();
    windowSize_ = 4 * kPiece;
    begin_ = p_ = end_ = checked_ = window_.get();
    startStream();
}

// The head of the document tells its encoding: UTF-8 streams on, another is read whole and
// converted as a document given at once is.
void XmlScan::startStream()
{
    while (!encodingTold(QByteArrayView(begin_, end_ - begin_)) && readMore()) {
    }
    if (token_ == Token::Invalid)
        return;
    if (!needsConversion(QByteArrayView(begin_, end_ - begin_))) {
        p_ = begin_ + textStart(QByteArrayView(begin_, end_ - begin_));
        utf8_ = true;
        checkEncoding();
        return;
    }
    bytes_ = QByteArray(begin_, end_ - begin_);
    for (;;) {
        const qsizetype at = bytes_.size();
        bytes_.resize(at + kPiece);
        const qint64 n = source_->read(bytes_.data() + at, kPiece);
        bytes_.resize(at + std::max<qint64>(n, 0));
        if (n < 0) {
            token_ = Token::Invalid;
            error_ = QStringLiteral("读取中断");
            return;
        }
        if (n == 0)
            break;
    }
    source_ = nullptr;
    exhausted_ = true;
    window_.reset();
    startWhole();
}

bool XmlScan::readMore()
{
    if (!moreToCome())
        return false;
    // The bytes from p_ (and any not yet checked) move to the front; the window doubles for a
    // token longer than half of it.
    const char* keep = std::min(p_, checked_);
    lastTag_ = nullptr;
    const qsizetype held = end_ - keep;
    const qsizetype at = p_ - keep;
    const qsizetype unchecked = end_ - checked_;
    char* w = window_.get();
    base_ += keep - begin_;
    std::memmove(w, keep, size_t(held));
    if (windowSize_ - held < kPiece) {
        // realloc: a large window grows in place, its new pages untouched until read into.
        const qsizetype size = std::max(windowSize_ * 2, held + kPiece);
        w = static_cast<char*>(std::realloc(window_.get(), size_t(size)));
        if (!w)
            throw std::bad_alloc();
        (void)window_.release();
        window_.reset(w);
        windowSize_ = size;
    }
    begin_ = w;
    p_ = w + at;
    end_ = w + held;
    checked_ = end_ - unchecked;
    const qint64 n = source_->read(w + held, qint64(windowSize_ - held));
    if (n < 0) {
        exhausted_ = true;
        token_ = Token::Invalid;
        error_ = QStringLiteral("读取中断");
        return false;
    }
    end_ += n;
    exhausted_ = n == 0;
    if (!checkEncoding())
        return false;
    return n > 0;
}

bool XmlScan::checkEncoding()
{
    if (!utf8_)
        return true;  // the head, before its encoding is told
    const char* upTo = exhausted_ ? end_ : completeUpTo(checked_, end_);
    if (!validUtf8(checked_, upTo))
        return failEncoding();
    checked_ = upTo;
    return true;
}

bool XmlScan::failEncoding()
{
    badEncoding_ = true;
    exhausted_ = true;
    token_ = Token::Invalid;
    error_ = QStringLiteral("编码无效");
    return false;
}

void XmlScan::finish()
{
    if (!source_)
        return;
    pendingEnd_ = false;
    // Only the bytes not yet checked are kept while the rest streams through.
    for (p_ = checked_; moreToCome(); p_ = checked_)
        readMore();
}

XmlScan::Token XmlScan::fail(const QString& what)
{
    if (token_ != Token::Invalid)
        error_ = what + QStringLiteral("（第 %1 字节）").arg(p_ ? base_ + (p_ - begin_) + 1 : 0);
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
    repeat_ = false;
    if (lastTag_ && end_ - p_ >= lastTagSize_ && std::memcmp(p_, lastTag_, size_t(lastTagSize_)) == 0) {
        // The same bytes read the same inside the root: name and attributes stand.
        lastTag_ = p_;
        p_ += lastTagSize_;
        repeat_ = pendingEnd_ = true;
        return token_ = Token::StartElement;
    }
    lastTag_ = nullptr;
    for (;;) {
        if (p_ == end_ && moreToCome()) {
            if (!readMore() && token_ == Token::Invalid)
                return token_;
            continue;
        }
        const char* start = p_;
        const Token before = token_;
        const std::optional<Token> t = scanToken();
        if (t && (*t != Token::Invalid || !moreToCome()))
            return *t;
        if (!t)
            continue;
        // The token may run on past the bytes at hand: read on, till they are twice as many (a
        // long token is scanned a few times, not once a piece), and scan it again.
        token_ = before;
        error_.clear();
        p_ = start;
        const qsizetype had = end_ - p_;
        while (readMore() && end_ - p_ < 2 * had) {
        }
        if (token_ == Token::Invalid)
            return token_;  // a fault of the source or of the encoding
    }
}

// One step from p_: a token, or nothing when only markup or white space around the root was
// passed over.
std::optional<XmlScan::Token> XmlScan::scanToken()
{
    if (p_ == end_) {
        if (!openStarts_.empty())
            return fail(QStringLiteral("文档不完整"));
        if (!rootSeen_)
            return fail(QStringLiteral("没有根元素"));
        return token_ = Token::Done;
    }
    if (*p_ != '<') {
        if (text() == Token::Invalid)
            return token_;
        if (!openStarts_.empty())
            return token_ = Token::Text;
        return std::nullopt;  // white space around the root
    }
    if (end_ - p_ >= 2 && p_[1] == '/')
        return endTag();
    if (end_ - p_ >= 2 && (p_[1] == '?' || p_[1] == '!')) {
        cdata_ = false;
        if (!skipMarkup())
            return token_;
        if (cdata_)
            return token_ = Token::Text;
        return std::nullopt;
    }
    return startTag();
}

void XmlScan::pushOpen(QByteArrayView qualified)
{
    openStarts_.push_back(openNames_.size());
    openNames_.append(qualified.data(), size_t(qualified.size()));
}

QByteArrayView XmlScan::lastOpen() const
{
    return QByteArrayView(openNames_.data() + openStarts_.back(), qsizetype(openNames_.size() - openStarts_.back()));
}

void XmlScan::popOpen()
{
    openNames_.resize(openStarts_.back());
    openStarts_.pop_back();
}

bool XmlScan::readName(QByteArrayView& qualified)
{
    const char* local = nullptr;
    const char* stop = scanName(p_, end_, local);
    if (stop == p_)
        return false;
    qualified = QByteArrayView(p_, stop - p_);
    p_ = stop;
    return true;
}

XmlScan::Token XmlScan::failAt(const char* at, const QString& what)
{
    p_ = at;
    return fail(what);
}

// Grammar: "<" Name (S Name S? "=" S? ('"' value '"' | "'" value "'"))* S? ("/>" | ">")
// The tag is read through a local pointer (p_ only moves past a whole tag): the member cost a
// store and a load at every byte.
XmlScan::Token XmlScan::startTag()
{
    const char* p = p_ + 1;
    const char* local = nullptr;
    const char* stop = scanName(p, end_, local);
    if (stop == p)
        return failAt(p, QStringLiteral("标记名无效"));
    const QByteArrayView qualified(p, stop - p);
    const QByteArrayView localName(local, stop - local);
    p = stop;
    if (openStarts_.empty() && rootSeen_)
        return failAt(p, QStringLiteral("根元素之外还有元素"));
    attributes_.clear();
    for (;;) {
        const char* before = p;
        p = skipSpaces(p, end_);
        if (p == end_)
            return failAt(p, QStringLiteral("标记不完整"));
        if (*p == '>' || *p == '/')
            break;
        const char* attrLocal = nullptr;
        const char* attrStop = p == before ? p : scanName(p, end_, attrLocal);
        if (attrStop == p)
            return failAt(p, QStringLiteral("属性无效"));
        const QByteArrayView attrName(p, attrStop - p);
        p = skipSpaces(attrStop, end_);
        if (p == end_ || *p != '=')
            return failAt(p, QStringLiteral("属性缺少值"));
        p = skipSpaces(p + 1, end_);
        if (p == end_ || (*p != '"' && *p != '\''))
            return failAt(p, QStringLiteral("属性值缺少引号"));
        const char quote = *p++;
        // One pass to the closing quote, noting what the value must be checked for.
        const char* close = p;
        bool lt = false, amp = false;
        for (; close < end_ && *close != quote; ++close) {
            lt |= *close == '<';
            amp |= *close == '&';
        }
        if (close == end_)
            return failAt(p, QStringLiteral("属性值不完整"));
        const QByteArrayView value(p, close - p);
        if (lt || (amp && !referencesValid(value)))
            return failAt(p, QStringLiteral("属性值无效"));
        for (const Attribute& a : attributes_)
            if (sameBytes(a.qualified, attrName))
                return failAt(p, QStringLiteral("属性重复"));
        attributes_.push_back({attrName, QByteArrayView(attrLocal, attrStop - attrLocal), value});
        p = close + 1;
    }
    const bool selfClosing = *p == '/';
    if (selfClosing && (end_ - p < 2 || p[1] != '>'))
        return failAt(p, QStringLiteral("标记不完整"));
    const char* tag = p_;
    p_ = p + (selfClosing ? 2 : 1);
    rootSeen_ = true;
    name_ = localName;
    if (selfClosing && !openStarts_.empty()) {
        lastTag_ = tag;
        lastTagSize_ = p_ - tag;
    }
    if (selfClosing)
        pendingEnd_ = true;
    else
        pushOpen(qualified);
    return token_ = Token::StartElement;
}

// Grammar: "</" Name S? ">"
XmlScan::Token XmlScan::endTag()
{
    p_ += 2;
    QByteArrayView qualified;
    if (!readName(qualified))
        return fail(QStringLiteral("标记名无效"));
    p_ = skipSpaces(p_, end_);
    if (p_ == end_ || *p_ != '>')
        return fail(QStringLiteral("标记不完整"));
    ++p_;
    if (openStarts_.empty() || !sameBytes(lastOpen(), qualified))
        return fail(QStringLiteral("结束标记与开始标记不配对"));
    popOpen();
    name_ = localPart(qualified);
    return token_ = Token::EndElement;
}

// Character data up to the next "<": inside the root any, outside it only white space.
XmlScan::Token XmlScan::text()
{
    const char* lt = findByte(p_, end_, '<');
    // A run is read whole: a line end or a reference may be cut where the bytes at hand end.
    if (!lt && moreToCome())
        return fail(QStringLiteral("文档不完整"));
    const char* stop = lt ? lt : end_;
    text_ = QByteArrayView(p_, stop - p_);
    cdata_ = false;
    if (openStarts_.empty()) {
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
        if (openStarts_.empty()) {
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

bool XmlScan::hasAttribute(LocalName localName) const
{
    return attributeNamed(localName) != nullptr;
}

QString XmlScan::attribute(LocalName localName) const
{
    QString out;
    if (const Attribute* a = attributeNamed(localName))
        decode(a->value, true, out);
    return out;
}

bool XmlScan::plainAttribute(LocalName localName, QByteArrayView& value) const
{
    const Attribute* a = attributeNamed(localName);
    if (!a)
        return false;
    // One pass over a short value (a call a character looked for cost more than the value).
    for (const char c : a->value)
        if (c == '&' || c == '\r' || c == '\n' || c == '\t')
            return false;
    value = a->value;
    return true;
}

int XmlScan::attributeInt(LocalName localName, bool* ok) const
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

bool XmlScan::attributeIs(LocalName localName, QByteArrayView text) const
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
