' Class members: arguments on a plain field, a Let receiving an object, Set on a Let-only property,
' and a script class named like the built-in RegExp
Class Holder
    Public Default Property Get Value
        Value = "default value"
    End Property
End Class
Class C
    Public p
    Public arr
    Public held
    Private got
    Public Property Let L(v)
        got = TypeName(v)
        If IsObject(v) Then got = got & " " & v.Value
    End Property
    Public Property Get Seen
        Seen = got
    End Property
    Public Property Let Both(v)
        got = "let " & TypeName(v)
    End Property
    Public Property Set Both(v)
        got = "set " & TypeName(v)
    End Property
    Sub Class_Initialize
        arr = Array(10, 20)
    End Sub
    Sub LetInside(v)
        L = v
    End Sub
End Class
Dim o : Set o = New C
o.p = 5
On Error Resume Next
Dim x
x = Empty : x = o.p(0) : WScript.Echo "field(0):", Err.Number, IsEmpty(x) : Err.Clear
x = Empty : x = o.p() : WScript.Echo "field():", Err.Number, IsEmpty(x) : Err.Clear
x = o.p : WScript.Echo "field:", Err.Number, x : Err.Clear
x = o.arr(1) : WScript.Echo "array field(1):", Err.Number, x : Err.Clear
Set o.held = New Holder
x = o.held(): WScript.Echo "object field():", Err.Number, x : Err.Clear

Dim h : Set h = New Holder
o.L = h : WScript.Echo "Let of an object:", Err.Number, o.Seen : Err.Clear
o.LetInside h : WScript.Echo "Let inside the class:", Err.Number, o.Seen : Err.Clear
o.L = 3 : WScript.Echo "Let of a number:", Err.Number, o.Seen : Err.Clear
Set o.L = h : WScript.Echo "Set on a Let-only property:", Err.Number : Err.Clear
o.Both = h : WScript.Echo "Let beside a Set:", Err.Number, o.Seen : Err.Clear
Set o.Both = h : WScript.Echo "Set beside a Let:", Err.Number, o.Seen : Err.Clear
o.p = h : WScript.Echo "field takes the default value:", Err.Number, o.p : Err.Clear
On Error GoTo 0

Class RegExp
    Public Pattern
End Class
Dim r : Set r = New RegExp
r.Pattern = "b+"
r.Global = True
WScript.Echo "New RegExp:", TypeName(r), r.Replace("abbcb", "-")
