' Statements of loops that let go of an instance's last reference by storing a number over it:
' arithmetic into a variable, into an element (by a variable's subscript and by a variable plus
' a literal), a text into an element; at the script's level and in a procedure. The instance
' terminates before the next statement runs.
Class Tracker
    Public Name
    Private Sub Class_Terminate
        log = log & "[" & Name & " gone]"
    End Sub
End Class

Function Make(n)
    Dim t
    Set t = New Tracker
    t.Name = n
    Set Make = t
End Function

Dim log, x, a(3), i, k

' 1: arithmetic into a variable that holds the instance
log = ""
Set x = Make("x")
For i = 1 To 1
    x = i + 1
    log = log & "(after)"
Next
WScript.Echo "1:", log, x

' 2: arithmetic into an element that holds the instance, by a variable's subscript and by a
' variable plus a literal
log = ""
Set a(1) = Make("a1")
Set a(3) = Make("a3")
For k = 1 To 1
    a(k) = k * 5
    log = log & "(after)"
    a(k + 2) = k * 7
    log = log & "(after)"
Next
WScript.Echo "2:", log, a(1), a(3)

' 3: a text into an element that holds the instance
log = ""
Set a(2) = Make("a2")
For k = 1 To 1
    a(k + 1) = "s" & k
    log = log & "(after)"
Next
WScript.Echo "3:", log, a(2)

' 4: in a procedure, arithmetic into its own variable
Sub InProc
    Dim y, j
    Set y = Make("y")
    For j = 1 To 1
        y = j * 3
        log = log & "(after)"
    Next
    log = log & y
End Sub
log = ""
InProc
WScript.Echo "4:", log
