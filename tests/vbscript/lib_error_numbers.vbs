' The error numbers the library gives for Null, a wrong type and a bad bound, in the order the
' arguments are checked, and the Single's precision in a comparison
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
Dim forms, f
forms = Array("FormatCurrency(Null)", "FormatNumber(Null)", "FormatPercent(Null)", "FormatDateTime(Null)", _
    "MonthName(""a"", Null)", "MonthName(1, Null)", "MonthName(Null, Null)", _
    "Mid(""test"", ""a"", Null)", "Mid(""test"", 0, Null)", "Mid(""test"", -1, Null)", "Mid(""test"", Null, 2)", _
    "Mid(""test"", ""a"", 1)", "Mid(""test"", 0, 3)", _
    "InStrRev(Null, ""t"")", "InStrRev(""test"", Null)", "InStrRev(""test"", ""t"", Null)", _
    "InStrRev(""test"", ""t"", 1, Null)", "InStrRev(""test"", ""t"", -20)", "InStrRev(""test"", ""t"", 1, 10)", _
    "Join(Null)", "Join(Empty)", "Join(1)", "Join(""test"")", "Join(d)", "Join(Array(1, Null))", _
    "CSng(0.001 * 0.001) = 0.000001", "0.000001 = CSng(0.001 * 0.001)", "CSng(0.1) = 0.1", "CSng(0.1) < 0.1000001", _
    "CSng(owed)", "CSng(owed) = 2.5")
Dim d : Set d = CreateObject("Scripting.Dictionary")
Class Amount
    Public Default Property Get Value : Value = "2.5" : End Property
End Class
Dim owed : Set owed = New Amount
For Each f In forms
    Show f & ":", f
Next
