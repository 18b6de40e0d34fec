' The comparison rule: literals written in the comparison are "hard"; constants, variables and
' results are "soft".
Const C_TEN = 10, C_STR = "10"
Dim sNum, sStr, sStr9
sNum = 10 : sStr = "10" : sStr9 = "9"
' hard string against hard number: compared as numbers
WScript.Echo "1:", "10" = 10, "9" < 10, 10 > "9"
' hard number against soft string: the string becomes a number
WScript.Echo "2:", sStr = 10, sStr9 < 10, 10 > sStr9
' hard string against soft number: the number becomes a string
WScript.Echo "3:", sNum = "10", sNum < "9", "9" > sNum
' soft against soft: the number is smaller than any string
WScript.Echo "4:", sNum = sStr, sNum < sStr, sStr9 > sNum, sNum > sStr9
' constants are soft: against each other and against variables any number is below any text
WScript.Echo "5:", C_STR = C_TEN, sStr = C_TEN, C_STR = sNum
' results of functions and expressions are soft
WScript.Echo "6:", CStr(10) = 10, Trim(" 10 ") = sNum
' strings compare binary: case and length matter
WScript.Echo "7:", "abc" < "abd", "ab" < "abc", "Z" < "a", "" < "a"
' the stub line of the call protocol: a text box text "0" against the literal 0
Dim boxText : boxText = "0"
If boxText = 0 Then WScript.Echo "8: zero" Else WScript.Echo "8: not zero"
boxText = "1"
If boxText = 0 Then WScript.Echo "9: zero" Else WScript.Echo "9: not zero"
' Empty compares as 0 with numbers and as "" with strings
Dim e
WScript.Echo "10:", e = 0, e = "", e < 1, sStr > e
' Booleans against numbers
WScript.Echo "11:", True = -1, False = 0, True < 0
' Select Case follows the same rule
Select Case sStr
    Case 10 : WScript.Echo "12: number case"
    Case Else : WScript.Echo "12: else"
End Select
