' A counted loop whose counter is an Integer: each turn is counter + step by the ordinary
' arithmetic, so the counter stays an Integer while the sum fits one and is a Long from the turn
' it passes 32767 or -32768; the body may set the counter to any value.
Dim i, n, t, s

' 1: upwards across 32767
t = ""
For i = 32765 To 32769
    t = t & TypeName(i) & " " & i & ","
Next
WScript.Echo "1:", t, TypeName(i), i

' 2: a negative step across -32768
t = ""
For i = -32764 To -32770 Step -2
    t = t & TypeName(i) & " " & i & ","
Next
WScript.Echo "2:", t, TypeName(i), i

' 3: the end at the Integer range's ends: the last step makes a Long
t = ""
For i = 32766 To 32767
    t = t & TypeName(i) & " " & i & ","
Next
t = t & TypeName(i) & " " & i & ";"
For i = -32767 To -32768 Step -1
    t = t & TypeName(i) & " " & i & ","
Next
WScript.Echo "3:", t, TypeName(i), i

' 4: the body sets the counter forward to another Integer
t = "" : n = 0
For i = 1 To 10
    n = n + 1
    t = t & i & ","
    If i = 3 Then i = 7
Next
WScript.Echo "4:", n, t, TypeName(i), i

' 5: the body makes the counter a Long below 32767
t = "" : n = 0
For i = 1 To 32768
    n = n + 1
    t = t & TypeName(i) & " " & i & ","
    If i = 2 Then i = CLng(32766)
Next
WScript.Echo "5:", n, t, TypeName(i), i

' 6: the body makes the counter a Double
t = "" : n = 0
For i = 1 To 5
    n = n + 1
    t = t & i & ","
    If i = 2 Then i = 2.5
Next
WScript.Echo "6:", n, t, TypeName(i), i

' 7: a Long step makes the counter a Long at the first step
t = ""
For i = 1 To 3 Step CLng(1)
    t = t & TypeName(i) & " " & i & ","
Next
WScript.Echo "7:", t, TypeName(i), i

' 8: in a procedure, its counters locals: an Integer inner loop, and a step of 5 across 32767
Function InnerLoops()
    Dim j, k, s, t
    s = 0
    For j = 1 To 3
        For k = 0 To 999
            s = s + k
        Next
    Next
    t = s & " " & TypeName(k) & " " & k & ";"
    For k = 32760 To 32770 Step 5
        t = t & TypeName(k) & " " & k & ","
    Next
    InnerLoops = t & " " & TypeName(k) & " " & k
End Function
WScript.Echo "8:", InnerLoops()

' 9: the same Integer inner loop at the script's level
s = 0
For n = 1 To 3
    For i = 0 To 999
        s = s + i
    Next
Next
WScript.Echo "9:", s, TypeName(i), i
