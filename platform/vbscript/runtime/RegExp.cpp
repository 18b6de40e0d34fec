// The RegExp class with its Matches, Match and SubMatches objects. Patterns use the language's own
// syntax (that of JScript 5.5); they are translated onto PCRE so that every construct keeps its
// meaning: "." stops at "\n" only, "^" and "$" follow Multiline with "\n" and "\r" as line ends, "$"
// without Multiline matches at the very end only, identity escapes such as "\a" or "\e" stand for
// the letter itself, "\uXXXX", "\v", octal escapes, "[]" and "[^]" mean what they mean there, and
// PCRE-only forms ("(?i)", possessive quantifiers, named groups) are refused with error 5017.
#include "platform/vbscript/runtime/Common.h"

#include "platform/automation/Dispatch.h"

#include <QRegularExpression>

#include <vector>

namespace kova::vbs {

namespace {

// ---- pattern translation --------------------------------------------------------------------

bool isAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isOctal(char16_t c) { return c >= '0' && c <= '7'; }

// Gives -1 for anything that is not a hex digit, which makes hexEscape give up.
int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The braces end the number, so digits that follow in the pattern cannot run into it: 0x41 becomes
// \x{41}.
QString codePoint(uint32_t u) { return QStringLiteral("\\x{%1}").arg(u, 0, 16); }

// Rewrites one pattern in a single pass. Every helper reads at i_, appends to the output and
// leaves i_ behind what it consumed; false means the pattern is refused, and the output is then
// incomplete. Groups are counted beforehand, because whether "\2" is a back reference or an octal
// escape depends on all groups, also those further right.
class Translator {
public:
    Translator(const QString& src, bool multiline) : s_(src), multiline_(multiline) { countGroups(); }

    bool run(QString& out)
    {
        out.reserve(s_.size() * 2);
        i_ = 0;
        while (i_ < s_.size()) {
            const char16_t c = s_[i_].unicode();
            switch (c) {
            case '\\':
                if (!escape(out, false))
                    return false;
                break;
            case '[':
                if (!charClass(out))
                    return false;
                break;
            case '(':
                if (i_ + 1 < s_.size() && s_[i_ + 1] == u'?') {
                    if (i_ + 2 >= s_.size())
                        return false;
                    const char16_t k = s_[i_ + 2].unicode();
                    // Non-capturing groups and the two lookaheads are the only "(?" forms let
                    // through. Taking all three characters at once keeps the "?" from being read
                    // as a quantifier.
                    if (k != ':' && k != '=' && k != '!')
                        return false;
                    out += QStringLiteral("(?") + QChar(k);
                    i_ += 3;
                } else {
                    out += u'(';
                    ++i_;
                }
                break;
            case '.': out += QStringLiteral("[^\\n]"); ++i_; break;
            // The double negative reads "not preceded by a character other than a line end", which
            // holds at the very start as well as after "\n" or "\r". The "$" below mirrors it with
            // a lookahead. Without Multiline "\z" is used, since PCRE's own "$" also matches
            // before a final "\n".
            case '^': out += multiline_ ? QStringLiteral("(?<![^\\n\\r])") : QStringLiteral("\\A"); ++i_; break;
            case '$': out += multiline_ ? QStringLiteral("(?![^\\n\\r])") : QStringLiteral("\\z"); ++i_; break;
            case '*':
            case '+':
            case '?':
                out += QChar(c);
                ++i_;
                if (!afterQuantifier(out))
                    return false;
                break;
            case '{': {
                // "{2,3}" has length 5 and is copied whole. "{x}" or "{,3}" has length 0, and its
                // brace is escaped so that PCRE takes it as text.
                const qsizetype len = quantifierLength(i_);
                if (len > 0) {
                    out += s_.mid(i_, len);
                    i_ += len;
                    if (!afterQuantifier(out))
                        return false;
                } else {
                    out += QStringLiteral("\\{");
                    ++i_;
                }
                break;
            }
            case '}': out += QStringLiteral("\\}"); ++i_; break;
            case ']': out += QStringLiteral("\\]"); ++i_; break;
            case 0: out += QStringLiteral("\\x{0}"); ++i_; break;
            default: out += QChar(c); ++i_; break;
            }
        }
        return true;
    }

private:
    // Counts the capturing groups of the whole pattern. Escaped characters, parentheses inside a
    // class and "(?" forms do not count, so "(a)(?:b)[(]\(" has one group. The way a class opens
    // and closes here must agree with charClass, or back references would be told apart wrongly.
    void countGroups()
    {
        bool inClass = false;
        for (qsizetype k = 0; k < s_.size(); ++k) {
            const QChar c = s_[k];
            if (c == u'\\') {
                ++k;
            } else if (inClass) {
                if (c == u']')
                    inClass = false;
            } else if (c == u'[') {
                inClass = true;
                if (k + 1 < s_.size() && s_[k + 1] == u'^')
                    ++k;
                if (k + 1 < s_.size() && s_[k + 1] == u']')
                    ++k;  // "[]" / "[^]": the bracket closes at once
                else
                    continue;
                // Reached for the empty classes only: k already stands on their closing bracket,
                // so a "(" right after it counts again.
                inClass = false;
            } else if (c == u'(' && !(k + 1 < s_.size() && s_[k + 1] == u'?')) {
                ++groups_;
            }
        }
    }

    // Length of a {n}, {n,} or {n,m} quantifier at p, 0 when the brace is a literal.
    qsizetype quantifierLength(qsizetype p) const
    {
        // At least one digit must follow the brace, and nothing but digits, one comma and the
        // closing brace may appear. The text is only measured; i_ does not move.
        qsizetype k = p + 1;
        const qsizetype digits0 = k;
        while (k < s_.size() && isDigit(s_[k].unicode()))
            ++k;
        if (k == digits0)
            return 0;
        if (k < s_.size() && s_[k] == u',') {
            ++k;
            while (k < s_.size() && isDigit(s_[k].unicode()))
                ++k;
        }
        if (k < s_.size() && s_[k] == u'}')
            return k - p + 1;
        return 0;
    }

    // A lazy marker may follow a quantifier; another quantifier may not.
    bool afterQuantifier(QString& out)
    {
        if (i_ < s_.size() && s_[i_] == u'?') {
            out += u'?';
            ++i_;
        }
        if (i_ >= s_.size())
            return true;
        const char16_t n = s_[i_].unicode();
        // PCRE would read "a++" as a possessive quantifier and accept "a{2}{3}" too, so both are
        // refused here before it sees them. A literal brace after a quantifier, as in "a+{", is
        // fine.
        if (n == '*' || n == '+' || n == '?')
            return false;
        if (n == '{' && quantifierLength(i_) > 0)
            return false;
        return true;
    }

    // An octal escape of up to three digits (value at most 0377) starting at i_.
    void octal(QString& out)
    {
        // Callers come here with an octal digit at i_, so at least one is taken. "\101" gives 65,
        // the letter A. In "\400" the third digit would make 256, so the escape ends at 040 and
        // the last 0 stays in the pattern as text.
        uint32_t v = 0;
        int taken = 0;
        while (i_ < s_.size() && taken < 3 && isOctal(s_[i_].unicode())) {
            const uint32_t next = v * 8 + uint32_t(s_[i_].unicode() - '0');
            if (next > 0377)
                break;
            v = next;
            ++i_;
            ++taken;
        }
        out += codePoint(v);
    }

    // Here i_ stands on the letter x or u. On failure neither i_ nor the output has changed, so
    // the caller can write the letter itself: "\x4G" comes out as the text "x4G".
    bool hexEscape(QString& out, int digits)
    {
        if (i_ + 1 + digits > s_.size())
            return false;
        uint32_t v = 0;
        for (int k = 0; k < digits; ++k) {
            const int h = hexValue(s_[i_ + 1 + k].unicode());
            if (h < 0)
                return false;
            v = v * 16 + uint32_t(h);
        }
        out += codePoint(v);
        i_ += 1 + digits;
        return true;
    }

    // The escape at s_[i_] == '\\'. inClass: inside [...], where \b is a backspace and digits are
    // octal.
    bool escape(QString& out, bool inClass)
    {
        if (i_ + 1 >= s_.size())
            return false;  // a pattern may not end in a lone backslash
        ++i_;
        const char16_t c = s_[i_].unicode();
        switch (c) {
        // These are passed on unchanged; nearly everything after them is rewritten, because PCRE
        // gives it another meaning or none.
        case 'd': case 'D': case 'w': case 'W': case 's': case 'S':
        case 'n': case 'r': case 't': case 'f':
            out += QString(QChar(u'\\')) + QChar(c);
            ++i_;
            return true;
        case 'b':
        case 'B':
            // PCRE refuses "\B" inside a class, so there it becomes the plain letter. Outside a
            // class both stay word boundary tests.
            if (inClass)
                out += c == 'b' ? QStringLiteral("\\x{8}") : QStringLiteral("B");
            else
                out += QString(QChar(u'\\')) + QChar(c);
            ++i_;
            return true;
        // In PCRE "\v" stands for every vertical white space character; here it is the vertical
        // tab alone.
        case 'v': out += QStringLiteral("\\x{b}"); ++i_; return true;
        case 'c':
            if (i_ + 1 < s_.size() && isAsciiLetter(s_[i_ + 1].unicode())) {
                // The low five bits of the letter give the control character, in either case: J is
                // 0x4A and j is 0x6A, and both give 10, a line feed.
                out += codePoint(s_[i_ + 1].unicode() & 31u);
                i_ += 2;
            } else {
                out += QStringLiteral("\\\\c");  // a backslash and the letter c
                ++i_;
            }
            return true;
        case 'x':
            if (!hexEscape(out, 2)) {
                out += u'x';
                ++i_;
            }
            return true;
        case 'u':
            if (!hexEscape(out, 4)) {
                out += u'u';
                ++i_;
            }
            return true;
        default: break;
        }
        if (isDigit(c)) {
            // Inside a class there are no back references, and "\0" is never one. 8 and 9 are not
            // octal digits and stand for themselves.
            if (c == '0' || inClass) {
                if (c >= '8') {
                    out += QChar(c);
                    ++i_;
                } else {
                    octal(out);
                }
                return true;
            }
            // The longest run of digits that names a group is a back reference.
            qsizetype best = i_;
            int ref = 0;
            // With one group, "\12" stops at 12 > 1 and keeps reference 1, leaving the 2 as text;
            // with twelve groups it is reference 12. The break as soon as v passes groups_ also
            // keeps a long run of digits from overflowing.
            for (qsizetype e = i_, v = 0; e < s_.size() && isDigit(s_[e].unicode()); ++e) {
                v = v * 10 + (s_[e].unicode() - '0');
                if (v > groups_)
                    break;
                best = e + 1;
                ref = int(v);
            }
            if (ref >= 1) {
                // The braces separate the number from a digit that follows as text, so "\12" with
                // one group becomes "(?:\g{1})" and then "2".
                out += QStringLiteral("(?:\\g{%1})").arg(ref);
                i_ = best;
                return true;
            }
            // No group has this number, so the digits are read as octal after all: "\12" in a
            // pattern without groups is a line feed.
            if (c >= '8') {
                out += QChar(c);
                ++i_;
            } else {
                octal(out);
            }
            return true;
        }
        // Letters with a meaning were handled above. The backslash has to go from the others,
        // since PCRE has its own use for many of them, such as "\A" or "\K". Other characters keep
        // it, so "\." stays a literal dot.
        if (isAsciiLetter(c)) {
            out += QChar(c);  // identity escape: the letter itself
        } else if (c == 0) {
            out += QStringLiteral("\\x{0}");
        } else {
            out += QString(QChar(u'\\')) + QChar(c);
        }
        ++i_;
        return true;
    }

    // Translates the class that opens at i_ and leaves i_ behind its closing bracket.
    bool charClass(QString& out)
    {
        qsizetype k = i_ + 1;
        bool negated = false;
        if (k < s_.size() && s_[k] == u'^') {
            negated = true;
            ++k;
        }
        // PCRE would take a "]" in first place as a member of the class. Here it closes it: "[]"
        // becomes "(?!)", which can never match, and "[^]" becomes a class that matches any
        // character, line ends included.
        if (k < s_.size() && s_[k] == u']') {
            out += negated ? QStringLiteral("[\\s\\S]") : QStringLiteral("(?!)");
            i_ = k + 1;
            return true;
        }
        out += negated ? QStringLiteral("[^") : QStringLiteral("[");
        i_ = k;
        while (i_ < s_.size()) {
            const char16_t c = s_[i_].unicode();
            if (c == ']') {
                out += u']';
                ++i_;
                return true;
            }
            if (c == '\\') {
                if (!escape(out, true))
                    return false;
                // escape has already moved i_ past the sequence, so the step at the foot of the
                // loop must be skipped.
                continue;
            }
            // An unescaped "[" could start a POSIX class such as "[:alpha:]" in PCRE; escaped, it
            // is an ordinary member.
            if (c == '[')
                out += QStringLiteral("\\[");
            else if (c == 0)
                out += QStringLiteral("\\x{0}");
            else
                out += QChar(c);
            ++i_;
        }
        return false;  // unterminated class
    }

    // Only a reference: the pattern string must outlive the translator.
    const QString& s_;
    bool multiline_;
    qsizetype i_ = 0;
    // Capturing groups in the whole pattern, set by the constructor; the highest number a back
    // reference can have.
    int groups_ = 0;
};

// ---- the objects ----------------------------------------------------------------------------

struct MemberName {
    const char* name;
    int32_t id;
};

// Names are compared without regard to case, as the language does. An unknown name gives
// DISPID_UNKNOWN and raises nothing here.
int32_t lookup(std::span<const MemberName> members, const QString& name)
{
    for (const MemberName& m : members)
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return m.id;
    return DISPID_UNKNOWN;
}

std::vector<QString> names(std::span<const MemberName> members)
{
    std::vector<QString> r;
    for (const MemberName& m : members)
        r.push_back(QString::fromLatin1(m.name));
    return r;
}

// The number must match exactly, since callers index args right after this check.
void wantArgs(std::span<Variant> args, size_t n)
{
    if (args.size() != n)
        rt::raise(vberr::WrongArgCount);
}

// Owns a copy of the items, so a For Each loop keeps running even if the collection itself is
// released meanwhile.
class ListEnumerator : public Enumerator {
public:
    explicit ListEnumerator(std::vector<Variant> items) : items_(std::move(items)) {}
    bool next(Variant& out) override
    {
        if (pos_ >= items_.size())
            return false;
        out = items_[pos_++];
        return true;
    }

private:
    std::vector<Variant> items_;
    size_t pos_ = 0;
};

// A read-only collection: Count, Item(i) (the default member), For Each.
class ListObject : public Dispatch {
public:
    ListObject(QString typeName, std::vector<Variant> items) : typeName_(std::move(typeName)), items_(std::move(items)) {}

    int32_t memberId(const QString& name) override { return lookup(kMembers, name); }
    QString typeName() const override { return typeName_; }
    std::vector<QString> memberNames() const override { return names(kMembers); }
    std::unique_ptr<Enumerator> newEnum() override { return std::make_unique<ListEnumerator>(items_); }

    Variant invoke(int32_t id, int flags, std::span<Variant> args) override
    {
        // Nothing here can be assigned, so both kinds of put are refused before the member is
        // looked at.
        if (flags & (InvokePropertyPut | InvokePropertyPutRef))
            rt::raise(vberr::NoSuchMember);
        switch (id) {
        case DISPID_VALUE: {
            wantArgs(args, 1);
            const int32_t i = rt::toLng(args[0].deref());
            // Indexes run from 0 to Count - 1. The sign is tested first, because the cast would
            // turn a negative index into a huge one.
            if (i < 0 || size_t(i) >= items_.size())
                rt::raise(vberr::InvalidCall);
            return items_[size_t(i)];
        }
        case 1: wantArgs(args, 0); return Variant(int32_t(items_.size()));
        default: rt::raise(vberr::NoSuchMember);
        }
    }

private:
    static constexpr MemberName kMembers[] = {{"Item", DISPID_VALUE}, {"Count", 1}};
    QString typeName_;
    std::vector<Variant> items_;
};

// One match as findAll reports it, for MatchObject and replace. Positions count UTF-16 units from
// 0 at the start of the whole subject, not from the previous match.
struct Found {
    qsizetype start = 0;
    qsizetype length = 0;
    std::vector<Variant> groups;  // Empty for a group that took no part in the match
};

// Copies its text and groups out of the subject, so a Match stays usable after the subject, the
// collection or the RegExp is gone.
class MatchObject : public Dispatch {
public:
    MatchObject(const QString& subject, const Found& f)
        : value_(subject.mid(f.start, f.length)), start_(f.start), length_(f.length), groups_(f.groups)
    {
    }

    int32_t memberId(const QString& name) override { return lookup(kMembers, name); }
    QString typeName() const override { return QStringLiteral("IMatch2"); }
    std::vector<QString> memberNames() const override { return names(kMembers); }

    Variant invoke(int32_t id, int flags, std::span<Variant> args) override
    {
        if (flags & (InvokePropertyPut | InvokePropertyPutRef))
            rt::raise(vberr::NoSuchMember);
        switch (id) {
        case DISPID_VALUE: wantArgs(args, 0); return Variant(value_);
        case 1: wantArgs(args, 0); return Variant(int32_t(start_));
        case 2: wantArgs(args, 0); return Variant(int32_t(length_));
        case 3: {
            // The collection is built at first use and kept, so repeated reads give the same
            // object.
            if (!subMatches_)
                subMatches_ = std::make_shared<ListObject>(QStringLiteral("ISubMatches"), groups_);
            if (args.empty())
                return Variant(subMatches_);
            // With arguments, SubMatches(0) goes straight to the collection's Item, which checks
            // their number and range.
            return subMatches_->invoke(DISPID_VALUE, flags, args);
        }
        default: rt::raise(vberr::NoSuchMember);
        }
    }

private:
    static constexpr MemberName kMembers[] = {
        {"Value", DISPID_VALUE}, {"FirstIndex", 1}, {"Length", 2}, {"SubMatches", 3}};
    QString value_;
    qsizetype start_;
    qsizetype length_;
    std::vector<Variant> groups_;
    DispatchPtr subMatches_;
};

// The ids start at 1 and so stay clear of DISPID_VALUE, which is 0: this object has no default
// member.
enum RegExpMember : int32_t { kPattern = 1, kIgnoreCase, kGlobal, kMultiline, kTest, kExecute, kReplace };

// Setting a property only stores it and marks the compiled pattern as stale. Translation waits
// until Test, Execute or Replace needs it, so a faulty pattern raises its error there and not at
// the assignment.
class RegExpObject : public Dispatch {
public:
    int32_t memberId(const QString& name) override { return lookup(kMembers, name); }
    QString typeName() const override { return QStringLiteral("IRegExp2"); }
    std::vector<QString> memberNames() const override { return names(kMembers); }

    Variant invoke(int32_t id, int flags, std::span<Variant> args) override
    {
        const bool put = flags & (InvokePropertyPut | InvokePropertyPutRef);
        // Serves reading and writing of the three Boolean properties. Writing the value a property
        // already has keeps the compiled pattern.
        auto flag = [&](bool& field) -> Variant {
            if (put) {
                wantArgs(args, 1);
                const bool v = rt::toBoolean(args[0].deref());
                if (v != field) {
                    field = v;
                    dirty_ = true;
                }
                return {};
            }
            wantArgs(args, 0);
            return Variant(field);
        };
        switch (id) {
        case kPattern:
            if (put) {
                wantArgs(args, 1);
                pattern_ = rt::toStr(args[0].deref());
                dirty_ = true;
                return {};
            }
            wantArgs(args, 0);
            return Variant(pattern_);
        case kIgnoreCase: return flag(ignoreCase_);
        case kGlobal: return flag(global_);
        case kMultiline: return flag(multiline_);
        case kTest:
            if (put)
                rt::raise(vberr::NoSuchMember);
            wantArgs(args, 1);
            // One match from the start answers the question, so Global plays no part and no list
            // is built.
            return Variant(compiled().match(textArg(args[0])).hasMatch());
        case kExecute: {
            if (put)
                rt::raise(vberr::NoSuchMember);
            wantArgs(args, 1);
            const QString subject = textArg(args[0]);
            std::vector<Variant> matches;
            // All matches are found before the collection is made. No match gives an empty
            // collection with Count 0, not an error; without Global there is at most one item.
            for (const Found& f : findAll(subject))
                matches.emplace_back(DispatchPtr(std::make_shared<MatchObject>(subject, f)));
            return Variant(DispatchPtr(std::make_shared<ListObject>(QStringLiteral("IMatchCollection2"), std::move(matches))));
        }
        case kReplace:
            if (put)
                rt::raise(vberr::NoSuchMember);
            wantArgs(args, 2);
            return Variant(replace(textArg(args[0]), args[1].deref()));
        default: rt::raise(vberr::NoSuchMember);
        }
    }

private:
    // A text argument of a method: Null is no text for the object (a type mismatch, where the
    // library functions answer Null or 94).
    static QString textArg(const Variant& v)
    {
        if (v.deref().isNull())
            rt::raise(vberr::TypeMismatch);
        return rt::toStr(v.deref());
    }

    // Gives the expression for the current properties, translating again only after a change. The
    // outcome is kept in valid_ as well, so a bad pattern raises at each use without being
    // translated each time. The reference points at re_, which a later recompilation replaces.
    const QRegularExpression& compiled()
    {
        if (dirty_) {
            QString translated;
            valid_ = Translator(pattern_, multiline_).run(translated);
            if (valid_) {
                // Only IgnoreCase becomes an option; Multiline is already written into the
                // translated text. The translator does not check everything, so a missing ")" for
                // example shows up in isValid.
                re_ = QRegularExpression(translated, ignoreCase_ ? QRegularExpression::CaseInsensitiveOption
                                                                 : QRegularExpression::NoPatternOption);
                valid_ = re_.isValid();
            }
            dirty_ = false;
        }
        if (!valid_)
            rt::raise(vberr::RegExpSyntax);
        return re_;
    }

    std::vector<Found> findAll(const QString& subject)
    {
        const QRegularExpression& re = compiled();
        std::vector<Found> found;
        qsizetype pos = 0;
        // The first match checks that the subject is valid UTF-16 (else it finds nothing); the
        // later ones skip the check, which walked the whole subject again at every match.
        auto check = QRegularExpression::NoMatchOption;
        // The end of the subject is a valid position too, since an empty match can lie there: "a*"
        // with Global on "b" matches at 0 and at 1.
        while (pos <= subject.size()) {
            const QRegularExpressionMatch m = re.match(subject, pos, QRegularExpression::NormalMatch, check);
            check = QRegularExpression::DontCheckSubjectStringMatchOption;
            if (!m.hasMatch())
                break;
            Found f;
            f.start = m.capturedStart(0);
            f.length = m.capturedLength(0);
            // Each match lists all groups of the pattern, with group g at index g - 1. A start
            // below 0 marks a group that took no part; it becomes Empty, while a group that
            // matched no text becomes "".
            for (int g = 1; g <= re.captureCount(); ++g) {
                if (m.capturedStart(g) < 0)
                    f.groups.emplace_back();
                else
                    f.groups.emplace_back(m.captured(g));
            }
            found.push_back(std::move(f));
            if (!global_)
                break;
            const qsizetype end = m.capturedEnd(0);
            if (m.capturedLength(0) > 0) {
                pos = end;
            } else {
                // An empty match moves one character on (two for a surrogate pair).
                pos = end + 1;
                // Stepping one unit here would start the next search in the middle of a character,
                // and that search no longer checks the subject for valid UTF-16.
                if (end < subject.size() && subject[end].isHighSurrogate() && end + 1 < subject.size()
                    && subject[end + 1].isLowSurrogate())
                    ++pos;
            }
        }
        return found;
    }

    // The replacement text of one match: $1..$99, $&, $`, $' and $$.
    static void expand(QString& out, const QString& with, const QString& subject, const Found& f)
    {
        const int groups = int(f.groups.size());
        // Appends group n, counted from 1; callers check the range first. A group that took no
        // part is Empty, not a string, and adds nothing.
        auto group = [&](int n) {
            const Variant& g = f.groups[size_t(n - 1)];
            if (g.isString())
                out += g.stringValue();
        };
        for (qsizetype k = 0; k < with.size(); ++k) {
            const QChar ch = with[k];
            // A "$" at the very end has nothing to introduce and is copied like other text.
            if (ch != u'$' || k + 1 >= with.size()) {
                out += ch;
                continue;
            }
            const char16_t nx = with[k + 1].unicode();
            if (nx == '$') {
                out += u'$';
                ++k;
            } else if (nx == '&') {
                out += QStringView(subject).mid(f.start, f.length);
                ++k;
            } else if (nx == '`') {
                out += QStringView(subject).left(f.start);
                ++k;
            } else if (nx == '\'') {
                out += QStringView(subject).mid(f.start + f.length);
                ++k;
            } else if (isDigit(nx)) {
                const int d1 = nx - '0';
                // Two digits are tried first and count only if such a group exists. With one group
                // "$12" is group 1 followed by "2", with twelve it is group 12, and "$01" is group
                // 1.
                if (k + 2 < with.size() && isDigit(with[k + 2].unicode())) {
                    const int nn = d1 * 10 + (with[k + 2].unicode() - '0');
                    if (nn >= 1 && nn <= groups) {
                        group(nn);
                        k += 2;
                        continue;
                    }
                }
                if (d1 >= 1 && d1 <= groups) {
                    group(d1);
                    ++k;
                } else {
                    // Only the "$" is written; the digit follows in the next round, so "$0" or a
                    // number beyond the groups appears unchanged.
                    out += ch;
                }
            } else {
                out += ch;
            }
        }
    }

    QString replace(const QString& subject, const Variant& with)
    {
        // A function reference (GetRef) computes each replacement from the match, the groups,
        // the position and the whole text.
        // A Boolean comes as the text of its number ("-1"), as the object's text parameter takes it.
        const DispatchPtr fn = with.isObject() ? with.objRef() : DispatchPtr();
        const bool flag = with.type() == Variant::Type::Boolean;
        // The text is converted once, before the search, so a Null replacement raises even when
        // nothing matches.
        const QString text = fn ? QString() : flag ? QString::number(with.boolValue() ? -1 : 0) : textArg(with);
        QString out;
        qsizetype last = 0;
        // The list is complete before the first callback runs, so a function that changes this
        // object's pattern or flags does not disturb the replacement under way.
        for (const Found& f : findAll(subject)) {
            out += QStringView(subject).mid(last, f.start - last);
            if (fn) {
                // The callback gets the match, every group, the position and the subject: four
                // arguments for a pattern with one group. The list is built anew for each match,
                // so nothing the function does to its arguments reaches the next call.
                std::vector<Variant> args;
                args.emplace_back(subject.mid(f.start, f.length));
                for (const Variant& g : f.groups)
                    args.push_back(g);
                args.emplace_back(int32_t(f.start));
                args.emplace_back(subject);
                out += rt::toStr(fn->invoke(DISPID_VALUE, InvokeMethod, args));
            } else {
                expand(out, text, subject, f);
            }
            // After an empty match last stays at its start, and the character there is copied as
            // part of the next gap. Replacing "x*" by "-" with Global turns "ab" into "-a-b-".
            last = f.start + f.length;
        }
        // The rest after the last match, or the whole subject when there was none.
        out += QStringView(subject).mid(last);
        return out;
    }

    static constexpr MemberName kMembers[] = {
        {"Pattern", kPattern}, {"IgnoreCase", kIgnoreCase}, {"Global", kGlobal}, {"Multiline", kMultiline},
        {"Test", kTest},       {"Execute", kExecute},       {"Replace", kReplace}};

    QString pattern_;
    bool ignoreCase_ = false;
    bool global_ = false;
    bool multiline_ = false;
    // Starts true so that the first use compiles even if no property was ever set.
    bool dirty_ = true;
    // Means something only while dirty_ is false.
    bool valid_ = false;
    QRegularExpression re_;
};

}  // namespace

// A new object has an empty pattern and all three flags off.
DispatchPtr newRegExp() { return std::make_shared<RegExpObject>(); }

}  // namespace kova::vbs
