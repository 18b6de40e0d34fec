' Calls from loop bodies (their arguments in registers) whose values go into a variable, into a
' temporary of an expression, or nowhere (a call statement): texts, objects and their default
' values, Class_Terminate against the assignment, errors inside the callee, a wrong count
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class
Class Noisy
    Public tag
    Private Sub Class_Terminate
        WScript.Echo "end " & tag & " r=" & r
    End Sub
End Class
Dim r

Function Twice(a)
    Twice = a & a
End Function
Function MakeBox(a)
    Dim b
    Set b = New Box
    b.v = a * 10
    Set MakeBox = b
End Function
Function WithLocal(a)
    Dim n
    Set n = New Noisy
    n.tag = a
    WithLocal = a + 100
End Function
Function MakeNoisy(a)
    Dim n
    Set n = New Noisy
    n.tag = "ret" & a
    Set MakeNoisy = n
End Function
Function Fails(a)
    Fails = a
    If a = 2 Then Err.Raise 11
    Fails = a * 2
End Function
Sub SetTo(x, y)
    x = y
End Sub

Sub Loops()
    Dim i, s, t, u
    ' 1: a text over a text, and a text in a temporary the turn before filled
    s = "x"
    For i = 1 To 2
        s = Twice(s)
        t = Twice(s) & "!"
    Next
    WScript.Echo "1:", s, t
    ' 2: an object gives its default value, assigned and in an expression
    For i = 1 To 3
        t = MakeBox(i)
        u = MakeBox(i) + 1
    Next
    WScript.Echo "2:", t, TypeName(t), u
    ' 3: the callee's local terminates before the assignment: r still holds the old value
    r = "old"
    For i = 1 To 2
        r = WithLocal(i)
    Next
    WScript.Echo "3:", r
    ' 4: a Function called as a statement lets go of its value at once
    For i = 1 To 2
        MakeNoisy i
        WScript.Echo "after", i
    Next
    ' 5: an error inside the callee leaves the variable as it was; the loop goes on
    On Error Resume Next
    s = 0
    For i = 1 To 3
        s = Fails(i)
        WScript.Echo "5:", i, s, Err.Number
        Err.Clear
    Next
    On Error GoTo 0
    ' 6: by reference through a call statement; a wrong count takes the general path
    s = 0
    For i = 1 To 3
        SetTo s, i
    Next
    WScript.Echo "6:", s
    On Error Resume Next
    For i = 1 To 2
        s = Twice(i, i)
        WScript.Echo "6b:", Err.Number, s
        Err.Clear
    Next
    On Error GoTo 0
End Sub
Loops
