' An operator of a Single beside an Integer, Long, Single or Double assigned to a variable (a
' script variable, a procedure's local, a parameter by reference; literals, variables and calls
' as operands): the result's subtype and value, a Single result past its range a Double, and the
' overflows and zero divisors that leave the variable as it was, whatever it held before
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class
Dim g, s, l, d, i, r, t, z, big

s = CSng(1.5) : i = 2 : l = CLng(3) : d = 2.5
g = 2 * s : r = TypeName(g) & g
g = s * i : r = r & " " & TypeName(g) & g
g = 1 - s : r = r & " " & TypeName(g) & g
g = s - 1 : r = r & " " & TypeName(g) & g
g = s + s : r = r & " " & TypeName(g) & g
g = s / 2 : r = r & " " & TypeName(g) & g
g = 3 / s : r = r & " " & TypeName(g) & g
WScript.Echo "1:", r

g = s * l : r = TypeName(g) & g
g = l - s : r = r & " " & TypeName(g) & g
g = s + d : r = r & " " & TypeName(g) & g
g = s + 0.25 : r = r & " " & TypeName(g) & g
g = s / l : r = r & " " & TypeName(g) & g
g = d / s : r = r & " " & TypeName(g) & g
WScript.Echo "2:", r

big = CSng(2 ^ 127)
g = big * 1 : r = TypeName(g) & " " & (g = 2 ^ 127)
g = big * 4 : r = r & " " & TypeName(g) & " " & (g = 2 ^ 129)
g = big + big : r = r & " " & TypeName(g) & " " & (g = 2 ^ 128)
g = big / CSng(0.25) : r = r & " " & TypeName(g) & " " & (g = 2 ^ 129)
WScript.Echo "3:", r

On Error Resume Next
g = 7 : d = 1E+308 : g = big * d : r = Err.Number & " " & g : Err.Clear
g = 7 : g = s / 0 : r = r & " " & Err.Number & " " & g : Err.Clear
g = 7 : i = 0 : g = s / i : r = r & " " & Err.Number & " " & g : Err.Clear
z = CSng(0) : g = 7 : g = z / 0 : r = r & " " & Err.Number & " " & g : Err.Clear
On Error GoTo 0
WScript.Echo "4:", r

g = "text" : g = s * 2 : r = TypeName(g) & g
Set g = New Box : g = s * 2 : r = r & " " & TypeName(g) & g
g = Array(1) : g = 1 - s : r = r & " " & TypeName(g) & g
Set t = New Box : t.v = CSng(0.5) : g = t * 2 : r = r & " " & TypeName(g) & g
WScript.Echo "5:", r

g = 2 * Rnd : r = TypeName(g) & " " & (g >= 0 And g < 2)
g = 1 - Rnd : r = r & " " & TypeName(g) & " " & (g > 0 And g <= 1)
g = -Log(1 - Rnd) : r = r & " " & TypeName(g) & " " & (g >= 0)
WScript.Echo "6:", r

Sub Locals(ByRef out)
    Dim a, b, c, x
    a = CSng(1.5) : b = 2 : c = CLng(3)
    x = a * b : out = TypeName(x) & x
    x = a * c : out = out & " " & TypeName(x) & x
    x = 2 * CSng(0.25) : out = out & " " & TypeName(x) & x
    x = "text" : x = a - 1 : out = out & " " & TypeName(x) & x
    x = CSng(2 ^ 127) : x = x * 4 : out = out & " " & TypeName(x) & " " & (x = 2 ^ 129)
    On Error Resume Next
    x = 7 : x = a / 0 : out = out & " " & Err.Number & " " & x : Err.Clear
    x = 7 : x = CSng(0) / 0 : out = out & " " & Err.Number & " " & x : Err.Clear
End Sub
Locals r
WScript.Echo "7:", r

Sub Twice(ByRef v, ByVal k)
    v = k * 2
End Sub
t = 0 : Twice t, CSng(1.25)
WScript.Echo "8:", TypeName(t) & t
