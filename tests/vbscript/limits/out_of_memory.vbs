' Out of memory (run under a 600 MB address-space limit, tests/CMakeLists.txt): each statement
' below fails with 7 (14, out of string space, for a String() past the library's length cap),
' On Error Resume Next goes on, and the engine and its host keep working; untrapped, 7 ends the
' script as an error.
On Error Resume Next
Dim s, i, a, d
s = String(1000000000, "x")
WScript.Echo "1:", Err.Number : Err.Clear
ReDim a(100000000)
WScript.Echo "2:", Err.Number : Err.Clear
s = "x"
For i = 1 To 40
    s = s & s
    If Err.Number <> 0 Then Exit For
Next
WScript.Echo "3:", Err.Number, i < 40 : Err.Clear
s = Empty
Function Grow(n)
    Grow = Space(n) & Space(n)
End Function
s = Grow(80000000)
WScript.Echo "4:", Err.Number, IsEmpty(s) : Err.Clear
Execute "s = Space(80000000) & Space(80000000) & Space(80000000)"
WScript.Echo "5:", Err.Number : Err.Clear
a = Array(1, 2)
WScript.Echo "6:", a(1) + 1
On Error GoTo 0
s = Grow(80000000)
WScript.Echo "not reached"
