' The register code of loops outside procedures reaches each script variable through what its
' slot refers to: whatever a procedure, an Execute text or the statement itself does to the
' variable meanwhile, the loop reads and writes the variable itself.
ReDim a(2)
Dim i, t, s

' 1: a procedure makes the array the loop writes larger
Sub Grow
    ReDim Preserve a(UBound(a) + 2)
End Sub
t = 0
For i = 0 To 5
    If i > UBound(a) Then Grow
    a(i) = i * 10
    t = t + a(i)
Next
WScript.Echo "1:", t, UBound(a), a(5)

' 2: a procedure assigns the variable the loop adds to
Sub SetS(v)
    s = v
End Sub
s = 0
For i = 1 To 4
    s = s + i
    If i = 2 Then SetS 100
Next
WScript.Echo "2:", s

' 3: an Execute text makes the variable an array, the loop a number again
For i = 1 To 3
    s = i * 2
    Execute "s = Array(s, s)"
    t = s(1) + i
Next
WScript.Echo "3:", t, TypeName(s), s(0)

' 4: a number written over the only reference to an object ends the object after the statement
Class C
    Private Sub Class_Terminate
        WScript.Echo "4: terminated, i =", i
    End Sub
End Class
Set s = New C
For i = 1 To 2
    s = i
    t = i * 3
Next
WScript.Echo "4:", s, t
