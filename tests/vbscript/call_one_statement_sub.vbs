' Subs whose whole body is `g = g op y` on a script variable g, y a parameter or a literal, called
' from loops with their arguments in registers: numbers of each type, and the operands the
' arithmetic's general rules take
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class
Dim g, r
Sub Bump(a) : g = g + a : End Sub
Sub Scale(a) : g = g * a : End Sub
Sub Halve(a) : g = g / 2 : End Sub
Sub Cut(a, b) : g = g - b : End Sub
Sub Split(a) : g = g \ a : End Sub

Sub Loops()
    Dim i, b
    ' 1-3: numbers of each type
    g = 0
    For i = 1 To 10
        Bump i
    Next
    WScript.Echo "1:", g, TypeName(g)
    g = 1
    For i = 1 To 16
        Scale 2
    Next
    WScript.Echo "2:", g, TypeName(g)
    g = 7
    For i = 1 To 2
        Halve i
        Cut i, 1
    Next
    WScript.Echo "3:", g
    ' 4-7: a text, an object, Null, a zero divisor
    g = "ab"
    For i = 1 To 2
        Bump "c"
    Next
    WScript.Echo "4:", g
    Set b = New Box
    b.v = 4
    Set g = b
    For i = 1 To 2
        Bump 1
    Next
    WScript.Echo "5:", g, TypeName(g)
    g = Null
    For i = 1 To 2
        Bump 1
    Next
    WScript.Echo "6:", IsNull(g)
    On Error Resume Next
    g = 7
    For i = 1 To 1
        Split 0
    Next
    WScript.Echo "7:", Err.Number, g
    Err.Clear
    On Error GoTo 0
    ' 8: the variable itself as the argument, by reference
    g = 3
    For i = 1 To 2
        Bump g
    Next
    WScript.Echo "8:", g
End Sub
Loops

' 9: at the script's level
g = 0
For r = 1 To 5
    Bump r
Next
WScript.Echo "9:", g
