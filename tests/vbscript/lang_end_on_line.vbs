' A block's closing words after a statement on the same line; a statement on a procedure's header line
Dim x
If True Then
    x = 1
Else x = 3 End If
WScript.Echo "if true:", x
If False Then
    x = 1
Else x = 3 End If
WScript.Echo "if false:", x
If x = 3 Then
    x = 4 End If
WScript.Echo "then part:", x

Sub SetX() x = 7
End Sub
SetX
WScript.Echo "sub header:", x

Sub SetBoth(v) x = v End Sub
SetBoth 9
WScript.Echo "sub on one line:", x

Function Twice(a) Twice = a * 2 End Function
WScript.Echo "function on one line:", Twice(21)

Function Sum(a, b) Sum = a
    Sum = Sum + b End Function
WScript.Echo "function header and end:", Sum(2, 3)

Class Box
    Public v
    Sub Fill() v = 5 End Sub
    Property Get Doubled() Doubled = v * 2 End Property
    Public w End Class
Dim o : Set o = New Box
o.Fill
o.w = 6
WScript.Echo "class:", o.v, o.Doubled, o.w
