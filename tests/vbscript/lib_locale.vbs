' SetLocale answers the locale before and changes the separators the conversion and format
' functions use; GetLocale answers the locale in use
WScript.Echo "system:", GetLocale()
WScript.Echo "SetLocale(1031) answers:", SetLocale(1031)
WScript.Echo "GetLocale:", GetLocale()
WScript.Echo "CStr(1.5):", CStr(1.5), CStr(CSng(0.25)), CStr(CCur(2.5)), CStr(12)
WScript.Echo "CDbl(""1,5"") * 2:", CDbl("1,5") * 2 = 3
WScript.Echo "CDbl(""1.234,5"") = 1234.5:", CDbl("1.234,5") = 1234.5
WScript.Echo "IsNumeric:", IsNumeric("1,5"), IsNumeric("1,5,5")
WScript.Echo "FormatNumber:", FormatNumber(1234.5, 1), FormatPercent(0.125, 1)
WScript.Echo "SetLocale(""en-us"") answers:", SetLocale("en-us"), GetLocale()
WScript.Echo "en-us:", CStr(1.5), FormatNumber(1234.5, 1), CDbl("1,234.5") = 1234.5
WScript.Echo "SetLocale(0) answers:", SetLocale(0), GetLocale()
On Error Resume Next
SetLocale 99999
WScript.Echo "unknown locale:", Err.Number, GetLocale()
Err.Clear
SetLocale "xx-yy"
WScript.Echo "unknown tag:", Err.Number, GetLocale()
Err.Clear
' The operators' implicit conversions follow the locale too; a text literal beside a number is
' not folded when compiled, since the locale is chosen when the code runs
SetLocale 1031
Dim half : half = 0.5
WScript.Echo "1031 arithmetic:", "1,5" + 1 = 2.5, "1,5" * 2 = 3, -"1,5" = -1.5, "3" - "1,5" = 1.5, "7,5" \ 2
WScript.Echo "1031 &:", "x" & 1.5, 2.5 & "", half & "|" & 12, "a" + "b", "1,5" + "1"
WScript.Echo "1031 comparisons:", "1,5" = 1.5, "0,5" = half, 1.5 < "1,75"
Select Case "2,5"
Case 2.5: WScript.Echo "1031 Select Case: 2.5"
Case Else: WScript.Echo "1031 Select Case: none"
End Select
WScript.Echo "1031 a group separator:", "1.5" + 1
SetLocale 1033
WScript.Echo "1033:", "1.5" + 1 = 2.5, "x" & 1.5, "1.5" = 1.5, "1,000" * 2
SetLocale 2052
WScript.Echo "2052:", "x" & 1.5, "2.5" * 2
' FormatCurrency puts the locale's sign where the locale writes it; an explicit choice of
' parentheses overrides the locale's negative pattern
Sub Amounts(id)
    SetLocale id
    WScript.Echo id & " currency:", FormatCurrency(1234.5), FormatCurrency(-1234.5), FormatCurrency(-1, 2, -2, True), FormatCurrency(-1, 2, -2, False)
End Sub
Amounts 2052
Amounts 1031
Amounts 1033
' Dates: CStr, & and FormatDateTime write the locale's day and month order and separators, CDate
' reads them; a midnight time or a zero day is left out as in the system's form
Dim stamp : stamp = DateSerial(2026, 3, 5) + TimeSerial(14, 7, 9)
Sub Dates(id)
    SetLocale id
    WScript.Echo id & " dates:", CStr(stamp), "|", CStr(DateSerial(2026, 3, 5)), "|", CStr(TimeSerial(9, 5, 0)), "|", _
        "on " & DateSerial(2026, 3, 5), "|", FormatDateTime(stamp, vbShortDate), "|", FormatDateTime(stamp, vbLongTime), "|", _
        FormatDateTime(stamp, vbShortTime)
End Sub
Dates 2052
Dates 1031
Dates 1033
SetLocale 1031
WScript.Echo "1031 CDate:", Month(CDate("05.03.2026")), Day(CDate("05.03.2026 14:00")), Hour(CDate("05.03.2026 14:00")), Month(CDate("2026-03-05"))
SetLocale 1033
WScript.Echo "1033 CDate:", Month(CDate("3/5/2026")), Day(CDate("3/5/2026"))
SetLocale 0
SetLocale 1031
WScript.Echo "1031 date texts:", IsDate("31.12.2026"), Month(DateValue("05.03.2026")), Day("05.03.2026"), Month("05.03.2026")
SetLocale 0
WScript.Echo "2052 date texts:", IsDate("31.12.2026"), Month("2026/3/5")
' Names of months and weekdays and the long date
Sub Names(id)
    SetLocale id
    WScript.Echo id & " names:", FormatDateTime(DateSerial(2026, 3, 5), vbLongDate), "|", MonthName(3), MonthName(3, True), WeekdayName(5), WeekdayName(5, True)
End Sub
Names 2052
Names 1031
Names 1033
SetLocale 0
