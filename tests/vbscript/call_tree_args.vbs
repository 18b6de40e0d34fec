' Calls outside loops (the tree's) whose arguments are all literals, locals or arithmetic of
' them: by reference and by value, an argument's error before the call, a count that differs, a
' procedure redefined with another count; and Ifs of one condition, with or without Else
Dim calls

Sub Inc(x) : x = x + 1 : End Sub
Sub IncVal(ByVal x) : x = x + 1 : End Sub
Sub IncTwice(v) : Inc v : Inc v : End Sub
Function Twice(n) : Twice = n * 2 : End Function
Function Both(a, ByVal b) : a = a + 1 : b = b + 1 : Both = a + b : End Function
Function Count(v) : calls = calls + 1 : Count = v : End Function
Function Fib(n)
    If n < 2 Then
        Fib = n
    Else
        Fib = Fib(n - 1) + Fib(n - 2)
    End If
End Function
Function Sign(n)
    If n < 0 Then Sign = -1 Else Sign = 1
End Function
Function Clip(n)
    Clip = n
    If n > 10 Then
        Clip = 10
        Exit Function
    End If
    Clip = n + 100
End Function

Sub Quick()
    Dim x, y, z
    ' 1-5: a local by reference and by value, a literal to a ByRef parameter, arithmetic on the
    ' short path and by the general rules
    x = 1 : y = 1
    z = Both(x, y)
    WScript.Echo "1:", x, y, z
    Inc x : IncVal y : Inc 5
    WScript.Echo "2:", x, y
    z = Twice(x * 2 - 1) + Twice(y)
    WScript.Echo "3:", z
    y = "4"
    z = Twice(x + y)
    WScript.Echo "4:", z, TypeName(z)
    x = 32767
    z = Twice(x + 3)
    WScript.Echo "5:", z, TypeName(z)
    ' 6-7: an argument's error comes before the call; a count that differs
    On Error Resume Next
    calls = 0
    x = "abc"
    z = "kept"
    z = Count(x + 1)
    WScript.Echo "6:", Err.Number, calls, z
    Err.Clear
    z = Twice(1, 2)
    WScript.Echo "7:", Err.Number, z
    Err.Clear
    On Error GoTo 0
    ' 8-9: recursion through Ifs of one condition, Exit Function inside one
    WScript.Echo "8:", Fib(15), Sign(-3), Sign(4)
    WScript.Echo "9:", Clip(50), Clip(1)
    ' 10-12: a condition that fails under On Error Resume Next goes on inside the If; an If
    ' without Else whose condition is false
    On Error Resume Next
    If x + 1 > 0 Then
        WScript.Echo "10: then"
    Else
        WScript.Echo "10: else"
    End If
    WScript.Echo "11:", Err.Number
    Err.Clear
    On Error GoTo 0
    If x = "zzz" Then WScript.Echo "12: wrong"
    WScript.Echo "12: done"
    ' 13: a parameter passed on by reference reaches the caller's local
    x = 1 : IncTwice x
    WScript.Echo "13:", x
    ' 14: the name redefined with two parameters takes two arguments
    ExecuteGlobal "Function Twice(a, b) : Twice = a * b : End Function"
    z = Twice(3, 4)
    WScript.Echo "14:", z
End Sub
Quick
