' Calls whose arguments the register code makes: literals, locals (by reference unless ByVal or
' in parentheses), arithmetic of those (a value, by the general rules where the short path does
' not hold), in loop bodies of procedures and at the script's level
Dim ga(3), calls

Sub Inc(x) : x = x + 1 : End Sub
Sub IncVal(ByVal x) : x = x + 1 : End Sub
Sub SetTo(v) : v = 99 : End Sub
Sub Count(v) : calls = calls + 1 : End Sub
Function Twice(n) : Twice = n * 2 : End Function
Function AddUp(a, b) : AddUp = a + b : a = 0 : End Function
Function Ev(n) : Ev = Eval("n * 3") : End Function
Function FirstOver(limit)
    Dim i
    FirstOver = -1
    For i = 1 To 100
        If i * 2 > limit Then
            FirstOver = i
            Exit Function
        End If
    Next
End Function
Function Down(n) : Down = Down(n + 1) + 1 : End Function

Sub Args()
    Dim i, x, y, z, u, w
    ' 1-3: by reference, by value, a literal, a local in parentheses, arithmetic
    x = 0 : y = 0 : z = 5
    For i = 1 To 3
        Inc x
        IncVal y
        Inc 5
        SetTo (z)
        SetTo z + 1
    Next
    WScript.Echo "1:", x, y, z
    For i = 1 To 2
        SetTo z
    Next
    WScript.Echo "2:", z
    x = 4 : y = 0
    For i = 1 To 2
        y = AddUp(x, i)
    Next
    WScript.Echo "3:", x, y
    ' 4-6: arithmetic arguments, on the short path and off it
    y = 0
    For i = 1 To 4
        y = y + Twice(i * 3 - 1)
    Next
    WScript.Echo "4:", y
    x = 32767
    y = Twice(x + 1)
    WScript.Echo "5:", y, TypeName(y)
    x = "4" : y = Twice(x + 1)
    x = Null : z = Twice(x + 1)
    x = Empty : u = Twice(x - 1)
    WScript.Echo "6:", y, IsNull(z), u
    ' 7-9: an argument's error comes before the call; a count that differs
    On Error Resume Next
    calls = 0
    x = "abc"
    For i = 1 To 2
        Count x + 1
    Next
    WScript.Echo "7:", Err.Number, calls
    Err.Clear
    For i = 1 To 1
        y = "kept"
        y = Twice(i, 2)
        WScript.Echo "8:", Err.Number, y
        Err.Clear
        w = Twice()
        WScript.Echo "9:", Err.Number, IsEmpty(w)
        Err.Clear
    Next
    On Error GoTo 0
    ' 10-12: a global array called as the procedures are, Eval in the callee, Exit Function
    ga(0) = 1 : ga(1) = 2 : ga(2) = 3 : ga(3) = 4
    y = 0
    For i = 0 To 3
        y = y + ga(i)
    Next
    WScript.Echo "10:", y
    y = 0
    For i = 1 To 3
        y = y + Ev(i + 1)
    Next
    WScript.Echo "11:", y
    y = 0
    For i = 1 To 3
        y = y + FirstOver(i * 4)
    Next
    WScript.Echo "12:", y
End Sub
Args

' 13-14: the procedure defined again between two turns, then with another count
Function Pick(n) : Pick = n : End Function
Sub Picks()
    Dim i, r
    r = 0
    For i = 1 To 3
        r = r * 10 + Pick(i)
        If i = 1 Then ExecuteGlobal "Function Pick(n) : Pick = n + 5 : End Function"
    Next
    WScript.Echo "13:", r
    ExecuteGlobal "Function Pick(a, b) : Pick = a * b : End Function"
    On Error Resume Next
    For i = 1 To 1
        r = Pick(i)
    Next
    WScript.Echo "14:", Err.Number, r
End Sub
Picks

' 15-17: at the script's level over declared variables; the counter passed by reference; a
' runaway recursion called from a loop
Dim i, x, s, r
x = 0 : s = 0
For i = 1 To 4
    Inc x
    s = s + Twice(i + x)
Next
WScript.Echo "15:", x, s
x = 0
For i = 1 To 10
    Inc i
    x = x + 1
Next
WScript.Echo "16:", x, i
On Error Resume Next
r = "kept"
For i = 1 To 1
    r = Down(1)
Next
WScript.Echo "17:", Err.Number, r
