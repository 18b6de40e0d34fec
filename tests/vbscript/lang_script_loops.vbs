' Loops outside procedures read and write the script's variables: a procedure, an Execute text
' and the host see each value the moment it is written, ByRef passes the variable itself
Dim i, s, a(3), t, n
s = 0
Sub Show(label)
    WScript.Echo label, s
End Sub
Sub Twice(x)
    x = x * 2
End Sub
For i = 1 To 3
    s = s + i
    Show "1: a procedure sees s:"
Next
For i = 1 To 2
    Execute "s = s + 100"
    s = s + 1
Next
WScript.Echo "2: Execute in the loop:", s
For i = 1 To 2
    Twice s
    s = s + 1
Next
WScript.Echo "3: ByRef to a procedure:", s
t = 0
For i = 0 To 3
    a(i) = i * i
    t = t + a(i)
Next
WScript.Echo "4: elements of a script array:", t, a(3)
ReDim b(2)
For i = 0 To 2
    b(i) = i + 1
    u = u + b(i)
Next
WScript.Echo "5: an array ReDim made and a name never declared:", b(2), u
n = 0
Do While n < 5
    n = n + 2
Loop
WScript.Echo "6: Do While:", n
For i = 1 To 10
    s = i
    If i = 4 Then Exit For
Next
WScript.Echo "7: Exit For leaves the counter and s:", i, s
On Error Resume Next
n = 1
For i = 1 To 3
    n = n + "x"
    s = -i
Next
WScript.Echo "8: an error in the loop under On Error Resume Next:", n, s, Err.Number
Err.Clear
On Error GoTo 0
ExecuteGlobal "For i = 1 To 3 : t = t * 10 + i : Next"
WScript.Echo "9: a loop of an ExecuteGlobal text:", t
