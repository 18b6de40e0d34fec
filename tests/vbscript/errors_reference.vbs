' Error numbers as the language gives them: compile errors of Execute texts, conversions as
' statements, failing loop headers, Err.Raise's own checks, declarations again, calls on values
On Error Resume Next
Execute "x = " : WScript.Echo "1: Execute of a missing expression:", Err.Number : Err.Clear
ExecuteGlobal "y = 1 +" : WScript.Echo "1: ExecuteGlobal of a missing operand:", Err.Number : Err.Clear
Execute ChrW(&HFEFF) & "x = 1" : WScript.Echo "2: a byte-order mark that starts a text:", Err.Number : Err.Clear
Execute "If False Then o. Check" : WScript.Echo "3: a blank after the dot:", Err.Number : Err.Clear
Execute "For 5 = 1 To 2 : Next" : WScript.Echo "4: For 5 = 1:", Err.Number : Err.Clear
Execute "Dim integer" : WScript.Echo "5: Dim integer:", Err.Number : Err.Clear
Execute "variant = 1" : WScript.Echo "5: variant = 1:", Err.Number : Err.Clear
Execute "x = 1 + long" : WScript.Echo "5: 1 + long:", Err.Number : Err.Clear
Execute "Sub As() : End Sub" : WScript.Echo "5: Sub As:", Err.Number : Err.Clear
Dim d : Set d = CreateObject("Scripting.Dictionary")
d.Add "k", 1
WScript.Echo "5: a reserved word after a dot is a name:", d.Count, Err.Number : Err.Clear

Call CInt(1) : WScript.Echo "6: Call CInt(1):", Err.Number : Err.Clear
Call CLng(1) : WScript.Echo "6: Call CLng(1):", Err.Number : Err.Clear
Call CDbl(1) : WScript.Echo "6: Call CDbl(1):", Err.Number : Err.Clear
Call CSng(1) : WScript.Echo "6: Call CSng(1):", Err.Number : Err.Clear
Call CCur(1) : WScript.Echo "6: Call CCur(1):", Err.Number : Err.Clear
Call CDate(1) : WScript.Echo "6: Call CDate(1):", Err.Number : Err.Clear
Call CByte(1) : WScript.Echo "6: Call CByte(1):", Err.Number : Err.Clear
Call CStr(1) : WScript.Echo "6: Call CStr(1) takes its text:", Err.Number : Err.Clear

Dim zero, i, n, item : zero = 0 : n = 0
For i = 1 To 1 / zero
    n = n + 1
Next
WScript.Echo "7: after a failing For header:", n, Err.Number : Err.Clear
n = 0
For Each item In 1 / zero
    n = n + 1
Next
WScript.Echo "7: after a failing For Each header:", n, Err.Number : Err.Clear

Err.Raise 0 : WScript.Echo "8: Err.Raise 0:", Err.Number : Err.Clear
Err.Raise &h10000& : WScript.Echo "8: Err.Raise &h10000&:", Err.Number : Err.Clear
Err.Raise &h8007000E& : WScript.Echo "8: Err.Raise &h8007000E&:", Err.Number : Err.Clear
Err.Raise 6, "src", "desc", "file.hlp", 12
WScript.Echo "8: with a help file:", Err.Number, Err.HelpFile, Err.HelpContext
Err.Raise 7
WScript.Echo "8: a Raise without them keeps the help file:", Err.Number, "[" & Err.HelpFile & "]", Err.HelpContext : Err.Clear

WScript.Echo "9: hex literal types:", TypeName(&H8000), TypeName(&h10&), TypeName(&hFFFFFFFF&), TypeName(&hFFFF&)
WScript.Echo "9: hex literal values:", &H8000, &h10&, &hFFFFFFFF&, &hFFFF&, &H7FFF

Dim a()
ExecuteGlobal "Dim a()" : WScript.Echo "10: Dim a() again:", Err.Number : Err.Clear
Dim dv
ExecuteGlobal "Const dv = 1" : WScript.Echo "10: a Const over a Dim:", Err.Number : Err.Clear
Dim sc, r : sc = 5
r = sc() : WScript.Echo "11: x() on a scalar:", Err.Number : Err.Clear
Class K
    Public p, arr
    Private Sub Class_Initialize : arr = Array(1, 2) : End Sub
    Sub SetMe : Me = Nothing : End Sub
End Class
Dim o : Set o = New K
o.p(0) = 5 : WScript.Echo "12: a field assigned with arguments:", Err.Number : Err.Clear
r = o.arr() : WScript.Echo "12: an array field with an empty list:", Err.Number : Err.Clear
r = GetRef(5) : WScript.Echo "13: GetRef(5):", Err.Number : Err.Clear
o.SetMe : WScript.Echo "14: Me = Nothing in a class:", Err.Number : Err.Clear
Dim fx(3)
ReDim fx("abc") : WScript.Echo "15: ReDim of a fixed array:", Err.Number : Err.Clear
Dim e1, e2 : e1 = Array(1) : e2 = Array(2)
Erase e1, e2 : WScript.Echo "16: Erase with two arguments:", Err.Number : Err.Clear
ExecuteGlobal "Option Explicit : Erase nosuch" : WScript.Echo "17: Erase of an undeclared name:", Err.Number : Err.Clear
ExecuteGlobal "Option Explicit : Set o = New NoSuchClass" : WScript.Echo "17: New of an unknown class:", Err.Number : Err.Clear
Set o = New NoSuchClass : WScript.Echo "17: without Option Explicit:", Err.Number : Err.Clear
