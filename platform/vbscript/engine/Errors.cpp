/*
 * Turns the number of a compile error into the Chinese description shown for it. The numbers are
 * the cerr constants; the lexer throws them in a CompileError, which holds the line and column
 * separately, so the texts carry no position. The lookup keeps no state and gives a text for every
 * int.
 */
#include "Errors.h"

namespace kova::vbs::detail {

// Calls are independent and may come in any order. QStringLiteral lays the characters out at
// compile time, so the compiler must read this source in its real encoding or the Chinese texts
// come out garbled.
QString compileErrorText(int n)
{
    // Two cerr names given the same number would be duplicate labels here and stop the build.
    switch (n) {
    case cerr::OutOfMemory: return QStringLiteral("内存不够");
    case cerr::Syntax: return QStringLiteral("语法错误");
    case cerr::ExpectedColon: return QStringLiteral("缺少 ':'");
    case cerr::ExpectedLParen: return QStringLiteral("缺少 '('");
    case cerr::ExpectedRParen: return QStringLiteral("缺少 ')'");
    // The lexer reports this where the line ends, not at the bracket: "[ab" alone on the first
    // line gives column 4.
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
    // A name of 255 characters passes, one of 256 does not; the lexer does not measure bracketed
    // names.
    case cerr::IdentifierTooLong: return QStringLiteral("标识符太长");
    // Covers "12abc", "1e" without digits, "&o18" and values above 32 bits such as &h100000000.
    case cerr::InvalidNumber: return QStringLiteral("无效数字");
    // Also raised for a "#" with no closing "#" on its line.
    case cerr::InvalidCharacter: return QStringLiteral("无效字符");
    // Reported at the opening quote. A doubled quote stands for one character, so "abc"" is still
    // open.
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
    // Its number is 28, outside the 1001 to 1058 run, so a range test on the number would miss it.
    case cerr::TooComplex: return QStringLiteral("堆栈溢出");
    // Numbers without a name, such as 1004, get the same text as Syntax (1002).
    default: return QStringLiteral("语法错误");
    }
}

}  // namespace kova::vbs::detail
