// The run-time error of the automation layer and the script engine: number, description, source,
// and the help file and context a script's Err.Raise gives it.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kova {

namespace vberr {
constexpr int ReturnWithoutGosub = 3;
constexpr int InvalidCall = 5;          // invalid procedure call or argument
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int ArrayFixed = 10;          // array fixed or temporarily locked
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int OutOfString = 14;
constexpr int CantPerform = 17;
constexpr int OutOfStack = 28;
constexpr int SubOrFunctionNotDefined = 35;
constexpr int DeviceIO = 57;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int ObjectVariableNotSet = 91;
constexpr int ForLoopNotInitialized = 92;
constexpr int InvalidPatternString = 93;
constexpr int InvalidUseOfNull = 94;
constexpr int ObjectRequired = 424;
constexpr int CantCreateObject = 429;
constexpr int NoAutomation = 430;
constexpr int NoSuchMember = 438;        // object doesn't support this property or method
constexpr int WrongArgCount = 450;       // wrong number of arguments or invalid property assignment
constexpr int NotCollection = 451;
constexpr int InvalidOrdinal = 452;
constexpr int KeyExists = 457;           // this key is already associated with an element
constexpr int UnsupportedType = 458;     // variable uses an automation type the language does not support
constexpr int VariableUndefined = 500;
constexpr int IllegalAssignment = 501;
constexpr int InvalidReference = 505;    // invalid or unqualified reference
constexpr int UnsafeObject = 502;
constexpr int ClassNotDefined = 506;
constexpr int RuntimeObjectError = 507;
constexpr int Unexpected = 5000;
constexpr int RegExpSyntax = 5017;
constexpr int ElementNotFound = 32811;
}  // namespace vberr

class VbError : public std::exception {
public:
    // An empty description takes the standard one of the number; an empty source stays empty
    // (the engine fills in its run-time source when the error leaves a script).
    explicit VbError(int number, QString description = {}, QString source = {});

    int number;
    QString description;
    QString source;
    QString helpFile;     // "" and 0 but for Err.Raise
    int helpContext = 0;

    // The Chinese description of a standard run-time error number, "" when unknown.
    static QString standardDescription(int number);
    const char* what() const noexcept override { return what_.constData(); }

private:
    QByteArray what_;
};

}  // namespace kova
