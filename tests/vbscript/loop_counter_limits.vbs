' A counted loop's counter near the ends of the Long range and the counter's value as the body
' leaves it: the turns step in one test while the next value is within the end, and go on from
' whatever Integer or Long the body stored.
Dim i, n, t, m

' 1: up to the Long range's end: the step past it makes a Double
t = "" : n = 0
For i = 2147483640 To 2147483647 Step 3
    n = n + 1
    t = t & i & ","
Next
WScript.Echo "1:", n, t, TypeName(i), i

' 2: down to the Long range's lowest value
m = CLng(-2147483647) - 1
t = "" : n = 0
For i = -2147483641 To m Step -3
    n = n + 1
    t = t & i & ","
Next
WScript.Echo "2:", n, t, TypeName(i), i

' 3: a step of 0 turns until Exit For
n = 0
For i = 40000 To 40001 Step 0
    n = n + 1
    If n = 5 Then Exit For
Next
WScript.Echo "3:", n, i

' 4: the body sets the counter past the end
t = "" : n = 0
For i = 40000 To 40010
    n = n + 1
    t = t & i & ","
    If i = 40002 Then i = 40020
Next
WScript.Echo "4:", n, t, i

' 5: the body sets the counter back once
t = "" : n = 0
For i = 40000 To 40003
    n = n + 1
    t = t & i & ","
    If i = 40002 And n = 3 Then i = 39999
Next
WScript.Echo "5:", n, t, i

' 6: the end met exactly, upwards and downwards
t = ""
For i = 40000 To 40004 Step 2
    n = n + 1
    t = t & i & ","
Next
t = t & i & ";"
For i = 40004 To 40000 Step -2
    n = n + 1
    t = t & i & ","
Next
WScript.Echo "6:", t, i

' 7: the body makes the counter an Integer: it goes on as one, a Long again past 32767
n = 0
For i = 40000 To 40003
    n = n + 1
    If n = 1 Then i = CInt(5)
Next
WScript.Echo "7:", n, TypeName(i), i

' 8: the same in a procedure, its counter a local
Function Limits()
    Dim i, n, t
    t = "" : n = 0
    For i = 2147483641 To 2147483647 Step 2
        n = n + 1
        t = t & i & ","
        If i = 2147483643 Then i = 2147483644
    Next
    Limits = n & " " & t & " " & TypeName(i) & " " & i
End Function
WScript.Echo "8:", Limits()
