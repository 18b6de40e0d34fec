' A script variable assigned arithmetic of itself and a literal or a local (`g = g + a`), in a
' Sub and at the script's level: the short path's types made in the variable, every other value
' by the general rules, and a failing operator leaves the variable as it was
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class
Const c = 5
Dim g, b, r

Sub Step(a)
    g = g + a
End Sub

Sub Ops()
    Dim k
    k = 3
    g = 7 : g = g - k : r = TypeName(g) & g
    g = 7 : g = g * k : r = r & " " & TypeName(g) & g
    g = 7 : g = g / 2 : r = r & " " & TypeName(g) & g
    g = 7 : g = g \ k : r = r & " " & TypeName(g) & g
    g = 7 : g = g Mod k : r = r & " " & TypeName(g) & g
    WScript.Echo "2:", r
End Sub

Sub Widen()
    g = 32767 : g = g + 1
    r = TypeName(g) & g
    g = 2147483647 : g = g + 1
    r = r & " " & TypeName(g) & g
    g = 1.5 : g = g + 1
    r = r & " " & TypeName(g) & g
    WScript.Echo "3:", r
End Sub

Sub Others()
    g = "5" : Step 1 : r = TypeName(g) & g
    g = Empty : Step 2 : r = r & " " & TypeName(g) & g
    g = Null : Step 2 : r = r & " " & TypeName(g)
    Set b = New Box : b.v = 4
    Set g = b : Step 1 : r = r & " " & TypeName(g) & g
    g = True : Step 1 : r = r & " " & TypeName(g) & g
    g = "a" : Step "b" : r = r & " " & TypeName(g) & g
    WScript.Echo "4:", r
End Sub

Sub Fails()
    On Error Resume Next
    g = 7 : g = g / 0
    r = Err.Number & " " & g : Err.Clear
    g = 7 : g = g \ 0
    r = r & " " & Err.Number & " " & g : Err.Clear
    g = "x" : Step 1
    r = r & " " & Err.Number & " " & g : Err.Clear
    On Error GoTo 0
    WScript.Echo "5:", r
End Sub

g = 0
Step 2 : Step 3
WScript.Echo "1:", g, TypeName(g)
Ops
Widen
Others
Fails
g = 10
g = g + 5
g = g - b
g = g * c
WScript.Echo "6:", g
