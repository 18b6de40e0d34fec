' Statements: If, Select Case, loops, Exit, With, Const, separators, continuation, comments
Option Explicit
Dim i, s, n
Const LIMIT = 3, NAME_ = "k"

If 1 > 2 Then WScript.Echo "no" Else WScript.Echo "single-line else"
If True Then WScript.Echo "a" : WScript.Echo "b"
n = 5
If n < 3 Then
    WScript.Echo "small"
ElseIf n < 10 Then
    WScript.Echo "medium"
Else
    WScript.Echo "large"
End If
If n = 5 Then If n > 1 Then WScript.Echo "nested single-line"

For i = 1 To 12
    Select Case i
        Case 1, 2
            s = "one-two"
        Case 3 To 5
            s = "three-five"
        Case Is >= 11
            s = "eleven+"
        Case LIMIT * 3
            s = "nine"
        Case Else
            s = "other"
    End Select
    If i Mod 4 = 1 Or i >= 9 Then WScript.Echo i, s
Next

Select Case "b"
    Case "a" : WScript.Echo "case a"
    Case "b" : WScript.Echo "case b"
End Select

s = ""
For i = 10 To 1 Step -3 : s = s & i & " " : Next
WScript.Echo s, "after:", i
s = ""
For i = 3 To 4 Step 0.25 : s = s & i & "|" : Next
WScript.Echo s
For i = 5 To 1
    WScript.Echo "never"
Next
WScript.Echo "empty range leaves", i
For i = 32760 To 32770 : Next
WScript.Echo "empty body:", i, TypeName(i)
For i = 10 To 1 Step -3 : Next
WScript.Echo "empty body down:", i, TypeName(i)
For i = 2147483645 To 2147483647 : Next
WScript.Echo "empty body past Long:", i, TypeName(i)

n = 0
Do While n < 5
    n = n + 1
    If n = 3 Then Exit Do
Loop
WScript.Echo "do while", n
Do Until n >= 7 : n = n + 1 : Loop
WScript.Echo "do until", n
Do
    n = n - 2
Loop While n > 0
WScript.Echo "loop while", n
Do
    n = n + 1
Loop Until n = 4
WScript.Echo "loop until", n
While n > 0
    n = n - 1
Wend
WScript.Echo "wend", n
Do
    n = n + 1
    If n > 2 Then Exit Do
Loop
WScript.Echo "exit do", n

For i = 1 To 10
    If i = 4 Then Exit For
Next
WScript.Echo "exit for", i

Dim a, b
For a = 1 To 3
    For b = 1 To 3
        If b = 2 Then Exit For
    Next
    WScript.Echo "inner exit", a, b
Next

Dim d
Set d = CreateObject("Scripting.Dictionary")
With d
    .Add "x", 1
    .Add "y", 2
    WScript.Echo "with", .Count, .Item("y")
End With

s = "line " & _
    "continued " _
    & "here"
WScript.Echo s
REM a remark
WScript.Echo "rem ok" ' trailing comment
WScript.Echo NAME_, LIMIT
Stop
WScript.Echo "after stop"
Call WScript.Echo("called", 1)
