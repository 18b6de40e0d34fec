' Calls made from a procedure's register code: arguments by reference and by value (locals,
' globals, array elements, parenthesized copies), results in arithmetic, recursion up to the
' stack's limit, Exit inside loops, On Error inside procedures, names Execute makes
Dim g, ga(3), log

Sub Inc(x) : x = x + 1 : End Sub
Sub IncVal(ByVal x) : x = x + 1 : End Sub
Function Twice(n) : Twice = n * 2 : End Function
Function TwiceRef(n) : n = n * 2 : TwiceRef = n : End Function
Function Pair(a, b) : Pair = a & "-" & b : End Function

' 1-6: by reference and by value from a procedure's code
Sub ByRefs()
    Dim a(2), x, y
    x = 1 : Inc x : y = Twice(x)
    WScript.Echo "1:", x, y
    a(1) = 5 : Inc a(1) : Inc a(1)
    WScript.Echo "2:", a(1)
    g = 10 : Inc g : IncVal g
    WScript.Echo "3:", g
    ga(2) = 7 : Inc ga(2) : x = TwiceRef(ga(2))
    WScript.Echo "4:", ga(2), x
    x = 3 : Inc (x) : y = TwiceRef((x)) + TwiceRef(x)
    WScript.Echo "5:", x, y
    x = 1 : y = Pair(x, Twice(x) + 1) & Pair("a", x)
    WScript.Echo "6:", y
End Sub
ByRefs

' 7-8: recursion, and a runaway recursion stopped with 28 at the stack's limit
Function Fib(n)
    If n < 2 Then
        Fib = n
    Else
        Fib = Fib(n - 1) + Fib(n - 2)
    End If
End Function
Function Down(n) : Down = Down(n + 1) + 1 : End Function
Sub Recursion()
    Dim r
    r = Fib(15)
    WScript.Echo "7:", r
    On Error Resume Next
    r = "kept"
    r = Down(1)
    WScript.Echo "8:", Err.Number, r, Fib(10)
End Sub
Recursion

' 9-11: Exit For, Exit Do and Exit Function inside loops of a procedure that calls
Function FirstOver(limit)
    Dim i
    FirstOver = -1
    For i = 1 To 100
        If Twice(i) > limit Then
            FirstOver = i
            Exit Function
        End If
    Next
End Function
Sub Exits()
    Dim i, s, n
    s = 0
    For i = 1 To 10
        s = s + Twice(i)
        If i = 3 Then Exit For
    Next
    n = 0
    Do
        n = n + 1
        If Twice(n) >= 8 Then Exit Do
    Loop
    WScript.Echo "9:", s, i, n
    WScript.Echo "10:", FirstOver(9), FirstOver(1000)
    For i = 1 To 3
        Inc s
        If s > 13 Then Exit Sub
    Next
    WScript.Echo "not reached"
End Sub
Exits
WScript.Echo "11: after Exit Sub"

' 12-14: On Error inside the procedure that calls, and an error coming out of a callee
Function Bad(n) : Bad = n / 0 : End Function
Sub Handled()
    Dim r
    On Error Resume Next
    r = "old"
    r = Bad(1)
    WScript.Echo "12:", Err.Number, r
    Err.Clear
    r = Twice(4) + Bad(1)
    WScript.Echo "13:", Err.Number, r
    Err.Clear
    Inc "abc"
    WScript.Echo "14:", Err.Number
End Sub
Handled

' 15-16: names Execute makes inside the procedure, passed on and read back
Sub Executed()
    Execute "made = 4"
    WScript.Echo "15:", Twice(made)
    Inc made
    Execute "Dim q : q = made * 10"
    WScript.Echo "16:", made, Eval("q") + Twice(1)
End Sub
Executed

' 17-18: a global that becomes another procedure between two calls, and while its call runs
Function Which() : Which = "first" : End Function
Sub Caller()
    log = Which()
    ExecuteGlobal "Function Which() : Which = ""second"" : End Function"
    log = log & " " & Which()
End Sub
Caller
WScript.Echo "17:", log
Function Self(n)
    ExecuteGlobal "Function Self(n) : Self = ""new "" & n : End Function"
    Self = "old " & n & " " & Self(n + 1)
End Function
Sub CallSelf()
    Dim r
    r = Self(1)
    WScript.Echo "18:", r, Self(5)
End Sub
CallSelf

' 19: every level of a recursion defines the procedure again (each time a new text) while the
' calls of the levels above still run
Dim src
src = "Function Deep(n)" & vbCrLf & _
      "    If n > 0 Then ExecuteGlobal Replace(src, ""'#"", ""'#"" & n)" & vbCrLf & _
      "    Deep = 0" & vbCrLf & _
      "    If n > 0 Then Deep = n + Deep(n - 1)" & vbCrLf & _
      "End Function '#"
ExecuteGlobal src
Sub Levels()
    Dim r
    r = Deep(40)
    WScript.Echo "19:", r, Deep(3)
End Sub
Levels
