' Loops inside procedures: their counters, arithmetic and array elements are locals
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
    Private Sub Class_Terminate
        WScript.Echo "bye", v
    End Sub
End Class

Function Make(n)
    Set Make = New Box
    Make.v = n
End Function

Function Bump(ByRef n)
    n = n + 100
    Bump = 1
End Function

Sub Grow(ByRef n, ByVal times)
    Dim i
    For i = 1 To times
        n = n * 2 + 1
    Next
End Sub

Sub Fill(arr, base)
    Dim i
    For i = 0 To UBound(arr)
        arr(i) = base + i
    Next
End Sub

Sub Widths()
    Dim i, a, b, c
    For i = 1 To 2
        a = 32767 + i
        b = 2147483647 + i
        c = i * 3 - 1
    Next
    WScript.Echo "widths:", TypeName(a), a, TypeName(b), b, TypeName(c), c
End Sub

Sub Doubles()
    Dim i, x, h
    x = 1
    For i = 1 To 3
        x = x * 0.5 + 0.25
        h = i / 2
    Next
    WScript.Echo "doubles:", x, TypeName(x), h, TypeName(h)
End Sub

Sub Divisions()
    Dim i, m, q, n, r, x, d, e
    x = 7.5
    For i = 1 To 3
        m = (i * 7) Mod 5
        q = (i * 7) \ 2
        n = (0 - i * 7) Mod 5
        r = (0 - i * 7) \ 2
        d = x Mod 3
        e = x \ 2
    Next
    WScript.Echo "divisions:", m, q, n, r, TypeName(q), d, TypeName(d), e
End Sub

Sub Mixed()
    Dim i, t, s1, n, e, z, w, p
    s1 = CSng(1.5)
    n = 1
    z = Null
    p = ""
    For i = 1 To 3
        t = s1 * i
        n = n + "2"
        e = e + i
        z = z + i
        w = w & i
        p = p + "ab"
    Next
    WScript.Echo "mixed:", t, TypeName(t), n, TypeName(n), e, TypeName(e), TypeName(z), w, p
End Sub

Sub Faults()
    Dim i, r, t, a(2), v, k, big
    On Error Resume Next
    For i = 0 To 2
        r = 10 / i
        t = t & Err.Number & ":" & r & ";"
        Err.Clear
    Next
    WScript.Echo "faults:", t
    t = ""
    v = 5
    For i = 2 To 4
        a(i) = i
        t = t & Err.Number & ","
        Err.Clear
        k = v(i)
        t = t & Err.Number & ";"
        Err.Clear
    Next
    WScript.Echo "elements:", t, a(2)
    big = 1E+308
    For i = 1 To 1
        k = 0
        k = big * 10
        WScript.Echo "overflow:", Err.Number, k
    Next
End Sub

Dim calls

Function Idx(n)
    calls = calls + 1
    Idx = n
End Function

Sub Indexes()
    Dim a(3), i, d, s, w, v, k, t
    For i = 0 To 3 : a(i) = i * 10 : Next
    d = 1.5
    For i = 1 To 1
        a(d) = 100
        s = a(2.5) + a("3") * 1000 + a(d - 1)
        a(d + 1) = a(d + 1) + 1
        w = a("1" + i) * 2
        a("0" + i) = 55
    Next
    WScript.Echo "indexes:", s, a(2), w, a(1)
    calls = 0
    For i = 1 To 3
        a(Idx(i)) = a(Idx(i)) + 1
    Next
    WScript.Echo "calls:", calls, a(1), a(2), a(3)
    On Error Resume Next
    v = 5
    t = ""
    For i = 1 To 2
        k = v(i + 1)
        t = t & Err.Number & ","
        Err.Clear
        v(i * 2) = 1
        t = t & Err.Number & ","
        Err.Clear
        k = a(i / 0)
        t = t & Err.Number & ";"
        Err.Clear
    Next
    WScript.Echo "subscripts:", t
End Sub

Sub Timing()
    Dim b(1), i, x
    For i = 0 To 1
        Set b(i) = Make(i + 10)
    Next
    For i = 0 To 1
        x = b(i) + 1
        WScript.Echo "read", x
        Set b(i) = Nothing
        WScript.Echo "after", i
    Next
    For i = 1 To 1
        x = Make(5) * 2
        WScript.Echo "made", x
    Next
End Sub

Sub References()
    Dim q, a(2), c(1)
    q = 1
    Grow q, 3
    a(0) = 1
    Grow a(0), 2
    Fill c, 40
    WScript.Echo "references:", q, a(0), c(0), c(1)
End Sub

Sub Counters()
    Dim i, s, c
    s = ""
    For i = 1 To 10
        i = i + 2
        s = s & i & ","
    Next
    WScript.Echo "skip:", s, i
    s = ""
    For i = 1 To 3
        If i = 1 Then i = 1.5
        s = s & i & ","
    Next
    WScript.Echo "double:", s, i
    c = 0
    For i = 2147483645 To 2147483647
        c = c + 1
    Next
    WScript.Echo "top:", c, i, TypeName(i)
    c = 0
    For i = 1 To 10
        c = c + i
        If c > 10 Then Exit For
    Next
    WScript.Echo "exit:", c, i
End Sub

Sub DoLoops()
    Dim k, s, j
    k = 0 : s = 0
    Do While k < 5
        k = k + 1
        s = s + k * k
    Loop
    j = 0
    Do
        j = j + 3
        If j > 10 Then Exit Do
    Loop
    WScript.Echo "do:", s, k, j
End Sub

Sub Nested()
    Dim i, j, t
    t = 0
    For i = 1 To 3
        For j = 1 To i
            t = t + i * j
        Next
        t = t - 1
    Next
    WScript.Echo "nested:", t
End Sub

Sub Order()
    Dim i, x, y
    x = 1
    For i = 1 To 1
        y = x + Bump(x)
    Next
    WScript.Echo "order:", y, x
End Sub

Dim g
ReDim g(2)

Class Shrinker
    Public Default Property Get Value
        ReDim g(0)
        Value = 1
    End Property
End Class

' The operands are read before an operator's default value runs (it shrinks the array)
Sub ReadFirst(arr)
    Dim o, i, x, y
    Set o = New Shrinker
    For i = 1 To 1
        x = o + arr(2)
        ReDim g(2)
        g(2) = 50
        y = arr(2) + o
    Next
    WScript.Echo "read first:", x, y, UBound(g)
End Sub

Widths
Doubles
Divisions
Mixed
Faults
Indexes
Timing
References
Counters
DoLoops
Nested
Order
g(2) = 40
ReadFirst g
