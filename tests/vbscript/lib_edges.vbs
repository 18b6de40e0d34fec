' The run-time library at its edges: Null, bad types and bounds, function by function
Sub Show(label, expr)
    Dim r
    On Error Resume Next
    r = Eval(expr)
    If Err.Number <> 0 Then
        WScript.Echo label, "raises", Err.Number
    ElseIf IsNull(r) Then
        WScript.Echo label, "Null"
    Else
        WScript.Echo label, TypeName(r), "[" & r & "]"
    End If
End Sub
Show "Round(2.5):", "Round(2.5)"
Show "Round(3.5):", "Round(3.5)"
Show "Round(-2.5):", "Round(-2.5)"
Show "Round(1.2345, 2):", "Round(1.2345, 2)"
Show "Round(5):", "Round(5)"
Show "Round(Null):", "Round(Null)"
Show "Round(""abc""):", "Round(""abc"")"
Show "Round(1.5, -1):", "Round(1.5, -1)"

Show "Join(a):", "Join(Array(""a"", ""b"", ""c""))"
Show "Join(a, """"):", "Join(Array(""a"", ""b"", ""c""), """")"
Show "Join(a, 5):", "Join(Array(""a"", ""b""), 5)"
Show "Join(Array()):", "Join(Array())"
Show "Join(""abc""):", "Join(""abc"")"

Show "Mid(Null, 1):", "Mid(Null, 1)"
Show "Mid(""abc"", 5):", "Mid(""abc"", 5)"
Show "Mid(""abcdef"", 2, 3):", "Mid(""abcdef"", 2, 3)"
Show "Mid(""abc"", 2, 100):", "Mid(""abc"", 2, 100)"
Show "Mid(""abc"", 0):", "Mid(""abc"", 0)"
Show "Mid(""abc"", 2, -1):", "Mid(""abc"", 2, -1)"
Show "Mid(12345, 2, 2):", "Mid(12345, 2, 2)"

Show "InStr("""", ""a""):", "InStr("""", ""a"")"
Show "InStr(Null, ""a""):", "InStr(Null, ""a"")"
Show "InStr(2, ""abc"", """"):", "InStr(2, ""abc"", """")"
Show "InStr(""abc"", Null):", "InStr(""abc"", Null)"
Show "InStr(""abc"", ""z""):", "InStr(""abc"", ""z"")"
Show "InStr(""abcb"", ""b""):", "InStr(""abcb"", ""b"")"
Show "InStr(3, ""abcb"", ""b""):", "InStr(3, ""abcb"", ""b"")"
Show "InStr(5, ""abc"", ""a""):", "InStr(5, ""abc"", ""a"")"
Show "InStr(0, ""abc"", ""a""):", "InStr(0, ""abc"", ""a"")"
Show "InStr(1, ""ABC"", ""b"", 1):", "InStr(1, ""ABC"", ""b"", 1)"
Show "InStr(1, ""ABC"", ""b"", 0):", "InStr(1, ""ABC"", ""b"", 0)"

Show "FormatNumber(1234.567):", "FormatNumber(1234.567)"
Show "FormatNumber(0.5, 2, 0):", "FormatNumber(0.5, 2, 0)"
Show "FormatNumber(-3, 1, , -1):", "FormatNumber(-3, 1, , -1)"
Show "FormatNumber(1234, 0, , , 0):", "FormatNumber(1234, 0, , , 0)"
Show "FormatNumber(""abc""):", "FormatNumber(""abc"")"
Show "FormatPercent(0.5):", "FormatPercent(0.5)"
Show "FormatPercent(0.125, 1):", "FormatPercent(0.125, 1)"
Show "FormatCurrency(1234.5):", "FormatCurrency(1234.5)"
Show "FormatDateTime(d, 5):", "FormatDateTime(#2024-01-02#, 5)"
Show "FormatDateTime(""abc""):", "FormatDateTime(""abc"")"

Show "MonthName(0):", "MonthName(0)"
Show "MonthName(13):", "MonthName(13)"
Show "MonthName(12):", "MonthName(12)"

Show "Sgn(-5.5):", "Sgn(-5.5)"
Show "Sgn(0):", "Sgn(0)"
Show "Sgn(Empty):", "Sgn(Empty)"
Show "Sgn(""-3""):", "Sgn(""-3"")"
Show "Sgn(""abc""):", "Sgn(""abc"")"

Show "GetRef(""NoSuch""):", "GetRef(""NoSuch"")"

Dim re : Set re = New RegExp
re.Pattern = "b" : re.Global = True
Show "Replace with a number:", "re.Replace(""abcb"", 5)"
Show "Replace with Empty:", "re.Replace(""abcb"", Empty)"
Show "Replace with Null:", "re.Replace(""abcb"", Null)"
Show "Replace in Null:", "re.Replace(Null, ""x"")"
Show "Test of Null:", "re.Test(Null)"
Function Marked(m, pos, src)
    Marked = "<" & UCase(m) & pos & ">"
End Function
Show "Replace with a function:", "re.Replace(""abcb"", GetRef(""Marked""))"

Show "Mid(""abc"", 1, Null):", "Mid(""abc"", 1, Null)"
Show "InStrRev(Null, ""a""):", "InStrRev(Null, ""a"")"
Show "InStrRev(""abc"", ""a"", Null):", "InStrRev(""abc"", ""a"", Null)"
Show "Sgn(Null):", "Sgn(Null)"
Show "MonthName(""a"", Null):", "MonthName(""a"", Null)"
Show "Join(Array(1, Null)):", "Join(Array(1, Null))"
Show "FormatNumber(Null):", "FormatNumber(Null)"
Show "FormatPercent(Null):", "FormatPercent(Null)"
Show "FormatCurrency(Null):", "FormatCurrency(Null)"
Show "FormatDateTime(Null):", "FormatDateTime(Null)"
Show "Round(True):", "Round(True)"
Show "CSng keeps single precision:", "CDbl(CSng(1.1)) = 1.1"
Show "vbMsgBoxHelpButton:", "vbMsgBoxHelpButton"
Show "CByte(255) Imp Null:", "CByte(255) Imp Null"
re.Global = False
Show "Replace with True:", "re.Replace(""abcb"", True)"

' The order the arguments are checked in: a Null length before the start, a Null abbreviation
' before the month, Null in any of InStrRev's arguments; Join of what is no list of texts
Dim forms, f
forms = Array("MonthName(1, Null)", "MonthName(Null, Null)", _
    "Mid(""test"", ""a"", Null)", "Mid(""test"", 0, Null)", "Mid(""test"", -1, Null)", "Mid(""test"", Null, 2)", _
    "Mid(""test"", ""a"", 1)", "Mid(""test"", 0, 3)", _
    "InStrRev(""test"", Null)", "InStrRev(""test"", ""t"", 1, Null)", "InStrRev(""test"", ""t"", -20)", _
    "InStrRev(""test"", ""t"", 1, 10)", _
    "Join(Null)", "Join(Empty)", "Join(1)", "Join(""test"")", "Join(dict)", _
    "CSng(0.001 * 0.001) = 0.000001", "0.000001 = CSng(0.001 * 0.001)", "CSng(0.1) = 0.1", "CSng(0.1) < 0.1000001", _
    "CSng(owed)", "CSng(owed) = 2.5")
Dim dict : Set dict = CreateObject("Scripting.Dictionary")
Class Amount
    Public Default Property Get Value : Value = "2.5" : End Property
End Class
Dim owed : Set owed = New Amount
For Each f In forms
    Show f & ":", f
Next
