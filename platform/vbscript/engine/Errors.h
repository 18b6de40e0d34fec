// Numbers and texts of the engine's own errors (compile errors and run-time texts with a name).
#pragma once

#include <QString>

namespace kova::vbs::detail {

// The description of a script stopped by the control's Timeout (ScriptControl::kTimeoutError).
QString timeoutText();

namespace cerr {
constexpr int OutOfMemory = 1001;
constexpr int Syntax = 1002;
constexpr int ExpectedColon = 1003;
constexpr int ExpectedLParen = 1005;
constexpr int ExpectedRParen = 1006;
constexpr int ExpectedRBracket = 1007;
constexpr int ExpectedIdent = 1010;
constexpr int ExpectedEq = 1011;
constexpr int ExpectedIf = 1012;
constexpr int ExpectedTo = 1013;
constexpr int ExpectedEnd = 1014;
constexpr int ExpectedFunction = 1015;
constexpr int ExpectedSub = 1016;
constexpr int ExpectedThen = 1017;
constexpr int ExpectedWend = 1018;
constexpr int ExpectedLoop = 1019;
constexpr int ExpectedNext = 1020;
constexpr int ExpectedCase = 1021;
constexpr int ExpectedSelect = 1022;
constexpr int ExpectedExpression = 1023;
constexpr int ExpectedStatement = 1024;
constexpr int ExpectedEndOfStatement = 1025;
constexpr int ExpectedInteger = 1026;
constexpr int ExpectedWhileUntil = 1027;
constexpr int ExpectedWhileUntilEnd = 1028;
constexpr int ExpectedWith = 1029;
constexpr int IdentifierTooLong = 1030;
constexpr int InvalidNumber = 1031;
constexpr int InvalidCharacter = 1032;
constexpr int UnterminatedString = 1033;
constexpr int InvalidMe = 1037;
constexpr int LoopWithoutDo = 1038;
constexpr int InvalidExit = 1039;
constexpr int InvalidForVariable = 1040;
constexpr int NameRedefined = 1041;
constexpr int MustBeFirst = 1042;
constexpr int CannotAssignNonByVal = 1043;
constexpr int ParensOnSubCall = 1044;
constexpr int ExpectedLiteral = 1045;
constexpr int ExpectedIn = 1046;
constexpr int ExpectedClass = 1047;
constexpr int MustBeInClass = 1048;
constexpr int ExpectedLetSetGet = 1049;
constexpr int ExpectedProperty = 1050;
constexpr int InconsistentPropertyArgs = 1051;
constexpr int MultipleDefault = 1052;
constexpr int InitTermArgs = 1053;
constexpr int LetSetNeedsArg = 1054;
constexpr int UnexpectedNext = 1055;
constexpr int DefaultOnlyOn = 1056;
constexpr int DefaultNeedsPublic = 1057;
constexpr int DefaultOnlyGet = 1058;
// Nesting or an expression too deep for the engine: the reference's "Out of stack space", as a
// compile error (so Execute and Eval raise it and On Error Resume Next goes on).
constexpr int TooComplex = 28;
}  // namespace cerr

// The description of a compile error number.
QString compileErrorText(int number);

}  // namespace kova::vbs::detail
