' Assignment into an element of an array that is itself an element of an array
Dim x
x = Array(Array("a", 0))
x(0)(1) = 5
WScript.Echo "x(0)(1):", x(0)(0), x(0)(1)
Dim y : y = x
y(0)(0) = "b"
WScript.Echo "a copy is its own:", x(0)(0), y(0)(0)
Dim g(1, 1)
g(1, 0) = Array(1, 2, 3)
g(1, 0)(2) = 30
WScript.Echo "in a 2-D array:", g(1, 0)(2)
Sub Local()
    Dim m(0)
    m(0) = Array(0, 0)
    m(0)(1) = "local"
    WScript.Echo "local:", m(0)(1)
End Sub
Local
Dim deep : deep = Array(Array(Array(1, 2), "b"), 0)
deep(0)(0)(1) = 20
WScript.Echo "three levels:", deep(0)(0)(0), deep(0)(0)(1), deep(0)(1)
Dim d : Set d = CreateObject("Scripting.Dictionary")
Dim h : h = Array(d)
h(0)("k") = "v"
WScript.Echo "default member of an element:", d("k")
On Error Resume Next
x(0)(7) = 1
WScript.Echo "out of range:", Err.Number
Err.Clear
Dim z : z = Array("text")
z(0)(0) = 1
WScript.Echo "element no array:", Err.Number
Err.Clear
deep(0)(1)(0) = 1
WScript.Echo "middle element no array:", Err.Number, deep(0)(1)
Err.Clear
' Chains that start at a member: a class field is assigned in place, as a variable is
Class Holder
    Public a
    Private hidden
    Public Property Get Copy()
        Copy = hidden
    End Property
    Private Sub Class_Initialize()
        a = Array(Array(1, 2), Array(Array(3, 4, 5), 6))
        hidden = Array(7, 8)
    End Sub
End Class
Dim o : Set o = New Holder
o.a(0)(1) = 20
o.a(1)(0)(2) = 50
WScript.Echo "class field:", o.a(0)(0), o.a(0)(1), o.a(1)(0)(0), o.a(1)(0)(2), o.a(1)(1), Err.Number
Dim w : Set w = New Holder
With w
    .a(0)(0) = "with"
End With
WScript.Echo "field in With:", w.a(0)(0), o.a(0)(0)
' A property's value and a Dictionary's item are copies: the store reaches only the copy
o.Copy()(0) = 70
WScript.Echo "property value:", o.Copy()(0), Err.Number
Dim dd : Set dd = CreateObject("Scripting.Dictionary")
dd("k") = Array(1, 2)
dd("k")(0) = 5
WScript.Echo "dictionary item:", dd("k")(0), Err.Number
Set dd("inner") = CreateObject("Scripting.Dictionary")
dd("inner")("x") = "reached"
WScript.Echo "dictionary in a dictionary:", dd("inner")("x"), Err.Number
o.a(0)(9) = 1
WScript.Echo "field out of range:", Err.Number
