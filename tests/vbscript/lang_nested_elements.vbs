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
