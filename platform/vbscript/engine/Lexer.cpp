#include "Lexer.h"

#include "Errors.h"

#include "platform/automation/Convert.h"

#include <QHash>

#include <charconv>
#include <cmath>

namespace kova::vbs::detail {

QString compileErrorText(int n)
{
    switch (n) {
    case cerr::OutOfMemory: return QStringLiteral("内存不够");
    case cerr::Syntax: return QStringLiteral("语法错误");
    case cerr::ExpectedColon: return QStringLiteral("缺少 ':'");
    case cerr::ExpectedLParen: return QStringLiteral("缺少 '('");
    case cerr::ExpectedRParen: return QStringLiteral("缺少 ')'");
    case cerr::ExpectedRBracket: return QStringLiteral("缺少 ']'");
    case cerr::ExpectedIdent: return QStringLiteral("缺少标识符");
    case cerr::ExpectedEq: return QStringLiteral("缺少 '='");
    case cerr::ExpectedIf: return QStringLiteral("缺少 'If'");
    case cerr::ExpectedTo: return QStringLiteral("缺少 'To'");
    case cerr::ExpectedEnd: return QStringLiteral("缺少 'End'");
    case cerr::ExpectedFunction: return QStringLiteral("缺少 'Function'");
    case cerr::ExpectedSub: return QStringLiteral("缺少 'Sub'");
    case cerr::ExpectedThen: return QStringLiteral("缺少 'Then'");
    case cerr::ExpectedWend: return QStringLiteral("缺少 'Wend'");
    case cerr::ExpectedLoop: return QStringLiteral("缺少 'Loop'");
    case cerr::ExpectedNext: return QStringLiteral("缺少 'Next'");
    case cerr::ExpectedCase: return QStringLiteral("缺少 'Case'");
    case cerr::ExpectedSelect: return QStringLiteral("缺少 'Select'");
    case cerr::ExpectedExpression: return QStringLiteral("缺少表达式");
    case cerr::ExpectedStatement: return QStringLiteral("缺少语句");
    case cerr::ExpectedEndOfStatement: return QStringLiteral("语句未结束");
    case cerr::ExpectedInteger: return QStringLiteral("缺少整型常数");
    case cerr::ExpectedWhileUntil: return QStringLiteral("缺少 'While' 或 'Until'");
    case cerr::ExpectedWhileUntilEnd: return QStringLiteral("缺少 'While'、'Until' 或语句未结束");
    case cerr::ExpectedWith: return QStringLiteral("缺少 'With'");
    case cerr::IdentifierTooLong: return QStringLiteral("标识符太长");
    case cerr::InvalidNumber: return QStringLiteral("无效数字");
    case cerr::InvalidCharacter: return QStringLiteral("无效字符");
    case cerr::UnterminatedString: return QStringLiteral("未结束的字符串常量");
    case cerr::InvalidMe: return QStringLiteral("无效使用 'Me' 关键字");
    case cerr::LoopWithoutDo: return QStringLiteral("'loop' 没有 'do'");
    case cerr::InvalidExit: return QStringLiteral("无效的 'exit' 语句");
    case cerr::InvalidForVariable: return QStringLiteral("无效的 'for' 循环控制变量");
    case cerr::NameRedefined: return QStringLiteral("名称重定义");
    case cerr::MustBeFirst: return QStringLiteral("必须是行的第一条语句");
    case cerr::CannotAssignNonByVal: return QStringLiteral("不能赋值给非 ByVal 参数");
    case cerr::ParensOnSubCall: return QStringLiteral("调用子程序时不能使用括号");
    case cerr::ExpectedLiteral: return QStringLiteral("缺少文字常数");
    case cerr::ExpectedIn: return QStringLiteral("缺少 'In'");
    case cerr::ExpectedClass: return QStringLiteral("缺少 'Class'");
    case cerr::MustBeInClass: return QStringLiteral("必须在类的内部定义");
    case cerr::ExpectedLetSetGet: return QStringLiteral("在属性声明中缺少 Let、Set 或 Get");
    case cerr::ExpectedProperty: return QStringLiteral("缺少 'Property'");
    case cerr::InconsistentPropertyArgs: return QStringLiteral("在属性声明中参数个数必须一致");
    case cerr::MultipleDefault: return QStringLiteral("在类中不能有多个缺省属性或方法");
    case cerr::InitTermArgs: return QStringLiteral("类的初始化或终止不能有参数");
    case cerr::LetSetNeedsArg: return QStringLiteral("属性 Set 或 Let 必须至少有一个参数");
    case cerr::UnexpectedNext: return QStringLiteral("意外的 'Next'");
    case cerr::DefaultOnlyOn: return QStringLiteral("'Default' 只能用于 'Property'、'Function' 或 'Sub'");
    case cerr::DefaultNeedsPublic: return QStringLiteral("'Default' 必须同时指定 'Public'");
    case cerr::DefaultOnlyGet: return QStringLiteral("'Default' 只能用于 Property Get");
    case cerr::TooComplex: return QStringLiteral("堆栈溢出");
    default: return QStringLiteral("语法错误");
    }
}

QString foldName(QStringView name)
{
    QString s = name.toString();
    for (QChar& c : s) {
        ushort u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            c = QChar(u + 32);
        else if (u >= 0x80)
            c = c.toLower();
    }
    return s;
}

namespace {

const QHash<QString, uint8_t>& keywords()
{
    static const QHash<QString, uint8_t> k = {
        {"and", KwAnd}, {"byref", KwByRef}, {"byval", KwByVal}, {"call", KwCall}, {"case", KwCase},
        {"class", KwClass}, {"const", KwConst}, {"dim", KwDim}, {"do", KwDo}, {"each", KwEach},
        {"else", KwElse}, {"elseif", KwElseIf}, {"empty", KwEmpty}, {"end", KwEnd}, {"eqv", KwEqv},
        {"exit", KwExit}, {"false", KwFalse}, {"for", KwFor},
        {"function", KwFunction}, {"if", KwIf}, {"imp", KwImp}, {"in", KwIn}, {"is", KwIs},
        {"loop", KwLoop}, {"me", KwMe}, {"mod", KwMod}, {"new", KwNew}, {"next", KwNext},
        {"not", KwNot}, {"nothing", KwNothing}, {"null", KwNull}, {"on", KwOn}, {"option", KwOption},
        {"or", KwOr}, {"private", KwPrivate}, {"public", KwPublic}, {"redim", KwReDim},
        {"select", KwSelect}, {"set", KwSet}, {"stop", KwStop}, {"sub", KwSub}, {"then", KwThen},
        {"to", KwTo}, {"true", KwTrue}, {"until", KwUntil}, {"wend", KwWend}, {"while", KwWhile},
        {"with", KwWith}, {"xor", KwXor},
    };
    return k;
}

bool isIdentStart(QChar c)
{
    ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    return u >= 0x80 && c.isLetter();
}

bool isIdentChar(QChar c)
{
    ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
        return true;
    return u >= 0x80 && (c.isLetterOrNumber());
}

// "&h", "&o" or "&" and an octal digit, followed by a digit of the radix: a number. "&hi" is the
// operator and a name.
bool startsRadixNumber(const QChar* s, int i, int n)
{
    if (i + 1 >= n)
        return false;
    const ushort r = s[i + 1].unicode();
    const bool hex = r == 'H' || r == 'h';
    if (r >= '0' && r <= '7')
        return true;
    if (!hex && r != 'O' && r != 'o')
        return false;
    if (i + 2 >= n)
        return false;
    const ushort d = s[i + 2].unicode();
    if (d >= '0' && d <= '7')
        return true;
    return hex && ((d >= '8' && d <= '9') || (d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F'));
}

bool isBlank(QChar c)
{
    ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == 0xA0 || u == 0x3000 || u == 0xFEFF || u == '\f' || u == '\v';
}

}  // namespace

std::vector<Token> tokenize(const QString& text)
{
    std::vector<Token> out;
    out.reserve(size_t(text.size() / 3) + 4);
    const QChar* s = text.constData();
    const int n = int(text.size());
    int i = 0;
    int line = 1;
    int lineStart = 0;
    bool spaceBefore = true;

    auto fail = [&](int num, int at) { throw CompileError{num, line, at - lineStart + 1}; };
    auto push = [&](Tok t, int start) -> Token& {
        Token& tk = out.emplace_back();
        tk.t = t;
        tk.line = line;
        tk.col = start - lineStart + 1;
        tk.pos = start;
        return tk;
    };
    auto newline = [&](int at) {
        if (!out.empty() && out.back().t != Tok::NewLine)
            push(Tok::NewLine, at);
        else if (out.empty())
            push(Tok::NewLine, at);
    };

    while (i < n) {
        QChar c = s[i];
        ushort u = c.unicode();
        if (isBlank(c)) {
            ++i;
            spaceBefore = true;
            continue;
        }
        if (u == '\r' || u == '\n') {
            newline(i);
            if (u == '\r' && i + 1 < n && s[i + 1] == u'\n')
                ++i;
            ++i;
            ++line;
            lineStart = i;
            spaceBefore = true;
            continue;
        }
        const int start = i;
        if (u == '\'') {
            while (i < n && s[i] != u'\r' && s[i] != u'\n')
                ++i;
            continue;
        }
        if (u == '_' && (i + 1 >= n || !isIdentChar(s[i + 1]))) {
            // Line continuation: blanks, then the line end.
            int j = i + 1;
            while (j < n && isBlank(s[j]))
                ++j;
            if (j >= n) {
                i = j;
                continue;
            }
            if (s[j] == u'\r' || s[j] == u'\n') {
                if (s[j] == u'\r' && j + 1 < n && s[j + 1] == u'\n')
                    ++j;
                i = j + 1;
                ++line;
                lineStart = i;
                spaceBefore = true;
                continue;
            }
            fail(cerr::InvalidCharacter, i);
        }
        if (isIdentStart(c)) {
            while (i < n && isIdentChar(s[i]))
                ++i;
            QStringView word(s + start, i - start);
            if (word.size() > 255)
                fail(cerr::IdentifierTooLong, start);
            QString key = foldName(word);
            const bool afterDot = !out.empty() && out.back().t == Tok::Op && out.back().op == OpDot;
            if (!afterDot && key == QLatin1String("rem")) {
                while (i < n && s[i] != u'\r' && s[i] != u'\n')
                    ++i;
                continue;
            }
            Token& tk = push(Tok::Ident, start);
            tk.text = word;
            if (!afterDot) {
                auto it = keywords().constFind(key);
                if (it != keywords().constEnd())
                    tk.kw = it.value();
            }
            tk.key = std::move(key);
            spaceBefore = false;
            continue;
        }
        if (u == '[') {
            int j = i + 1;
            while (j < n && s[j] != u']' && s[j] != u'\r' && s[j] != u'\n')
                ++j;
            if (j >= n || s[j] != u']')
                fail(cerr::ExpectedRBracket, j);
            Token& tk = push(Tok::Ident, start);
            tk.text = QStringView(s + i + 1, j - i - 1);
            tk.key = foldName(tk.text);
            i = j + 1;
            spaceBefore = false;
            continue;
        }
        const bool digitStart = (u >= '0' && u <= '9');
        const bool dotNumber = (u == '.' && i + 1 < n && s[i + 1].unicode() >= '0' && s[i + 1].unicode() <= '9'
                                && (spaceBefore || out.empty() || out.back().t == Tok::Op
                                    || out.back().t == Tok::NewLine || out.back().t == Tok::Colon));
        if (digitStart || dotNumber) {
            int j = i;
            while (j < n && s[j].isDigit() && s[j].unicode() < 128)
                ++j;
            bool isFloat = false;
            if (j < n && s[j] == u'.') {
                isFloat = true;
                ++j;
                while (j < n && s[j].unicode() >= '0' && s[j].unicode() <= '9')
                    ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].unicode() >= '0' && s[k].unicode() <= '9') {
                    isFloat = true;
                    while (k < n && s[k].unicode() >= '0' && s[k].unicode() <= '9')
                        ++k;
                    j = k;
                } else {
                    fail(cerr::InvalidNumber, start);
                }
            }
            QString digits = QString(s + i, j - i);
            bool forceLong = false;
            bool forceDouble = false;
            if (j < n && s[j] == u'&' && !isFloat) {
                forceLong = true;
                ++j;
            } else if (j < n && (s[j] == u'#' || s[j] == u'!' || s[j] == u'@')) {
                forceDouble = true;
                ++j;
            } else if (j < n && s[j] == u'%' && !isFloat) {
                ++j;
            }
            if (j < n && isIdentChar(s[j]))
                fail(cerr::InvalidNumber, start);
            Token& tk = push(Tok::Number, start);
            // A literal below the smallest Double ("1e-400") is 0; one above the largest is invalid.
            const QByteArray ascii = digits.toLatin1();
            const char* first = ascii.constData();
            const char* last = first + ascii.size();
            double d = 0;
            const auto [stop, ec] = std::from_chars(first, last, d);
            if (ec == std::errc::result_out_of_range && (ascii.contains("e-") || ascii.contains("E-")))
                d = 0;
            else if (ec != std::errc() || stop != last || !std::isfinite(d))
                fail(cerr::InvalidNumber, start);
            if (!isFloat && !forceDouble && d <= 32767.0 && !forceLong)
                tk.value = Variant(int16_t(d));
            else if (!isFloat && !forceDouble && d <= 2147483647.0)
                tk.value = Variant(int32_t(d));
            else
                tk.value = Variant(d);
            i = j;
            spaceBefore = false;
            continue;
        }
        if (u == '&' && startsRadixNumber(s, i, n)) {
            const bool hex = (s[i + 1] == u'H' || s[i + 1] == u'h');
            int j = i + 1;
            if (s[j] == u'H' || s[j] == u'h' || s[j] == u'O' || s[j] == u'o')
                ++j;
            uint64_t v = 0;
            while (j < n) {
                ushort d = s[j].unicode();
                int dv;
                if (d >= '0' && d <= '9')
                    dv = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    dv = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    dv = d - 'A' + 10;
                else
                    break;
                if (!hex && dv > 7)
                    fail(cerr::InvalidNumber, start);
                v = v * (hex ? 16 : 8) + uint64_t(dv);
                if (v > 0xFFFFFFFFull)
                    fail(cerr::InvalidNumber, start);
                ++j;
            }
            bool forceLong = false;
            if (j < n && s[j] == u'&') {
                forceLong = true;
                ++j;
            }
            // The digits end the literal: "&h01or&h02" is 1 Or 2.
            Token& tk = push(Tok::Number, start);
            if (!forceLong && v <= 0xFFFF)
                tk.value = Variant(int16_t(uint16_t(v)));
            else
                tk.value = Variant(int32_t(uint32_t(v)));
            i = j;
            spaceBefore = false;
            continue;
        }
        if (u == '"') {
            QString str;
            int j = i + 1;
            for (;;) {
                if (j >= n || s[j] == u'\r' || s[j] == u'\n')
                    fail(cerr::UnterminatedString, start);
                if (s[j] == u'"') {
                    if (j + 1 < n && s[j + 1] == u'"') {
                        str += QChar(u'"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                int k = j;
                while (k < n && s[k] != u'"' && s[k] != u'\r' && s[k] != u'\n')
                    ++k;
                str.append(QStringView(s + j, k - j));
                j = k;
            }
            Token& tk = push(Tok::String, start);
            tk.value = Variant(std::move(str));
            i = j;
            spaceBefore = false;
            continue;
        }
        if (u == '#') {
            int j = i + 1;
            while (j < n && s[j] != u'#' && s[j] != u'\r' && s[j] != u'\n')
                ++j;
            if (j >= n || s[j] != u'#')
                fail(cerr::InvalidCharacter, start);
            double serial = 0;
            if (!vb::parseDate(QString(s + i + 1, j - i - 1).trimmed(), serial))
                fail(cerr::Syntax, start);
            Token& tk = push(Tok::Date, start);
            tk.value = Variant::date(serial);
            i = j + 1;
            spaceBefore = false;
            continue;
        }
        if (u == ':') {
            push(Tok::Colon, start);
            ++i;
            spaceBefore = true;
            continue;
        }
        uint8_t op = OpNone;
        int len = 1;
        switch (u) {
        case '+': op = OpPlus; break;
        case '-': op = OpMinus; break;
        case '*': op = OpMul; break;
        case '/': op = OpDiv; break;
        case '\\': op = OpIntDiv; break;
        case '^': op = OpPow; break;
        case '&': op = OpConcat; break;
        case '=':
            op = OpEq;
            if (i + 1 < n && s[i + 1] == u'<') { op = OpLe; len = 2; }
            else if (i + 1 < n && s[i + 1] == u'>') { op = OpGe; len = 2; }
            break;
        case '<':
            op = OpLt;
            if (i + 1 < n && s[i + 1] == u'>') { op = OpNe; len = 2; }
            else if (i + 1 < n && s[i + 1] == u'=') { op = OpLe; len = 2; }
            break;
        case '>':
            op = OpGt;
            if (i + 1 < n && s[i + 1] == u'=') { op = OpGe; len = 2; }
            else if (i + 1 < n && s[i + 1] == u'<') { op = OpNe; len = 2; }
            break;
        case '(': op = OpLParen; break;
        case ')': op = OpRParen; break;
        case ',': op = OpComma; break;
        case '.': op = OpDot; break;
        default: break;
        }
        if (op == OpNone)
            fail(cerr::InvalidCharacter, start);
        Token& tk = push(Tok::Op, start);
        tk.op = op;
        if (op == OpDot)
            tk.dotAfterSpace = spaceBefore || out.size() < 2 || out[out.size() - 2].t == Tok::NewLine
                               || out[out.size() - 2].t == Tok::Colon
                               || (out[out.size() - 2].t == Tok::Op && out[out.size() - 2].op != OpRParen);
        i += len;
        spaceBefore = false;
    }
    newline(n);
    Token& end = push(Tok::End, n);
    (void)end;
    return out;
}

}  // namespace kova::vbs::detail
