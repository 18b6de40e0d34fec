// The named constants of the language.
#include "platform/vbscript/runtime/Common.h"

#include <vector>

namespace kova::vbs {

namespace {

Variant i16(int v) { return Variant(int16_t(v)); }
Variant i32(int32_t v) { return Variant(v); }

std::vector<ConstantDef> makeConstants()
{
    return {
        // Strings.
        {"vbCr", Variant(QStringLiteral("\r"))},
        {"vbLf", Variant(QStringLiteral("\n"))},
        {"vbCrLf", Variant(QStringLiteral("\r\n"))},
        {"vbNewLine", Variant(QStringLiteral("\r\n"))},
        {"vbNullChar", Variant(QString(QChar(u'\0')))},
        {"vbNullString", Variant(QString())},
        {"vbTab", Variant(QStringLiteral("\t"))},
        {"vbFormFeed", Variant(QStringLiteral("\f"))},
        {"vbVerticalTab", Variant(QStringLiteral("\v"))},
        // Comparison.
        {"vbBinaryCompare", i16(0)},
        {"vbTextCompare", i16(1)},
        {"vbDatabaseCompare", i16(2)},
        // Colours (RGB longs).
        {"vbBlack", i32(0x000000)},
        {"vbRed", i32(0x0000FF)},
        {"vbGreen", i32(0x00FF00)},
        {"vbYellow", i32(0x00FFFF)},
        {"vbBlue", i32(0xFF0000)},
        {"vbMagenta", i32(0xFF00FF)},
        {"vbCyan", i32(0xFFFF00)},
        {"vbWhite", i32(0xFFFFFF)},
        // VarType.
        {"vbEmpty", i16(0)},
        {"vbNull", i16(1)},
        {"vbInteger", i16(2)},
        {"vbLong", i16(3)},
        {"vbSingle", i16(4)},
        {"vbDouble", i16(5)},
        {"vbCurrency", i16(6)},
        {"vbDate", i16(7)},
        {"vbString", i16(8)},
        {"vbObject", i16(9)},
        {"vbError", i16(10)},
        {"vbBoolean", i16(11)},
        {"vbVariant", i16(12)},
        {"vbDataObject", i16(13)},
        {"vbDecimal", i16(14)},
        {"vbByte", i16(17)},
        {"vbArray", i16(8192)},
        // MsgBox buttons, icons, defaults, modality and options.
        {"vbOKOnly", i16(0)},
        {"vbOKCancel", i16(1)},
        {"vbAbortRetryIgnore", i16(2)},
        {"vbYesNoCancel", i16(3)},
        {"vbYesNo", i16(4)},
        {"vbRetryCancel", i16(5)},
        {"vbCritical", i16(16)},
        {"vbQuestion", i16(32)},
        {"vbExclamation", i16(48)},
        {"vbInformation", i16(64)},
        {"vbDefaultButton1", i16(0)},
        {"vbDefaultButton2", i16(256)},
        {"vbDefaultButton3", i16(512)},
        {"vbDefaultButton4", i16(768)},
        {"vbApplicationModal", i16(0)},
        {"vbSystemModal", i16(4096)},
        {"vbMsgBoxHelpButton", Variant(int32_t(16384))},
        {"vbMsgBoxSetForeground", i32(65536)},
        {"vbMsgBoxRight", i32(524288)},
        {"vbMsgBoxRtlReading", i32(1048576)},
        // MsgBox answers.
        {"vbOK", i16(1)},
        {"vbCancel", i16(2)},
        {"vbAbort", i16(3)},
        {"vbRetry", i16(4)},
        {"vbIgnore", i16(5)},
        {"vbYes", i16(6)},
        {"vbNo", i16(7)},
        // Days and weeks.
        {"vbUseSystemDayOfWeek", i16(0)},
        {"vbSunday", i16(1)},
        {"vbMonday", i16(2)},
        {"vbTuesday", i16(3)},
        {"vbWednesday", i16(4)},
        {"vbThursday", i16(5)},
        {"vbFriday", i16(6)},
        {"vbSaturday", i16(7)},
        {"vbUseSystem", i16(0)},
        {"vbFirstJan1", i16(1)},
        {"vbFirstFourDays", i16(2)},
        {"vbFirstFullWeek", i16(3)},
        // Date formats.
        {"vbGeneralDate", i16(0)},
        {"vbLongDate", i16(1)},
        {"vbShortDate", i16(2)},
        {"vbLongTime", i16(3)},
        {"vbShortTime", i16(4)},
        // Tristate.
        {"vbUseDefault", i16(-2)},
        {"vbTrue", i16(-1)},
        {"vbFalse", i16(0)},
        // Errors.
        {"vbObjectError", i32(int32_t(0x80040000u))},
    };
}

}  // namespace

std::span<const ConstantDef> builtinConstants()
{
    static const std::vector<ConstantDef> all = makeConstants();
    return all;
}

}  // namespace kova::vbs
