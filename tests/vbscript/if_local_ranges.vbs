' Ifs of one condition comparing a local with an Integer or Long literal, the literal on either
' side, for locals of every type (an integer by its range, any other by the general rules); and a
' local assigned a local, of every type, over a text or a number
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class

Function Rel(n)
    Dim s
    If n < 2 Then s = s & "<" Else s = s & "."
    If n <= 2 Then s = s & "l" Else s = s & "."
    If n > 2 Then s = s & ">" Else s = s & "."
    If n >= 2 Then s = s & "g" Else s = s & "."
    If n = 2 Then s = s & "=" Else s = s & "."
    If n <> 2 Then s = s & "#" Else s = s & "."
    s = s & " "
    If 2 > n Then
        s = s & "<"
    Else
        s = s & "."
    End If
    If 2 >= n Then s = s & "l" Else s = s & "."
    If 2 < n Then s = s & ">" Else s = s & "."
    If 2 <= n Then s = s & "g" Else s = s & "."
    If 2 = n Then s = s & "=" Else s = s & "."
    If 2 <> n Then
        s = s & "#"
    End If
    Rel = s
End Function

Function Big(n)
    If n < 40000 Then Big = "below" Else Big = "not below"
End Function

Function Sign(n)
    If n > -1 Then Sign = "+" Else Sign = "-"
End Function

Function Pass(n)
    Pass = n
End Function

Function Keep(a)
    Dim b
    b = a
    b(0) = 9
    Keep = a(0) & b(0)
End Function

Function Unbox(o)
    Dim t
    t = o
    Unbox = TypeName(t) & t
End Function

Function Over(n)
    Dim t
    t = "abc"
    t = n
    Over = TypeName(t) & t
End Function

Dim b, big2
Set b = New Box
b.v = 3
big2 = 2147483647
' 1-9: each type of local against the literal 2
WScript.Echo "1:", Rel(1)
WScript.Echo "2:", Rel(2)
WScript.Echo "3:", Rel(3)
WScript.Echo "4:", Rel(100000)
WScript.Echo "5:", Rel(2.5)
WScript.Echo "6:", Rel("2")
WScript.Echo "7:", Rel(Empty)
WScript.Echo "8:", Rel(Null)
WScript.Echo "9:", Rel(b)
' 10-11: a Long literal at its edge, a negated literal
WScript.Echo "10:", Big(39999), Big(40000), Big(-40000), Big(big2)
WScript.Echo "11:", Sign(0), Sign(-1)
' 12-15: a local assigned a local
WScript.Echo "12:", Pass("text"), IsNull(Pass(Null)), IsEmpty(Pass(Empty)), TypeName(Pass(2.5))
WScript.Echo "13:", Keep(Array(1, 2))
WScript.Echo "14:", Unbox(b)
WScript.Echo "15:", Over(4)
