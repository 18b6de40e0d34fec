' Only a number literal written in the comparison itself reads the text as a number (13 when it
' is none); a negated literal, a constant, a Select Case test and Eval's number are values
On Error Resume Next
Const FIVE = 5, MINUS = -5
Dim r
r = Empty : r = ("abc" = -5) : WScript.Echo "1: negated literal:", r, Err.Number : Err.Clear
r = Empty : r = ("abc" = FIVE) : WScript.Echo "2: constant:", r, Err.Number : Err.Clear
r = Empty : r = ("abc" <> MINUS) : WScript.Echo "3: negative constant:", r, Err.Number : Err.Clear
r = Empty : r = ("abc" = 5) : WScript.Echo "4: literal:", IsEmpty(r), Err.Number : Err.Clear
r = Empty : r = ("5" = -5) : WScript.Echo "5: number text against a negated literal:", r, Err.Number : Err.Clear
Select Case 3
Case "test"
    WScript.Echo "6: not reached"
Case Else
    WScript.Echo "6: Select Case 3 against ""test"": no match", Err.Number
End Select
Err.Clear
Select Case 3
Case "3"
    WScript.Echo "7: Select Case 3 against ""3"": the text compares with the value's text", Err.Number
Case Else
    WScript.Echo "7: not reached"
End Select
r = Empty : r = Eval(123) : WScript.Echo "8: Eval(123):", r, TypeName(r), Err.Number : Err.Clear
r = Empty : r = Eval(True) : WScript.Echo "9: Eval(True):", r, Err.Number : Err.Clear
