' A procedure's local assigned an operator of two literals or locals, every operator over the
' subtypes (the short path's and the general rules'), a parameter by reference written through,
' elements and properties passed by reference from a loop's calls, and a recursion through
' register code's calls that ends in "out of stack space" and leaves the engine as deep as before
Class Box
    Public v
End Class
Dim deepest

Function AddF(a, b) : AddF = a + b : End Function
Function SubF(a, b) : SubF = a - b : End Function
Function MulF(a, b) : MulF = a * b : End Function
Function DivF(a, b) : DivF = a / b : End Function
Function IntDivF(a, b) : IntDivF = a \ b : End Function
Function ModF(a, b)
    Dim r
    r = a Mod b
    ModF = r
End Function
Function Shown(x) : Shown = TypeName(x) & " " & x : End Function
Sub Twice(x) : x = x * 2 : End Sub
Sub AddTo(t, a) : t = t + a : End Sub

WScript.Echo "1:", Shown(AddF(2, 3)), "|", Shown(AddF(32767, 1)), "|", Shown(AddF(2147483647, 1)), "|", _
    Shown(AddF(1.5, 2)), "|", Shown(AddF("2", 3)), "|", Shown(AddF("a", "b")), "|", Shown(AddF(Empty, 1)), "|", _
    Shown(AddF(True, 1)), "|", Shown(AddF(Null, 1))
WScript.Echo "2:", Shown(SubF(5, 7)), "|", Shown(SubF(-32768, 1)), "|", Shown(SubF(2.5, 0.5)), "|", Shown(SubF("10", "4"))
WScript.Echo "3:", Shown(MulF(200, 200)), "|", Shown(MulF(3, 0.5)), "|", Shown(MulF(Empty, 5))
WScript.Echo "4:", Shown(DivF(7, 2)), "|", Shown(DivF(6, 3)), "|", Shown(IntDivF(7, 2)), "|", Shown(IntDivF(-7, 2)), "|", _
    Shown(IntDivF(7.6, 2)), "|", Shown(IntDivF(100000, 3))
WScript.Echo "5:", Shown(ModF(7, 3)), "|", Shown(ModF(-7, 3)), "|", Shown(ModF(7.5, 2))

Sub Errors()
    Dim r
    On Error Resume Next
    r = "kept"
    r = DivF(1, 0) : WScript.Echo "6:", Err.Number, r : Err.Clear
    r = IntDivF(7, 0) : WScript.Echo "6:", Err.Number, r : Err.Clear
    r = ModF(5, 0) : WScript.Echo "6:", Err.Number, r : Err.Clear
    r = AddF("a", 1) : WScript.Echo "6:", Err.Number, r : Err.Clear
End Sub
Errors

Sub Refs()
    Dim a(2), i, o, k
    For i = 0 To 2 : a(i) = i + 1 : Next
    For i = 0 To 2
        Twice a(i)
    Next
    WScript.Echo "7:", a(0), a(1), a(2)
    Set o = New Box : o.v = 5
    For i = 1 To 2
        Twice o.v
        AddTo o.v, 1
    Next
    WScript.Echo "8:", o.v
    k = 3
    For i = 1 To 2
        Twice k
        AddTo k, i
    Next
    WScript.Echo "9:", k
End Sub
Refs

Function Deep(n)
    Dim r
    deepest = n
    r = Deep(n + 1)
    Deep = r
End Function

Sub Recurse()
    Dim x, e1, d1
    On Error Resume Next
    x = Deep(1) : e1 = Err.Number : d1 = deepest : Err.Clear
    x = Deep(1)
    WScript.Echo "10:", e1, Err.Number, d1 = deepest, d1 > 100, IsEmpty(x)
End Sub
Recurse
WScript.Echo "11:", AddF(1, 2)
