' Functions whose whole body is one arithmetic of their parameters and literals, called from
' loops with their arguments in registers: numbers of each type, and the operands the arithmetic's
' general rules take (texts, Empty, Null, an object, a zero divisor, an overflow); a redefinition
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class
Function Add(a, b) : Add = a + b : End Function
Function Twice(n) : Twice = n * 2 : End Function
Function Less(a, b) : Less = b - a : End Function
Function Sq(n) : Sq = n * n : End Function
Function Half(n) : Half = n / 2 : End Function
Function Ratio(a, b) : Ratio = a / b : End Function
Function Quot(a, b) : Quot = a \ b : End Function
Function Modulo(a, b) : Modulo = a Mod b : End Function
Function One(a, b) : One = a + 1 : End Function

Sub Loops()
    Dim i, s, t, u, w, b, x
    ' 1-5: numbers of each type, operands in either order, a literal in the body
    s = 0
    For i = 1 To 10
        s = Add(s, i)
    Next
    WScript.Echo "1:", s, TypeName(s)
    For i = 1 To 1
        t = Twice(16384)
        u = Less(10, 3)
        w = Sq(i + 2)
    Next
    WScript.Echo "2:", t, TypeName(t), u, w
    For i = 1 To 1
        t = Half(7)
        u = Quot(17, 5)
        w = Modulo(17, 5)
        x = One(4, "x")
    Next
    WScript.Echo "3:", t, u, w, x
    For i = 1 To 1
        t = Add(2147483647, 1)
        u = Add(1.5, i)
    Next
    WScript.Echo "4:", t, TypeName(t), u
    ' 5-7: operands the general rules take
    Set b = New Box
    b.v = 4
    For i = 1 To 1
        t = Add("4", i)
        u = Add("a", "b")
    Next
    WScript.Echo "5:", t, TypeName(t), u
    For i = 1 To 1
        t = Add(Empty, i)
        u = Add(Null, i)
        w = Add(b, i)
    Next
    WScript.Echo "6:", t, TypeName(t), IsNull(u), w
    On Error Resume Next
    t = "kept"
    For i = 1 To 1
        t = Ratio(i, 0)
    Next
    WScript.Echo "7:", Err.Number, t
    Err.Clear
    For i = 1 To 1
        t = Quot(i, 0)
    Next
    WScript.Echo "8:", Err.Number, t
    Err.Clear
    For i = 1 To 1
        t = Ratio(1E+308, 1E-308)
    Next
    WScript.Echo "9:", Err.Number, t
    Err.Clear
    For i = 1 To 1
        t = Modulo(5, -1)
    Next
    WScript.Echo "10:", Err.Number, t
    On Error GoTo 0
End Sub
Loops

' 11-12: redefined with another body, the call takes it
Sub Again()
    Dim i, t
    For i = 1 To 2
        t = Add(3, 4)
    Next
    WScript.Echo "11:", t
End Sub
ExecuteGlobal "Function Add(a, b) : Add = a - b : End Function"
Again
ExecuteGlobal "Function Add(a, b) : Add = a * b : Add = Add + 1 : End Function"
Again
