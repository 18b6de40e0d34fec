' Operators inside a statement's expression in loops (their results feed the next operator):
' each operand subtype through them, their general rules, errors under On Error Resume Next, an
' element's subscript of inner operators, an operator beside an element the tree reads.
Class Five
    Public Default Property Get Value
        Value = 5
    End Property
End Class

Function Show(v)
    If IsNull(v) Then
        Show = "Null"
    Else
        Show = TypeName(v) & " " & v
    End If
End Function

' 1-10: five expressions of inner operators, in a procedure's loop
Function Inner(ByVal x, ByVal y)
    Dim i, a, b, c, d, e
    For i = 1 To 1
        a = (x + 1) * 2 - y
        b = (x - y) \ 2
        c = (x * y) Mod 7
        d = (x / 2) + 0.5
        e = (x * 0.5) * 4
    Next
    Inner = Show(a) & "|" & Show(b) & "|" & Show(c) & "|" & Show(d) & "|" & Show(e)
End Function

Dim o5 : Set o5 = New Five
WScript.Echo "1:", Inner(CInt(5), CInt(3))
WScript.Echo "2:", Inner(CInt(32767), CInt(2))
WScript.Echo "3:", Inner(CLng(2147483647), CLng(1))
WScript.Echo "4:", Inner("12", "3")
WScript.Echo "5:", Inner(Empty, Empty)
WScript.Echo "6:", Inner(Null, CInt(1))
WScript.Echo "7:", Inner(True, CInt(2))
WScript.Echo "8:", Inner(o5, CInt(3))
WScript.Echo "9:", Inner(7.5, CInt(2))
WScript.Echo "10:", Inner(CByte(200), CByte(100))

' 11: Currency and Date through the first two (x by reference: the slots of such a procedure)
Function InnerCD(x, ByVal y)
    Dim i, a, b
    For i = 1 To 1
        a = (x + 1) * 2 - y
        b = (x + 1) - y
    Next
    InnerCD = TypeName(a) & " " & CDbl(a) & "|" & TypeName(b) & " " & CDbl(b)
End Function
WScript.Echo "11:", InnerCD(CCur(1.5), CInt(1)), InnerCD(#1/1/2000#, CInt(1))

' 12-13: errors in an inner operator (13: \ reads 1E+308 as a Long first: overflow, not the zero
' divisor): its statement goes, the next one runs
Function InnerErr(ByVal x, ByVal y)
    Dim i, a, b, r
    On Error Resume Next
    For i = 1 To 2
        a = (x + 1) * 2 - y
        r = r & Err.Number & ","
        Err.Clear
        b = (x \ y) + 1
        r = r & Err.Number & ";"
        Err.Clear
    Next
    InnerErr = r & " " & Show(a) & " " & TypeName(b)
End Function
WScript.Echo "12:", InnerErr("abc", CInt(1))
WScript.Echo "13:", InnerErr(1E+308, CInt(0))

' 14-15: at the script's level: a sum of elements whose subscript is inner arithmetic (a text
' subscript takes the tree's path), and an operator beside an element read by the tree (an
' object's default value as the subscript)
Dim arr(9), j, t, s, k
For j = 0 To 9 : arr(j) = j * 10 : Next
t = 0
For j = 0 To 3
    t = t + arr(j * 2 + 1)
Next
k = "1"
For j = 1 To 2
    t = t + arr(k * 2 + 1) - 1
Next
WScript.Echo "14:", t
s = 0
For j = 1 To 3
    s = s + arr(o5) - 1
Next
WScript.Echo "15:", s, (s * 2 + 1) Mod 100
