' Integer arithmetic in loops at the ends of the Integer and Long ranges: + - * of two values and
' of a value and an Integer literal, each result's subtype and value; errors under On Error
' Resume Next in a statement whose first operators took their short path.
Function Show(v)
    Show = TypeName(v) & " " & v
End Function

' 1-14: two values
Function Ops(ByVal x, ByVal y)
    Dim i, a, s, m
    For i = 1 To 1
        a = x + y
        s = x - y
        m = x * y
    Next
    Ops = Show(a) & "|" & Show(s) & "|" & Show(m)
End Function

WScript.Echo "1:", Ops(CInt(32767), CInt(1))
WScript.Echo "2:", Ops(CInt(-32768), CInt(1))
WScript.Echo "3:", Ops(CInt(-32768), CInt(-1))
WScript.Echo "4:", Ops(CInt(181), CInt(181))
WScript.Echo "5:", Ops(CInt(182), CInt(181))
WScript.Echo "6:", Ops(CInt(-32768), CInt(-32768))
WScript.Echo "7:", Ops(CLng(2147483647), CInt(1))
WScript.Echo "8:", Ops(CLng(-2147483647) - 1, CInt(1))
WScript.Echo "9:", Ops(CLng(-2147483647) - 1, CInt(-1))
WScript.Echo "10:", Ops(CLng(65536), CLng(32768))
WScript.Echo "11:", Ops(CLng(-65536), CLng(32768))
WScript.Echo "12:", Ops(CLng(46341), CLng(46341))
WScript.Echo "13:", Ops(CLng(46340), CLng(-46340))
WScript.Echo "14:", Ops(CInt(7), CLng(5))

' 15-21: an Integer literal on the right (a parameter by reference: the other slots' reads)
Function LitOps(x)
    Dim i, a, s, m, n
    For i = 1 To 1
        a = x + 1
        s = x - 1
        m = x * 2
        n = x * -1
    Next
    LitOps = Show(a) & "|" & Show(s) & "|" & Show(m) & "|" & Show(n)
End Function

WScript.Echo "15:", LitOps(CInt(32767))
WScript.Echo "16:", LitOps(CInt(-32768))
WScript.Echo "17:", LitOps(CLng(2147483647))
WScript.Echo "18:", LitOps(CLng(-2147483647) - 1)
WScript.Echo "19:", LitOps(CLng(1073741823))
WScript.Echo "20:", LitOps(CLng(1073741824))
WScript.Echo "21:", LitOps(CLng(-1073741824))

' 22: a product doubled at the script's level: Integer, then Long, then Double
Dim k, p, trace
p = 1
For k = 1 To 32
    p = p * 2
    If k >= 14 And k <= 16 Or k >= 30 Then trace = trace & k & ":" & TypeName(p) & " "
Next
WScript.Echo "22:", trace & "."

' 23-24: an error in a statement's second operator, after its first took the short path: the
' statement goes, the next one runs (in a procedure, then at the script's level)
Sub Errs(x, z)
    Dim i, n, b, c, w, r
    On Error Resume Next
    w = 1E+10
    For i = 1 To 3
        n = n + 1
        b = (i + 1) * x
        r = r & Err.Number & ","
        Err.Clear
        c = c + i \ z
        r = r & Err.Number & ","
        Err.Clear
        w = w * 1E+300
        r = r & Err.Number & ";"
        Err.Clear
    Next
    WScript.Echo "23:", n, TypeName(b), TypeName(c), c, w, r
End Sub
Errs "abc", 0
Errs 2, 1

Dim j, n2, b2, c2, r2, x2, z2
x2 = "abc" : z2 = 0
On Error Resume Next
For j = 1 To 2
    n2 = n2 + 1
    b2 = (j - 1) - x2
    r2 = r2 & Err.Number & ","
    Err.Clear
    c2 = c2 + j Mod z2
    r2 = r2 & Err.Number & ";"
    Err.Clear
Next
On Error GoTo 0
WScript.Echo "24:", n2, TypeName(b2), TypeName(c2), r2
