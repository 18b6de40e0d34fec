' Elements of array variables read and written in loop bodies (register code): an Integer or
' Long subscript reaches the element at once; any other subscript is read by the general rules
' first (a Double rounds to even, a text is read as a number, an object gives its default
' value, which may replace the array), and the array is looked at after it. A number stored
' replaces whatever the element held.
Class Changer
    Public Default Property Get Value
        ReDim g(5)
        g(4) = 40
        Value = 4
    End Property
End Class

Function Sums()
    Dim a(5), i
    For i = 0 To 5
        a(i) = i * i
    Next
    For i = 1 To 5
        a(i) = a(i - 1) + a(i)
    Next
    Sums = Join(a, ",")
End Function

Function LongSubscripts()
    Dim b(3), k, n
    k = CLng(2)
    For n = 1 To 2
        b(k) = n * 7
        b(k + 1) = b(k) * 3
    Next
    LongSubscripts = TypeName(k) & " " & b(2) & " " & b(3)
End Function

Dim g(), o, i, r, c(3), t, e(2)
ReDim g(2)

' 1-2: Integer and Long subscripts in a procedure's loops
WScript.Echo "1:", Sums()
WScript.Echo "2:", LongSubscripts()

' 3: subscripts that are no Integer or Long: Doubles (to even) and a text
For i = 1 To 1
    c(0) = 0 : c(1) = 0 : c(2) = 0 : c(3) = 0
    t = 2.5
    c(t) = 1
    t = 0.5
    c(t) = c(t) + 3
    t = 1.5
    c(t) = c(t) + 10
    t = "1"
    c(t) = c(t) + 5
Next
WScript.Echo "3:", c(0), c(1), c(2), c(3)

' 4-5: an object subscript whose default value replaces the array: the element is the new array's
Set o = New Changer
For i = 1 To 1
    r = g(o) + 1
Next
WScript.Echo "4:", r, UBound(g)
For i = 1 To 1
    g(o) = 9
Next
WScript.Echo "5:", g(4), UBound(g)

' 6: numbers stored over a text and an array; a text made in the loop
c(0) = "text"
c(1) = Array(1, 2)
For i = 0 To 2
    c(i) = i + 0.5
Next
For i = 3 To 3
    c(i) = "n" & i
Next
WScript.Echo "6:", TypeName(c(0)), c(0), TypeName(c(1)), c(1), c(2), TypeName(c(3)), c(3)

' 7: errors under On Error Resume Next: subscripts out of range read and written, the loop goes on
On Error Resume Next
t = ""
For i = 2 To 4
    e(i) = i * 10
    t = t & Err.Number & " "
    Err.Clear
    r = e(i + 1) + 1
    t = t & Err.Number & " " & r & ","
    Err.Clear
Next
On Error GoTo 0
WScript.Echo "7:", t
