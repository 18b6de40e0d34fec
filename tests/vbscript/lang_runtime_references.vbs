' Me = x, .p outside With, Erase(a) and Erase a(0) compile; each fails only when it runs
WScript.Echo "compiled"
Class C
    Public p
    Sub AssignMe(x)
        On Error Resume Next
        Me = x
        WScript.Echo "Me = x:", Err.Number
    End Sub
    Sub DotOutsideWith()
        On Error Resume Next
        .p = 1
        WScript.Echo "in a method:", Err.Number
    End Sub
End Class
Dim o : Set o = New C
o.AssignMe 1
WScript.Echo "Me unchanged:", TypeName(o)
o.DotOutsideWith

On Error Resume Next
.p = 1
WScript.Echo ".p = 1:", Err.Number
Err.Clear
Dim v : v = .p
WScript.Echo "v = .p:", Err.Number
Err.Clear
With o
    .p = 2
End With
WScript.Echo "inside With:", Err.Number, o.p

Dim a(2), d
a(0) = "kept"
Erase(a)
WScript.Echo "Erase(a):", Err.Number, a(0)
Err.Clear
Erase a(0)
WScript.Echo "Erase a(0):", Err.Number, a(0)
Err.Clear
d = Array(1, 2)
Erase d
WScript.Echo "Erase d:", Err.Number, IsArray(d)
