/*
 * Turns runs of formatted text into an RTF document and reads such a document back into runs.
 * Writing goes over the runs twice: once to fill the font and colour tables, which come first in
 * the output, and once to emit the text with control words where the format changes. Reading is a
 * single pass with a stack of group states, whose destination decides whether characters become
 * text, font names, colour entries or nothing. Bytes given as \'xx are collected and decoded
 * together, so they are flushed before other text is added or the font changes.
 */
#include "platform/richtext/Rtf.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>
#include <map>
#include <memory>

namespace kova::richtext {

namespace {

// finish() chops exactly two characters for a final break, so this length matters there.
const QString kCrLf = QStringLiteral("\r\n");

// ---- writer ----

int32_t vbRed(int32_t c) { return c & 0xFF; }
int32_t vbGreen(int32_t c) { return (c >> 8) & 0xFF; }
int32_t vbBlue(int32_t c) { return (c >> 16) & 0xFF; }

int halfPoints(double points)
{
    // Rounds to the nearest half point and clamps to 1..3276: 10.5 points give 21.
    const long v = std::lround(points * 2.0);
    return int(v < 1 ? 1 : (v > 3276 ? 3276 : v));
}

// Good for one write() only: the tables and the format in force stay behind in the members.
class Writer {
public:
    // defaultSize_ is declared before size_ and so is ready when size_ is worked out from it.
    // size_ then equals the \fs of the header, and leading runs of that size need no \fs.
    Writer(const QString& defaultFont, double defaultSize)
        : defaultSize_(defaultSize > 0 ? defaultSize : 9.0), size_(halfPoints(defaultSize_))
    {
        // Entry 0 is the default font that \deff0 and \f0 name, so it has to go in first.
        fonts_.push_back(defaultFont.isEmpty() ? QStringLiteral("宋体") : defaultFont);
    }

    QString write(const RunList& runs)
    {
        // The indexes are thrown away; the calls fill both tables so that formatChange() finds
        // each font and colour already listed.
        for (const Run& r : runs) {
            fontIndex(r.format.font);
            colorIndex(r.format.color);
        }
        QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl");
        for (size_t k = 0; k < fonts_.size(); ++k)
            out += QStringLiteral("{\\f%1\\fnil\\fcharset134 ").arg(k) + escaped(fonts_[k]) + QStringLiteral(";}");
        out += QStringLiteral("}\r\n");
        if (!colors_.empty()) {
            out += QStringLiteral("{\\colortbl ;");
            for (int32_t c : colors_)
                out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(vbRed(c)).arg(vbGreen(c)).arg(vbBlue(c));
            out += QStringLiteral("}\r\n");
        }
        // The header puts font 0 and the default size in force, matching the starting values of
        // font_ and size_.
        out += QStringLiteral("\\viewkind4\\uc1\\pard\\f0\\fs%1 ").arg(halfPoints(defaultSize_));
        for (const Run& r : runs) {
            // A first run "a", red and bold in the default font and size, comes out as \cf1\b a.
            out += formatChange(r.format);
            out += escaped(r.text);
        }
        // The closing \par ends the last line; Reader::finish() takes that break off again, so the
        // text does not grow on a round trip.
        out += QStringLiteral("\\par\r\n}\r\n");
        return out;
    }

private:
    int fontIndex(const QString& name)
    {
        if (name.isEmpty())
            return 0;
        for (size_t k = 0; k < fonts_.size(); ++k)
            if (fonts_[k] == name)
                return int(k);
        fonts_.push_back(name);
        return int(fonts_.size() - 1);
    }
    // 0 is the automatic colour, black.
    int colorIndex(int32_t color)
    {
        color &= 0xFFFFFF;
        if (color == 0)
            return 0;
        // Numbers start at 1 because the table opens with an empty entry: the first colour, stored
        // at k = 0, is \cf1.
        for (size_t k = 0; k < colors_.size(); ++k)
            if (colors_[k] == color)
                return int(k + 1);
        colors_.push_back(color);
        return int(colors_.size());
    }

    // The control words from the format in force to f, with the blank that ends them.
    QString formatChange(const CharFormat& f)
    {
        QString words;
        if (const int c = colorIndex(f.color); c != color_)
            words += QStringLiteral("\\cf%1").arg(color_ = c);
        if (const int k = fontIndex(f.font); k != font_)
            words += QStringLiteral("\\f%1").arg(font_ = k);
        if (const int s = halfPoints(f.size > 0 ? f.size : defaultSize_); s != size_)
            words += QStringLiteral("\\fs%1").arg(size_ = s);
        if (f.bold != bold_)
            words += (bold_ = f.bold) ? QStringLiteral("\\b") : QStringLiteral("\\b0");
        if (f.italic != italic_)
            words += (italic_ = f.italic) ? QStringLiteral("\\i") : QStringLiteral("\\i0");
        // Without the blank, \b before the text "0" would read as \b0 and turn bold off.
        if (!words.isEmpty())
            words += QLatin1Char(' ');
        return words;
    }

    QString escaped(const QString& text)
    {
        QString out;
        out.reserve(text.size() + text.size() / 4);
        const int n = int(text.size());
        for (int i = 0; i < n; ++i) {
            const QChar c = text.at(i);
            const char16_t u = c.unicode();
            if (u == '\r' || u == '\n') {
                // CR LF, a lone CR and a lone LF each give one \par.
                if (u == '\r' && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                out += QStringLiteral("\\par\r\n");
            } else if (u == '\t') {
                out += QStringLiteral("\\tab ");
            } else if (u == '\\' || u == '{' || u == '}') {
                out += QLatin1Char('\\');
                out += c;
            } else if (u >= 0x20 && u < 0x7F) {
                out += c;
            } else if (u < 0x80) {
                // Other control characters and 0x7F go out as one byte: 0x0B gives \'0b.
                out += hexByte(uint8_t(u));
            } else {
                // A surrogate pair is one character and has to reach the encoder whole; a half on
                // its own is passed alone.
                const int units = c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate() ? 2 : 1;
                out += nonAscii(QStringView(text).mid(i, units));
                i += units - 1;
            }
        }
        return out;
    }

    static QString hexByte(uint8_t b) { return QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0')); }

    // In the code page as bytes when it has the character, else as \uN with "?" for readers
    // that do not know \u.
    QString nonAscii(QStringView ch)
    {
        // For example, U+4E2D has the GBK bytes D6 D0 and gives \'d6\'d0.
        const QByteArray bytes = gbk_.encode(ch);
        // The code page has the character when its bytes read back as it (the encoder may put
        // a stand-in without reporting it).
        QStringDecoder back("GBK");
        if (!gbk_.hasError() && !bytes.isEmpty() && QString(back.decode(bytes)) == ch) {
            QString out;
            for (char b : bytes)
                out += hexByte(uint8_t(b));
            return out;
        }
        // A fresh encoder, so that the failed character leaves no error state that would make
        // hasError() reject later ones.
        gbk_ = QStringEncoder("GBK");
        QString out;
        for (QChar u : ch)
            out += QStringLiteral("\\u%1?").arg(int(int16_t(u.unicode())));
        return out;
    }

    double defaultSize_;
    std::vector<QString> fonts_;
    std::vector<int32_t> colors_;
    int color_ = 0;
    int font_ = 0;
    int size_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    QStringEncoder gbk_{"GBK"};
};

// ---- reader ----

// The code page of a font's character set (the Windows charset numbers); 0 for the document's.
int charsetCodepage(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 28591;  // symbol fonts: the bytes as they are
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

QString codecName(int codepage)
{
    switch (codepage) {
    case 936: return QStringLiteral("GBK");
    case 950: return QStringLiteral("Big5");
    case 932: return QStringLiteral("Shift_JIS");
    case 949: return QStringLiteral("windows-949");
    case 437: return QStringLiteral("IBM437");
    case 10000: return QStringLiteral("macintosh");
    case 28591: return QStringLiteral("ISO-8859-1");
    case 65001: return QStringLiteral("UTF-8");
    // 1252 becomes windows-1252; a name that Qt does not know makes decode() fall back to Latin-1.
    default: return QStringLiteral("windows-%1").arg(codepage);
    }
}

// Destinations whose content is no text of the box.
bool isSkippedDestination(QStringView word)
{
    static const char* const kSkipped[] = {
        "stylesheet", "info",     "pict",     "object",    "header",       "headerl",    "headerr",
        "headerf",    "footer",   "footerl",  "footerr",   "footerf",      "footnote",   "listtable",
        "listoverridetable",      "revtbl",   "rsidtbl",   "generator",    "xmlnstbl",   "themedata",
        "colorschememapping",     "latentstyles", "datastore", "fldinst",  "bkmkstart",  "bkmkend",
        "nonshppict", "shppict",  "filetbl",  "pgdsctbl",  "mmathPr",      "userprops",  "template"};
    // The match is exact, upper and lower case included. Groups nested in a skipped one are
    // skipped too, since openGroup() copies the destination.
    for (const char* s : kSkipped)
        if (word == QLatin1String(s))
            return true;
    return false;
}

// Keeps a reference to the string, which has to outlive it, and gives its runs away in finish(),
// so one object serves one read().
class Reader {
public:
    explicit Reader(const QString& s) : s_(s), n_(int(s.size())) {}

    std::optional<RunList> read()
    {
        while (i_ < n_ && (s_.at(i_).isSpace() || s_.at(i_) == QChar(0xFEFF)))
            ++i_;
        // The check also ensures that the loop opens a group first, so top() has a state to return
        // until the last group closes.
        if (!QStringView(s_).mid(i_).startsWith(QLatin1String("{\\rtf")))
            return std::nullopt;
        while (i_ < n_) {
            const QChar c = s_.at(i_);
            if (c == QLatin1Char('{')) {
                if (!openGroup())
                    return std::nullopt;
            } else if (c == QLatin1Char('}')) {
                closeGroup();
                if (stack_.empty())
                    return finish();
            } else if (c == QLatin1Char('\\')) {
                if (!control())
                    return std::nullopt;
            } else {
                ++i_;
                // Raw line ends only lay out the source and add no text; \par and its like make
                // the breaks.
                if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                    literal(c);
            }
        }
        return std::nullopt;  // the document's group was never closed
    }

private:
    enum class Dest { Text, FontTable, ColorTable, Skip };
    // A new group starts with a copy of its parent's state and closing drops it, which is how
    // formats set inside a group end with it.
    struct State {
        Dest dest = Dest::Text;
        CharFormat format;
        int font = -1;  // -1: the default font
        int uc = 1;
    };
    struct Font {
        QString name;
        int codepage = 0;
        // Set once the name is complete; the group's closing brace would otherwise replace it by
        // an empty name.
        bool done = false;
    };
    // The 201st nested group makes the whole read fail.
    static constexpr int kMaxDepth = 200;

    State& top() { return stack_.back(); }

    bool openGroup()
    {
        // Pending bytes belong to the font of the group that is being left; for the first group
        // there are none, so top() is not touched.
        flushBytes();
        ++i_;
        if (int(stack_.size()) >= kMaxDepth)
            return false;
        stack_.push_back(stack_.empty() ? State{} : top());
        skip_ = 0;
        return true;
    }

    void closeGroup()
    {
        // This and endFontName() use the state on top, so both come before the pop.
        flushBytes();
        ++i_;
        if (top().dest == Dest::FontTable)
            endFontName();
        stack_.pop_back();
        skip_ = 0;
    }

    // ---- control words and symbols ----

    bool control()
    {
        // A backslash as the last character has nothing to escape, and the read fails.
        if (i_ + 1 >= n_)
            return false;
        const QChar c = s_.at(i_ + 1);
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return word();
        i_ += 2;
        if (c == QLatin1Char('\'')) {
            const QStringView hex = QStringView(s_).mid(i_, 2);
            // toInt() alone would accept a sign or a blank, as in "+1", so both characters have to
            // be letters or digits.
            bool ok = hex.size() == 2 && hex.front().isLetterOrNumber() && hex.back().isLetterOrNumber();
            const int b = ok ? hex.toInt(&ok, 16) : 0;
            if (!ok)
                return true;  // not a byte: nothing to take
            i_ += 2;
            if (skipped())
                return true;
            byte(uint8_t(b));
            return true;
        }
        // This drops the whole group up to its closing brace, also when its word is known.
        if (c == QLatin1Char('*')) {
            top().dest = Dest::Skip;
            return true;
        }
        if (skipped())
            return true;
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            literal(c);
        else if (c == QLatin1Char('~'))
            literal(QChar(0x00A0));
        else if (c == QLatin1Char('_'))
            literal(QLatin1Char('-'));
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            paragraph();
        return true;
    }

    // One character of a \u's stand-in is passed over (the unicode value was taken).
    bool skipped()
    {
        if (skip_ <= 0 || top().dest != Dest::Text)
            return false;
        --skip_;
        return true;
    }

    // For \fs18 followed by a blank and "a", the name is fs, the value 18, and i_ ends on the "a":
    // one blank belongs to the word, further ones are text.
    bool word()
    {
        int p = i_ + 1;
        const int start = p;
        while (p < n_ && p - start < 32 && s_.at(p).isLetter() && s_.at(p).unicode() < 0x80)
            ++p;
        const QStringView name = QStringView(s_).mid(start, p - start);
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (p < n_ && s_.at(p) == QLatin1Char('-')) {
            negative = true;
            ++p;
        }
        int digits = 0;
        while (p < n_ && s_.at(p).isDigit() && s_.at(p).unicode() < 0x80) {
            // Digits after the tenth are passed over but not counted in, so param cannot overflow
            // before it is clamped to int.
            if (digits++ < 10)
                param = param * 10 + (s_.at(p).unicode() - '0');
            hasParam = true;
            ++p;
        }
        if (negative)
            param = -param;
        if (p < n_ && s_.at(p) == QLatin1Char(' '))
            ++p;
        i_ = p;
        const int value = int(param < -2147483647LL ? -2147483647LL : (param > 2147483647LL ? 2147483647LL : param));
        return controlWord(name, hasParam, value);
    }

    bool controlWord(QStringView w, bool hasParam, int v)
    {
        // Comes before the check for skipped groups: raw data may contain braces and backslashes,
        // which would upset the group count.
        if (w == QLatin1String("bin")) {
            flushBytes();
            if (!hasParam || v < 0 || v > n_ - i_)
                return false;
            i_ += v;
            return true;
        }
        State& st = top();
        if (st.dest == Dest::Skip)
            return true;
        if (w == QLatin1String("ansicpg")) {
            ansiCodepage_ = v;
            return true;
        }
        if (w == QLatin1String("deff")) {
            defaultFont_ = v;
            return true;
        }
        if (w == QLatin1String("fonttbl")) {
            st.dest = Dest::FontTable;
            return true;
        }
        if (w == QLatin1String("colortbl")) {
            st.dest = Dest::ColorTable;
            return true;
        }
        if (isSkippedDestination(w)) {
            st.dest = Dest::Skip;
            return true;
        }
        switch (st.dest) {
        case Dest::FontTable: fontTableWord(w, v); break;
        case Dest::ColorTable: colorTableWord(w, v); break;
        case Dest::Text:
            if (skipped())
                break;
            textWord(w, hasParam, v);
            break;
        case Dest::Skip: break;
        }
        return true;
    }

    void fontTableWord(QStringView w, int v)
    {
        if (w == QLatin1String("f")) {
            // Finishes the previous font while top().font still holds its number.
            endFontName();
            top().font = v;
            fonts_[v] = Font{};
        } else if (w == QLatin1String("fcharset") && fonts_.count(top().font)) {
            fonts_[top().font].codepage = charsetCodepage(v);
        }
    }

    void colorTableWord(QStringView w, int v)
    {
        const int c = v < 0 ? 0 : (v > 255 ? 255 : v);
        int* component = w == QLatin1String("red")     ? &red_
                         : w == QLatin1String("green") ? &green_
                         : w == QLatin1String("blue")  ? &blue_
                                                       : nullptr;
        if (component) {
            *component = c;
            colorSet_ = true;
        }
    }

    void textWord(QStringView w, bool hasParam, int v)
    {
        State& st = top();
        CharFormat& f = st.format;
        static const std::pair<const char*, char16_t> kCharacters[] = {
            {"tab", u'\t'},       {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018},
            {"rquote", 0x2019},   {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022},
            {"emspace", u' '},    {"enspace", u' '},     {"qmspace", u' '}};
        for (const auto& [name, ch] : kCharacters)
            if (w == QLatin1String(name)) {
                literal(QChar(ch));
                return;
            }
        if (w == QLatin1String("par") || w == QLatin1String("line")) {
            paragraph();
        } else if (w == QLatin1String("u") && hasParam) {
            // Negative values wrap: -10179 + 65536 = 55357 = 0xD83D. skip_ is set after literal(),
            // which would otherwise swallow this very character.
            literal(QChar(char16_t(v < 0 ? v + 65536 : v)));
            skip_ = st.uc;
        } else if (w == QLatin1String("uc")) {
            st.uc = v < 0 ? 0 : (v > 10 ? 10 : v);
        } else if (w == QLatin1String("cf")) {
            flushBytes();
            f.color = v >= 0 && v < int(colors_.size()) ? colors_[size_t(v)] : 0;
        } else if (w == QLatin1String("f")) {
            // Bytes collected so far were written in the old font and need its code page.
            flushBytes();
            st.font = v;
        } else if (w == QLatin1String("fs")) {
            flushBytes();
            // Size 0 stands for no size given; the cap matches the writer's, so 3276 gives 1638
            // points.
            f.size = hasParam && v > 0 ? (v > 3276 ? 3276 : v) / 2.0 : 0.0;
        } else if (w == QLatin1String("b") || w == QLatin1String("i")) {
            flushBytes();
            (w == QLatin1String("b") ? f.bold : f.italic) = !hasParam || v != 0;
        } else if (w == QLatin1String("plain")) {
            flushBytes();
            f = CharFormat{};
            st.font = -1;
        }
    }

    // ---- text ----

    void literal(QChar c)
    {
        State& st = top();
        if (st.dest == Dest::Text) {
            if (skipped())
                return;
            // Flushing first keeps bytes ahead of the character that follows them.
            flushBytes();
            text(QString(c));
        } else if (st.dest == Dest::FontTable) {
            fontChar(c);
        } else if (st.dest == Dest::ColorTable && c == QLatin1Char(';')) {
            // The leading ";" of a table adds 0 as entry 0, so \cf1 finds the first real colour.
            // Red 0, green 128, blue 0 gives 128 << 8 = 0x008000.
            colors_.push_back(colorSet_ ? (red_ | (green_ << 8) | (blue_ << 16)) : 0);
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
        }
    }

    // Bytes only gather here, because a character may need two: in GBK \'d6 is half a character
    // and \'d6\'d0 a whole one.
    void byte(uint8_t b)
    {
        if (top().dest == Dest::Text || top().dest == Dest::FontTable) {
            bytes_.append(char(b));
            bytesDest_ = top().dest;
        }
    }

    void paragraph()
    {
        if (top().dest != Dest::Text)
            return;
        flushBytes();
        text(kCrLf);
        // Set after text(), which clears it.
        lastWasPar_ = true;
    }

    int fontCodepage(int font) const
    {
        // A font that is not in the table, or whose character set has no code page here, uses the
        // document's.
        auto it = fonts_.find(font < 0 ? defaultFont_ : font);
        const int cp = it == fonts_.end() ? 0 : it->second.codepage;
        return cp != 0 ? cp : ansiCodepage_;
    }

    QString decode(const QByteArray& bytes, int codepage)
    {
        auto it = decoders_.find(codepage);
        if (it == decoders_.end()) {
            auto d = std::make_unique<QStringDecoder>(codecName(codepage).toLatin1().constData());
            if (!d->isValid())
                d = std::make_unique<QStringDecoder>(QStringDecoder::Latin1);
            it = decoders_.emplace(codepage, std::move(d)).first;
        }
        QString out = it->second->decode(bytes);
        // A byte cut off its pair stays in the decoder: start the next stretch clean.
        it->second->resetState();
        return out;
    }

    // Has to run before the top state or its font changes, as that font picks the code page.
    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        const QByteArray bytes = std::move(bytes_);
        bytes_.clear();
        const QString decoded = decode(bytes, fontCodepage(top().font));
        if (bytesDest_ == Dest::FontTable)
            fontName_ += decoded;
        else
            text(decoded);
    }

    // A line break is CR LF, also where the bytes or \u gave a lone CR or LF.
    static QString crLf(const QString& t)
    {
        if (!t.contains(QLatin1Char('\r')) && !t.contains(QLatin1Char('\n')))
            return t;
        QString out;
        for (int i = 0; i < int(t.size()); ++i) {
            const QChar c = t.at(i);
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
                out += c;
                continue;
            }
            if (c == QLatin1Char('\r') && i + 1 < int(t.size()) && t.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += kCrLf;
        }
        return out;
    }

    void text(const QString& raw)
    {
        const QString t = crLf(raw);
        lastWasPar_ = false;
        CharFormat f = top().format;
        // The name is looked up when text arrives, so the font table has to come earlier in the
        // document.
        auto font = fonts_.find(top().font < 0 ? defaultFont_ : top().font);
        if (font != fonts_.end())
            f.font = font->second.name;
        if (!runs_.empty() && runs_.back().format == f)
            runs_.back().text += t;
        else
            runs_.push_back(Run{t, f});
    }

    void fontChar(QChar c)
    {
        flushBytes();
        if (c == QLatin1Char(';'))
            endFontName();
        else
            fontName_ += c;
    }

    void endFontName()
    {
        flushBytes();
        auto it = fonts_.find(top().font);
        if (it != fonts_.end() && !it->second.done) {
            it->second.name = fontName_.trimmed();
            it->second.done = true;
        }
        fontName_.clear();
    }

    RunList finish()
    {
        // The last paragraph mark ends the document; it is no line of its own.
        if (lastWasPar_ && !runs_.empty()) {
            // lastWasPar_ means that the last run ends with CR LF; a run that was nothing else is
            // removed.
            QString& t = runs_.back().text;
            t.chop(2);
            if (t.isEmpty())
                runs_.pop_back();
        }
        return std::move(runs_);
    }

    const QString& s_;
    const int n_;
    int i_ = 0;
    std::vector<State> stack_;
    std::map<int, Font> fonts_;
    std::vector<int32_t> colors_;
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    int ansiCodepage_ = 936;
    int defaultFont_ = 0;
    int skip_ = 0;
    QByteArray bytes_;
    Dest bytesDest_ = Dest::Text;
    QString fontName_;
    bool lastWasPar_ = false;
    RunList runs_;
};

}  // namespace

QString write_Rtf(const RunList& runs, const QString& defaultFont, double defaultSize)
{
    return Writer(defaultFont, defaultSize).write(runs);
}

std::optional<RunList> read_Rtf(const QString& rtf)
{
    return Reader(rtf).read();
}

// The breaks in the runs stay as they are, CR LF for runs from read_Rtf().
QString plain_Text(const RunList& runs)
{
    QString out;
    for (const Run& r : runs)
        out += r.text;
    return out;
}

}  // namespace kova::richtext
