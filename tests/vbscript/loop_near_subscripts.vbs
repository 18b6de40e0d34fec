' Elements of an array variable whose subscript is a variable plus or minus an Integer literal,
' in loops at the script's level and in procedures: read as an operand, read into a variable,
' written; where the variable holds no Integer or Long, the array is none or has two
' dimensions, or the element is not there, the language's rules hold (the subscript's
' arithmetic by its operators, its rounding, the errors).
Dim a(5), b, i, k, t, m(2, 2), x, r, c(4)

' 1: reads, as an operand and into a variable, plus and minus
For i = 0 To 5 : a(i) = i * 10 : Next
t = 0
For k = 0 To 4
    t = t + a(k + 1)
Next
r = ""
For k = 1 To 5
    x = a(k - 1)
    r = r & x & ";"
Next
WScript.Echo "1:", t, r

' 2: writes, one element from the one before it; a copy of the array keeps its values
For k = 0 To 4
    a(k + 1) = a(k) + 1
Next
b = a
For k = 1 To 2
    a(k - 1) = 100 + k
Next
WScript.Echo "2:", Join(a, ","), Join(b, ",")

' 3: a number over a text and a text over a number
a(2) = "text"
For k = 1 To 1
    a(k + 1) = k * 7
    a(k + 2) = "s" & k
Next
WScript.Echo "3:", a(2), TypeName(a(2)), a(3), TypeName(a(3))

' 4: subscripts of a Double (rounded to even), Empty, a text and a Boolean
For i = 0 To 5 : a(i) = i * 10 : Next
r = ""
For i = 1 To 1
    k = 1.5 : x = a(k + 1) : r = r & x & ";"
    k = 2.5 : x = a(k + 1) : r = r & x & ";"
    k = Empty : x = a(k + 1) : r = r & x & ";"
    k = "3" : x = a(k - 1) : r = r & x & ";"
    k = True : x = a(k + 1) : r = r & x & ";"
    k = 0.5 : t = 1000 : t = t + a(k + 1) : r = r & t
Next
WScript.Echo "4:", r

' 5: errors under On Error Resume Next: past either end, a write past the end, an array of two
' dimensions, a variable that holds no array
On Error Resume Next
r = ""
For i = 1 To 1
    k = 5 : Err.Clear : x = "kept" : x = a(k + 1) : r = r & Err.Number & "/" & x & ";"
    k = 0 : Err.Clear : t = 1 : t = t + a(k - 1) : r = r & Err.Number & "/" & t & ";"
    k = 5 : Err.Clear : a(k + 1) = 9 : r = r & Err.Number & ";"
    k = 1 : Err.Clear : x = m(k + 1) : r = r & Err.Number & ";"
    k = 1 : Err.Clear : x = i(k + 1) : r = r & Err.Number & ";"
Next
On Error GoTo 0
WScript.Echo "5:", r

' 6: in a procedure, its own array; a Long subscript variable
Sub Near
    Dim v(3), j, s, p
    For j = 0 To 3 : v(j) = j + 1 : Next
    s = 0
    For j = 1 To 3
        s = s + v(j - 1) * 10
        v(j) = v(j - 1) + v(j)
    Next
    p = 40000
    For j = 1 To 1
        v(0) = v(p - 39998)
    Next
    WScript.Echo "6:", s, v(0), v(1), v(2), v(3)
End Sub
Near

' 7: an array passed by reference, shifted up by one
Sub Shift(w, n)
    Dim q
    For q = n To 1 Step -1
        w(q) = w(q - 1)
    Next
    w(0) = 0
End Sub
For i = 0 To 4 : c(i) = i + 1 : Next
Shift c, 4
WScript.Echo "7:", Join(c, ",")
