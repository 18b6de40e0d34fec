' Under On Error Resume Next an error in the header of a For, For Each or With runs the body once
' and leaves Err set; a body that reaches its Next then sets 92 (For) or 451 (For Each); an If
' whose condition fails runs its first branch.
Dim zero : zero = 0
Dim n, x, item

Sub ForHeader
    On Error Resume Next
    n = 0
    For x = 1 To 1 / zero
        n = n + 1
        WScript.Echo "1: body", Err.Number
    Next
    WScript.Echo "1: after", n, Err.Number
End Sub
ForHeader

Sub ForBound
    On Error Resume Next
    n = 0
    For x = 1 To "many"
        n = n + 1
    Next
    WScript.Echo "2: after", n, Err.Number
End Sub
ForBound

Sub ForEachHeader
    On Error Resume Next
    n = 0
    For Each item In 42
        n = n + 1
        WScript.Echo "3: body", IsEmpty(item), Err.Number
    Next
    WScript.Echo "3: after", n, Err.Number
End Sub
ForEachHeader

Sub ForEachExit
    On Error Resume Next
    For Each item In zero / zero
        Exit For
        WScript.Echo "4: not reached"
    Next
    WScript.Echo "4: after Exit For", Err.Number
End Sub
ForEachExit

Sub WithHeader
    On Error Resume Next
    With 1 / zero
        WScript.Echo "5: body", Err.Number
        .Name = "x"
        WScript.Echo "5: member", Err.Number
    End With
    WScript.Echo "5: after", Err.Number
End Sub
WithHeader

Sub IfHeader
    On Error Resume Next
    If CLng("x") > 0 Then
        WScript.Echo "6: then", Err.Number
    Else
        WScript.Echo "6: else"
    End If
End Sub
IfHeader

Sub NoResume
    For x = 1 To 1 / zero
        WScript.Echo "7: not reached"
    Next
End Sub
On Error Resume Next
NoResume
WScript.Echo "7: raised", Err.Number
