' A script variable assigned an operator of other operands (`g = a * 2 + 1`), at the script's
' level and in procedures: the short path's types made in the variable whatever it held, every
' other value by the general rules, a failing operator leaves the variable as it was, and calls
' among the operands run before the variable is written
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class
Dim g, a, x, i, r, s, e, n, b, t, bo, z

a = 3 : g = a * 2 + 1 : r = TypeName(g) & g
x = 1.5 : g = x * 2 : r = r & " " & TypeName(g) & g
g = x * 3 + 1 : r = r & " " & TypeName(g) & g
i = 32767 : g = i + 1 : r = r & " " & TypeName(g) & g
i = 2147483647 : g = i + 1 : r = r & " " & TypeName(g) & g
a = 7 : g = a / 2 : r = r & " " & TypeName(g) & g
g = a \ 2 : r = r & " " & TypeName(g) & g
g = a Mod 4 : r = r & " " & TypeName(g) & g
g = 2 : g = a + g : r = r & " " & TypeName(g) & g
WScript.Echo "1:", r

g = "text" : g = a + 1 : r = TypeName(g) & g
Set g = New Box : g = a + 1 : r = r & " " & TypeName(g) & g
g = Array(1, 2) : g = a + 1 : r = r & " " & TypeName(g) & g
WScript.Echo "2:", r

s = "5" : g = s + 1 : r = TypeName(g) & g
e = Empty : g = e + 2 : r = r & " " & TypeName(g) & g
n = Null : g = n + 2 : r = r & " " & TypeName(g)
Set b = New Box : b.v = 4 : g = b + 1 : r = r & " " & TypeName(g) & g
t = "a" : g = t + "b" : r = r & " " & TypeName(g) & g
bo = True : g = bo + 1 : r = r & " " & TypeName(g) & g
WScript.Echo "3:", r

On Error Resume Next
g = 7 : z = 0 : g = a / z : r = Err.Number & " " & g : Err.Clear
g = 7 : s = "x" : g = s + 1 : r = r & " " & Err.Number & " " & g : Err.Clear
g = 7 : x = 1E+308 : g = x * 10 + 1
r = r & " " & Err.Number & " " & g : Err.Clear
On Error GoTo 0
WScript.Echo "4:", r

Function Bump()
    g = 100
    Bump = 1
End Function
Function SetA()
    a = 10
    SetA = 1
End Function
g = 0 : a = 7 : g = Bump() + a : r = g
g = 0 : g = a + SetA() : r = r & " " & g & " " & a
WScript.Echo "5:", r

Sub P(k)
    g = k * 2 + a
    r = TypeName(g) & g
    g = k * k
    r = r & " " & TypeName(g) & g
End Sub
Sub Q(ByRef v)
    g = v * 2
End Sub
P 3
g = 5 : Q g : r = r & " " & g
WScript.Echo "6:", r
