' Library functions given an omitted argument, Null or a bad one: an omitted argument takes the
' function's default; Null where a number or text is needed is 94, a text that is no number or
' date 13, a position out of range 5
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
Show "Mid(s, 2, ):", "Mid(""abcdef"", 2, )"
Show "Mid(s, 2, 0):", "Mid(""abcdef"", 2, 0)"
Show "Mid(s, 2, -1):", "Mid(""abcdef"", 2, -1)"
Show "Mid(s, 2, 99):", "Mid(""abcdef"", 2, 99)"
Show "Mid(s, 9, ):", "Mid(""abcdef"", 9, )"
Show "Mid(Null, 2, ):", "Mid(Null, 2, )"

Show "InStrRev(s, ""b"", ):", "InStrRev(""abcabc"", ""b"", )"
Show "InStrRev(s, ""b"", -1):", "InStrRev(""abcabc"", ""b"", -1)"
Show "InStrRev(s, ""b"", 4):", "InStrRev(""abcabc"", ""b"", 4)"
Show "InStrRev(s, """", 3):", "InStrRev(""abcabc"", """", 3)"
Show "InStrRev(s, ""b"", 9):", "InStrRev(""abcabc"", ""b"", 9)"
Show "InStrRev(Null, ""b""):", "InStrRev(Null, ""b"")"
Show "InStrRev(s, Null):", "InStrRev(""abcabc"", Null)"
Show "InStrRev(s, ""b"", Null):", "InStrRev(""abcabc"", ""b"", Null)"
Show "InStrRev(s, ""b"", 0):", "InStrRev(""abcabc"", ""b"", 0)"
Show "InStrRev(s, ""b"", -2):", "InStrRev(""abcabc"", ""b"", -2)"

Show "MonthName(2, ):", "MonthName(2, )"
Show "MonthName(2, Null):", "MonthName(2, Null)"
Show "MonthName(Null):", "MonthName(Null)"
Show "MonthName(""a""):", "MonthName(""a"")"

Dim d : Set d = CreateObject("Scripting.Dictionary")
Show "Join(an object):", "Join(d)"
Show "Join(Array(1, Null, 2)):", "Join(Array(1, Null, 2))"
Show "Join(Array(1, 2), ):", "Join(Array(1, 2), )"

Class Amount
    Public Default Property Get Value : Value = "2.5" : End Property
End Class
Class Plain
    Public n
End Class
Dim amt : Set amt = New Amount
Dim pl : Set pl = New Plain
Show "CSng(an object with a default property):", "CSng(amt)"
Show "CSng(an object without one):", "CSng(pl)"

Show "Day(""abc""):", "Day(""abc"")"
Show "Month(""abc""):", "Month(""abc"")"
Show "Year(""abc""):", "Year(""abc"")"
Show "Day(""2024-02-30""):", "Day(""2024-02-30"")"
Show "Day(Null):", "Day(Null)"
SetLocale 1031
Show "1031 Day(""15.03.2024""):", "Day(""15.03.2024"")"
Show "1031 Month(""15.03.2024""):", "Month(""15.03.2024"")"
Show "1031 Year(""x.03.2024""):", "Year(""x.03.2024"")"
SetLocale 0
