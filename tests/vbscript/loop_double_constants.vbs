' Arithmetic with a Double literal on the right, inside loops: a Double, Integer or Long on the
' left makes a Double; every other left operand goes by the operators' rules (Empty, Boolean, a
' text, a Single, Null), and so do an overflow, a zero divisor and a text that is no number.
Dim i, x, r, v(7), n
v(0) = 3 : v(1) = 100000 : v(2) = 1.5 : v(3) = Empty : v(4) = True : v(5) = "2" : v(6) = CSng(1.5) : v(7) = Null

' 1: the left operand's types, an element read in place
r = ""
For n = 0 To 7
    x = v(n) * 0.5
    r = r & TypeName(x) & " " & x & ";"
Next
WScript.Echo "1:", r

' 2: the four operators on a variable
r = ""
x = 10
For i = 1 To 3
    x = x + 0.5
    x = x - 0.25
    x = x * 2.0
    x = x / 4.0
    r = r & x & ";"
Next
WScript.Echo "2:", r

' 3: the loop's Integer counter on the left
r = ""
For i = 1 To 3
    x = i / 2.0
    r = r & TypeName(x) & " " & x & ";"
Next
WScript.Echo "3:", r

' 4: errors under On Error Resume Next: an overflow, a zero divisor, a text, an overflow of a
' negated value
On Error Resume Next
r = ""
For i = 1 To 1
    x = 1E+308 : Err.Clear : x = x * 10.0 : r = r & Err.Number & " " & x & ";"
    x = 7 : Err.Clear : x = x / 0.0 : r = r & Err.Number & " " & x & ";"
    x = "abc" : Err.Clear : x = x + 0.5 : r = r & Err.Number & " " & x & ";"
    x = 1E+308 : Err.Clear : x = -x - 1E+308 : r = r & Err.Number & ";"
Next
On Error GoTo 0
WScript.Echo "4:", r

' 5: in a procedure: the sum of eight eighths, and of none
Function Scale(ByVal n)
    Dim j, s
    s = 0
    For j = 1 To n
        s = s + 0.125
    Next
    Scale = s
End Function
WScript.Echo "5:", Scale(8), TypeName(Scale(8)), Scale(0), TypeName(Scale(0))
