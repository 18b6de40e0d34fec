' An element whose subscript calls a procedure that erases, re-dimensions or replaces the array:
' the subscripts are evaluated first, then the array the variable holds at that moment is used.
' Nothing may land in freed storage (b is made right after, where the old array's memory was).
Dim a, b, m, x, o
Function Grow()
    ReDim a(5)
    b = Array("GHOST", "GHOST", "GHOST")
    Grow = 1
End Function
Function Drop()
    Erase a
    b = Array("GHOST", "GHOST", "GHOST")
    Drop = 1
End Function
Function Swap()
    a = "text"
    b = Array("GHOST", "GHOST", "GHOST")
    Swap = 1
End Function
Function GrowM()
    ReDim m(4, 4)
    b = Array("GHOST", "GHOST", "GHOST")
    GrowM = 1
End Function

ReDim a(1) : a(1) = "old"
a(Grow()) = "new"
WScript.Echo "1:", UBound(a), a(1), IsEmpty(a(0)), Join(b, ",")
ReDim a(1) : a(1) = "old"
x = a(Grow())
WScript.Echo "2:", UBound(a), IsEmpty(x), Join(b, ",")
On Error Resume Next
ReDim a(1) : a(1) = "old"
a(Drop()) = "new"
WScript.Echo "3:", Err.Number, Join(b, ",")
Err.Clear
ReDim a(1) : a(1) = "old"
x = "unset" : x = a(Drop())
WScript.Echo "4:", Err.Number, x
Err.Clear
ReDim a(1)
a(Swap()) = "new"
WScript.Echo "5:", Err.Number, a, Join(b, ",")
Err.Clear
ReDim a(1) : a(1) = "old"
x = "unset" : x = a(Swap())
WScript.Echo "6:", Err.Number, x, a
Err.Clear
On Error GoTo 0
ReDim m(1, 1) : m(1, 1) = "old"
m(GrowM(), GrowM()) = "new"
WScript.Echo "7:", UBound(m, 1), UBound(m, 2), m(1, 1), IsEmpty(m(0, 0)), Join(b, ",")
ReDim m(1, 1) : m(1, 1) = "old"
x = m(1, GrowM())
WScript.Echo "8:", UBound(m, 2), IsEmpty(x)

' A local array changed through a by-reference argument of the subscript's call.
Function Resize(ByRef arr)
    ReDim arr(3)
    b = Array("GHOST", "GHOST", "GHOST")
    Resize = 2
End Function
Sub LocalCase()
    Dim loc(), y
    ReDim loc(2) : loc(2) = "old"
    loc(Resize(loc)) = "new"
    WScript.Echo "9:", UBound(loc), loc(2), Join(b, ",")
    ReDim loc(2) : loc(2) = "old"
    y = loc(Resize(loc))
    WScript.Echo "10:", UBound(loc), IsEmpty(y)
End Sub
LocalCase

' A field of a class, from outside (o.f(i)) and inside (f(i)).
Class Holder
    Public f
    Public Function Reset()
        ReDim f(4)
        b = Array("GHOST", "GHOST", "GHOST")
        Reset = 1
    End Function
    Public Sub Inside()
        ReDim f(1) : f(1) = "old"
        f(Reset()) = "in"
        WScript.Echo "13:", UBound(f), f(1), Join(b, ",")
        ReDim f(1) : f(1) = "old"
        x = f(Reset())
        WScript.Echo "14:", UBound(f), IsEmpty(x)
    End Sub
End Class
Set o = New Holder
ReDim a(0)
o.f = a
o.f(0) = "x"
WScript.Echo "11:", UBound(o.f)
o.Inside
Function ResetO()
    o.f = Array(7, 8, 9, 10)
    b = Array("GHOST", "GHOST", "GHOST")
    ResetO = 2
End Function
o.f = Array(1, 2)
x = o.f(ResetO())
WScript.Echo "12:", x, UBound(o.f)
