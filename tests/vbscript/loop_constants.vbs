' Arithmetic with a constant on the right inside loops: each operator over operands of every
' subtype with an Integer literal (most literals are), a Long, a Double and a text literal
Class Five
    Public Default Property Get Value
        Value = 5
    End Property
End Class

Function Show(v)
    If IsNull(v) Then
        Show = "Null"
    Else
        Show = TypeName(v) & " " & v
    End If
End Function

' The six operators with the Integer 2 on the right, in the loop of a procedure
Function IntOps(x)
    Dim i, a, s, m, d, q, r
    For i = 1 To 1
        a = x + 2
        s = x - 2
        m = x * 2
        d = x / 2
        q = x \ 2
        r = x Mod 2
    Next
    IntOps = Show(a) & "|" & Show(s) & "|" & Show(m) & "|" & Show(d) & "|" & Show(q) & "|" & Show(r)
End Function

' 1-5: Integers and Longs, past their ranges
WScript.Echo "1:", IntOps(CInt(7))
WScript.Echo "2:", IntOps(CInt(32767))
WScript.Echo "3:", IntOps(CInt(-32768))
WScript.Echo "4:", IntOps(CLng(100000))
WScript.Echo "5:", IntOps(CLng(2147483647))
' 6-11: a Double, a text, Empty, Null, a Boolean, a Byte
WScript.Echo "6:", IntOps(7.25)
WScript.Echo "7:", IntOps("9")
WScript.Echo "8:", IntOps(Empty)
WScript.Echo "9:", IntOps(Null)
WScript.Echo "10:", IntOps(True)
WScript.Echo "11:", IntOps(CByte(200))
' 12: an object's default value
Dim o5 : Set o5 = New Five
WScript.Echo "12:", IntOps(o5)

' 13: a Long, a Double and a text literal on the right
Function OtherOps(x)
    Dim i, a, m, s
    For i = 1 To 1
        a = x + 40000
        m = x * 0.5
        s = x - "3"
    Next
    OtherOps = Show(a) & "|" & Show(m) & "|" & Show(s)
End Function
WScript.Echo "13:", OtherOps(CInt(10)), OtherOps(CLng(-7))

' 14-15: a zero or -1 on the right, and an overflow, under On Error Resume Next: the error is
' the statement's and the loop goes on with the next one
Function Edges(x)
    Dim i, r, t
    On Error Resume Next
    t = ""
    For i = 1 To 1
        r = "unset"
        r = x / 0
        t = t & Err.Number & " " & r & ","
        Err.Clear
        r = x \ 0
        t = t & Err.Number & " " & r & ","
        Err.Clear
        r = x Mod 0
        t = t & Err.Number & " " & r & ","
        Err.Clear
        r = x \ -1
        t = t & Err.Number & " " & r & ","
        r = x Mod -1
        t = t & Err.Number & " " & r
    Next
    Edges = t
End Function
WScript.Echo "14:", Edges(7)
Function Overflow(x)
    Dim i, r
    On Error Resume Next
    r = "unset"
    For i = 1 To 1
        r = x * 2
    Next
    Overflow = Err.Number & " " & r
End Function
WScript.Echo "15:", Overflow(1E+308), Overflow(CInt(20000))

' 16-17: at the script's level, over the text's own variables
Dim k, s16
s16 = 0
For k = 1 To 1234
    s16 = (s16 + k * 3 - 1) Mod 1000
Next
WScript.Echo "16:", Show(s16)
s16 = 0
For k = 32766 To 32768
    s16 = s16 + k * 2
Next
WScript.Echo "17:", Show(s16), Show(k)

' 18: an Integer literal inside a subscript, the key of every subtype
Dim arr(4), keys, n, v, t18
For n = 0 To 4
    arr(n) = (n + 1) * 10
Next
keys = Array(0, 1.25, "2", True)
t18 = ""
For n = 0 To 3
    k = keys(n)
    v = arr(k + 1) * 2
    t18 = t18 & v & ","
Next
WScript.Echo "18:", t18
