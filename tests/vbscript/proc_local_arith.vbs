' Arithmetic assigned to a local in a procedure's body (outside loops): the result made in the
' local, by the short path for Integers, Longs and Doubles and by the general rules for every
' other operand; a failing operator leaves the local as it was. Then arithmetic and comparisons
' of literals and locals as values: arguments and conditions
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class

Dim order

Function Note(x)
    order = order & x
    Note = x
End Function

Function Widen(a, b)
    Widen = a + b
End Function

Function Less(a, b)
    Less = a - b
End Function

Function Times(a, b)
    Times = a * b
End Function

Function Quot(a, b)
    Quot = a \ b
End Function

Function Rest(a, b)
    Rest = a Mod b
End Function

Function Ratio(a, b)
    Ratio = a / b
End Function

Sub Twice(x)
    x = x + x
End Sub

Sub TwiceVal(ByVal x)
    x = x + x
End Sub

Function BothCalls()
    BothCalls = Note(2) * Note(5)
End Function

Function LocalAndCall(n)
    LocalAndCall = n + Note(n)
End Function

Function Kept(a, b)
    Dim r
    On Error Resume Next
    r = 7
    r = a - b
    Kept = r & " " & Err.Number
End Function

Function Pass(v)
    Pass = v
End Function

Function Below(n)
    If n < 2 Then
        Below = "below"
    Else
        Below = "not below"
    End If
End Function

Sub Args(label, n)
    Dim v
    v = Pass(n - 1)
    WScript.Echo label, TypeName(v), v & "", Below(n)
End Sub

Sub Show(label, v)
    WScript.Echo label, v, TypeName(v)
End Sub

Sub Run()
    Dim o, n
    ' 1-6: the short path: Integer, Long, Double, and their widening
    Show "1:", Widen(2, 3)
    Show "2:", Widen(32767, 1)
    Show "3:", Widen(2147483647, 1)
    Show "4:", Times(300, 300)
    Show "5:", Less(1.5, 2)
    Show "6:", Quot(7, 2) & " " & Rest(-7, 3) & " " & Ratio(1, 4)
    ' 7-12: the general rules: texts, Empty, Null, Boolean, an object's default value
    Show "7:", Widen("1", 2)
    Show "8:", Widen("a", "b")
    Show "9:", Widen(Empty, Empty)
    WScript.Echo "10:", IsNull(Widen(Null, 1)), TypeName(Widen(1, Null))
    Show "11:", Widen(True, True)
    Set o = New Box
    o.v = 40
    Show "12:", Widen(o, 2)
    ' 13-14: a parameter by reference takes the result, one by value does not pass it back
    n = 21
    Twice n
    TwiceVal n
    Show "13:", n
    n = "ab"
    Twice n
    Show "14:", n
    ' 15-16: calls among the operands run once each, left to right
    order = ""
    Show "15:", BothCalls() & " " & order
    order = ""
    Show "16:", LocalAndCall(4) & " " & order
    ' 17-19: an operator that fails leaves the local as it was
    Show "17:", Kept(5, 2)
    Show "18:", Kept("x", 1)
    Show "19:", Kept(-1.7976931348623157E+308, 1.7976931348623157E+308)
End Sub

Run

' 20-21: errors not trapped in the procedure end its call: Division by zero, Overflow
On Error Resume Next
n = Quot(1, 0)
WScript.Echo "20:", Err.Number
Err.Clear
n = 5
n = Times(1E+308, 10)
WScript.Echo "21:", Err.Number, n, TypeName(n)
On Error GoTo 0

' 22-28: n - 1 as an argument and n < 2 as a condition, n by the general rules where it is no
' number (a text beside a literal number is read as a number)
Args "22:", 1
Args "23:", 32767
Args "24:", 2.5
Args "25:", "10"
Args "26:", True
Args "27:", Empty
Args "28:", Null
