' & over texts and numbers inside loops, at the script's level and in a procedure: a literal or a
' local text on the left with every kind of right operand, both operands locals (the same one
' too), Null and Empty on either side, numbers on the left, a call on the right that changes the
' local on the left, chains, a Double under a locale with a decimal comma, and the errors.
Dim i, n, r, s, t, v(8)
v(0) = -1 : v(1) = 0 : v(2) = 32767 : v(3) = 32768 : v(4) = &H80000000
v(5) = 2.5 : v(6) = True : v(7) = Null : v(8) = Empty

' 1: a literal on each side of every kind of value
r = ""
For n = 0 To 8
    t = "a" & v(n) & ";"
    r = r & t
Next
WScript.Echo "1:", r

' 2: a local text on the left; both operands the same local, which stays as it was
r = ""
s = "pre"
For n = 0 To 8
    t = s & v(n)
    r = r & t & "|"
Next
For i = 1 To 1
    t = s & s
    r = r & t & " " & s
Next
WScript.Echo "2:", r

' 3: Null and Empty on either side
r = ""
For i = 1 To 1
    t = Null & Null : r = r & TypeName(t) & ";"
    t = v(7) & v(7) : r = r & TypeName(t) & ";"
    t = Null & "x" : r = r & TypeName(t) & " " & t & ";"
    t = "x" & v(7) : r = r & TypeName(t) & " " & t & ";"
    t = v(8) & v(8) : r = r & TypeName(t) & " [" & t & "];"
    t = v(7) & v(8) : r = r & TypeName(t) & " [" & t & "];"
Next
WScript.Echo "3:", r

' 4: numbers on the left, and two numbers
r = ""
For i = 1 To 1
    t = 5 & "x" : r = r & TypeName(t) & " " & t & ";"
    t = 1.5 & 2 : r = r & TypeName(t) & " " & t & ";"
    t = True & 1 : r = r & t & ";"
    t = i & i : r = r & t & ";"
Next
WScript.Echo "4:", r

' 5: a call on the right that changes the local text on the left: the left is read first
Function Bump()
    s = s & "!"
    Bump = "b"
End Function
r = ""
s = "pre"
For i = 1 To 2
    t = s & Bump()
    r = r & t & " " & s & ";"
Next
WScript.Echo "5:", r

' 6: chains, and a text grown in a loop
r = ""
For i = 1 To 1
    t = "a" & 1 & "b" & 2.5 & "c" & -7 & "d"
    r = t
Next
t = ""
For i = 1 To 100
    t = t & "xy" & i
Next
WScript.Echo "6:", r, Len(t), Left(t, 9), Right(t, 6)

' 7: in a procedure, a parameter by value and a local
Function Label(ByVal k, ByVal prefix)
    Dim j, out
    out = ""
    For j = 1 To k
        out = out & prefix & j & ","
    Next
    Label = out
End Function
WScript.Echo "7:", Label(3, "p"), Label(0, "p") = "", TypeName(Label(0, "p"))

' 8: a Double's text follows the locale; an Integer's does not
Dim old
old = SetLocale(1031)
r = ""
For i = 1 To 1
    r = "x" & 2.5 & "|" & "x" & 1000 & "|" & ("y" & v(5))
Next
SetLocale old
WScript.Echo "8:", r

' 9: an array on either side is a type mismatch
On Error Resume Next
r = ""
For i = 1 To 1
    t = "old"
    Err.Clear : t = "a" & Array(1) : r = r & Err.Number & " " & t & ";"
    Err.Clear : t = Array(1) & "a" : r = r & Err.Number & " " & t & ";"
Next
On Error GoTo 0
WScript.Echo "9:", r
