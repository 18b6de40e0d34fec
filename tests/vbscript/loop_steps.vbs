' A counted loop's step and the destinations of arithmetic in loops: a Long counter the body
' leaves alone takes the short step; an Integer counter, a counter the body set, the last turn
' go by the general rules. Arithmetic writes through a reference (a script variable in a loop at
' the script's level, a parameter by reference) and over a text or an array. A literal divisor
' is held in the instruction unless it is 0 or -1.
Dim i, n, t

' 1: an Integer counter that becomes a Long
t = ""
For i = 32766 To 32769
    t = t & TypeName(i) & " " & i & ","
Next
WScript.Echo "1:", t, TypeName(i), i

' 2: a Long counter the body sets: the loop goes on from the value it was given
t = ""
For i = 40000 To 40010
    t = t & i & ","
    If i = 40001 Then i = 40007
Next
WScript.Echo "2:", t, i

' 3: a negative step, the end not met exactly
t = ""
For i = 40005 To 40000 Step -2
    t = t & i & ","
Next
WScript.Echo "3:", t, i

' 4: a Long step
t = ""
For i = 1 To 200000 Step 50000
    t = t & i & ","
Next
WScript.Echo "4:", t, TypeName(i), i

' 5: the body makes the counter a Double: the general rules go on
t = ""
For i = 40000 To 40003
    t = t & TypeName(i) & " " & i & ","
    If i = 40001 Then i = i + 0.5
Next
WScript.Echo "5:", t, TypeName(i), i

' 6: a local counter in a procedure, the body in register code
Function Sum(a, b, s)
    Dim i, r
    r = 0
    For i = a To b Step s
        r = r + i * 2 - 1
    Next
    Sum = TypeName(i) & " " & i & " " & r
End Function
WScript.Echo "6:", Sum(40000, 40003, 1), Sum(40003, 40000, -1), Sum(32766, 32768, 1)

' 7: a parameter by reference as the destination, passed on by reference once more
Sub Twice(p)
    Dim i
    For i = 1 To 3
        p = p * 2
    Next
End Sub
Sub Pass(q)
    Twice q
End Sub
Dim v, w
v = "5"
Twice v
w = 3
Pass w
WScript.Echo "7:", TypeName(v), v, TypeName(w), w

' 8: script variables holding a text and an array take a number made in a loop
Dim x, y
x = "abc"
y = Array(1, 2)
For i = 1 To 2
    x = i * 3
    y = i + 0.5
Next
WScript.Echo "8:", TypeName(x), x, TypeName(y), y

' 9: an error in the body under On Error Resume Next: the loop goes on
On Error Resume Next
t = ""
For i = 40000 To 40002
    n = 1 \ (i - 40001)
    t = t & Err.Number & ","
    Err.Clear
Next
On Error GoTo 0
WScript.Echo "9:", t, i

' 10: the lowest Long divided by the literals -1 (an overflow) and 1
Dim m, r
m = CLng(-2147483647) - 1
On Error Resume Next
t = ""
For i = 1 To 1
    r = "unset"
    r = m \ -1
    t = Err.Number & " " & r
    Err.Clear
    r = m \ 1
    t = t & "," & Err.Number & " " & TypeName(r) & " " & r
    r = m Mod 7
    t = t & "," & TypeName(r) & " " & r
Next
On Error GoTo 0
WScript.Echo "10:", t
