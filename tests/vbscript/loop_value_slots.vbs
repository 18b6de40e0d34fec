' Loops in procedures whose parameters are all by value, and in one with none: the loop's
' variables, the parameters and the function's result are the procedure's own values (a
' caller's variable passed by value keeps its value, an array passed by value is a copy), and a
' call by reference from such a loop still reaches the loop's variable.
Function SumTo(ByVal n)
    Dim i, s
    s = 0
    For i = 1 To n
        s = s + i
        n = n - 1
    Next
    SumTo = s
End Function
Dim m, r, v(2)
m = 10
r = SumTo(m)
WScript.Echo "1:", r, m

Function Doubled(ByVal arr, ByVal count)
    Dim i
    For i = 0 To count - 1
        arr(i) = arr(i) * 2
    Next
    Doubled = arr(0) + arr(count - 1)
End Function
v(0) = 1 : v(1) = 2 : v(2) = 3
r = Doubled(v, 3)
WScript.Echo "2:", r, v(0), v(1), v(2)

Function Fact(ByVal n)
    Dim i
    Fact = 1
    For i = 2 To n
        Fact = Fact * i
    Next
End Function
WScript.Echo "3:", Fact(7), TypeName(Fact(7)), Fact(10), TypeName(Fact(10)), Fact(13), TypeName(Fact(13))

Sub Bump(x)
    x = x + 1
End Sub
Sub Outer
    Dim t, k
    t = 0
    For k = 1 To 3
        Bump t
        t = t * 2
    Next
    WScript.Echo "4:", t
End Sub
Outer
