' An operator inside its statement hands the Double it made to the next one: every right operand
' after it, the four operators in each right form, chains of them, a left operand that is not the
' previous result, integer results (which are not handed on), errors of the second operator, a
' destination holding a text or an object, and the same in procedures.
Dim i, r, x, a, b, c, d, s, nul, emp, big, z, j, o, v(2)
a = 2 : b = 0.25 : c = 0.5 : d = 4 : s = "2" : nul = Null : big = 1E+308 : z = 0 : j = 50000
v(1) = 0.75

Class Thing
    Public n
End Class

' 1: what follows a handed Double: a local, a text literal and a text, Null, Empty, a Boolean,
' a Long literal, a Single, an element
r = ""
For i = 1 To 1
    x = a * 1.5 + b - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + "2" - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + s - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + Null - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + nul - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + Empty - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + emp - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + True - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + 100000 - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + CSng(1.5) - 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 + v(1) - 2 : r = r & TypeName(x) & " " & x & ";"
Next
WScript.Echo "1:", r

' 2: + - * / after a handed Double, with a local, an Integer, a Double and a Long on the right
r = ""
For i = 1 To 1
    r = r & (a * 1.5 + b) & " " & (a * 1.5 - b) & " " & (a * 1.5 * b) & " " & (a * 1.5 / b) & ";"
    x = a * 1.5 + b : r = r & x & " " : x = a * 1.5 - b : r = r & x & " "
    x = a * 1.5 * b : r = r & x & " " : x = a * 1.5 / b : r = r & x & ";"
    x = a * 1.5 + 2 : r = r & x & " " : x = a * 1.5 - 2 : r = r & x & " "
    x = a * 1.5 * 2 : r = r & x & " " : x = a * 1.5 / 2 : r = r & x & ";"
    x = a * 1.5 + 0.5 : r = r & x & " " : x = a * 1.5 - 0.5 : r = r & x & " "
    x = a * 1.5 * 0.5 : r = r & x & " " : x = a * 1.5 / 0.5 : r = r & x & ";"
    x = a * 75000.0 + 100000 : r = r & x & " " : x = a * 75000.0 - 100000 : r = r & x & " "
    x = a * 1.5 * 100000 : r = r & x & " " : x = a * 75000.0 / 100000 : r = r & x & ";"
Next
WScript.Echo "2:", r

' 3: chains of four, a sum of two products, \ and Mod after a Double, an Integer product and a
' Long product past the Long range before a Double
r = ""
For i = 3 To 3
    x = ((a * 1.5 + 1) * 2 - 0.5) / 4 : r = r & TypeName(x) & " " & x & ";"
    x = a * b + c * d : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 \ 2 : r = r & TypeName(x) & " " & x & ";"
    x = a * 1.5 Mod 2 : r = r & TypeName(x) & " " & x & ";"
    x = i * 2 + 0.5 : r = r & TypeName(x) & " " & x & ";"
    x = j * j + 0.5 : r = r & TypeName(x) & " " & x & ";"
    x = -(a * 1.5) + 1 : r = r & TypeName(x) & " " & x & ";"
Next
WScript.Echo "3:", r

' 4: errors of the operator after a handed Double (the variable keeps its value): an overflow of
' a product and of a sum, a zero divisor of each form, a text that is no number
On Error Resume Next
r = ""
For i = 1 To 1
    x = 7 : Err.Clear : x = big * 1.0 * 10.0 : r = r & Err.Number & " " & x & ";"
    x = 7 : Err.Clear : x = big * 1.0 + big : r = r & Err.Number & " " & x & ";"
    x = 7 : Err.Clear : x = a * 1.5 / z : r = r & Err.Number & " " & x & ";"
    x = 7 : Err.Clear : x = a * 1.5 / 0 : r = r & Err.Number & " " & x & ";"
    x = 7 : Err.Clear : x = a * 1.5 / 0.0 : r = r & Err.Number & " " & x & ";"
    x = 7 : Err.Clear : x = a * 1.5 + "abc" : r = r & Err.Number & " " & x & ";"
    x = 7 : Err.Clear : x = a * 1.5 * big * 10.0 : r = r & Err.Number & " " & x & ";"
Next
On Error GoTo 0
WScript.Echo "4:", r

' 5: a destination that holds a text or an object
r = ""
For i = 1 To 1
    x = "old" : x = a * 1.5 + 1 : r = r & TypeName(x) & " " & x & ";"
    Set x = New Thing : x = a * 1.5 + 1 : r = r & TypeName(x) & " " & x & ";"
    Set o = New Thing : o.n = 0 : x = a * 1.5 + o.n : r = r & TypeName(x) & " " & x & ";"
Next
WScript.Echo "5:", r

' 6: in procedures: a parameter by reference as the destination, and by value (Horner's rule)
Sub AddTwice(ByRef p, ByVal q)
    Dim k
    For k = 1 To 2
        p = q * 1.5 + p
    Next
End Sub
Function Horner(ByVal t, ByVal n)
    Dim k, acc
    acc = 0
    For k = 1 To n
        acc = acc * t + 1
    Next
    Horner = acc
End Function
Dim p
p = 1
AddTwice p, 2
WScript.Echo "6:", p, TypeName(p), Horner(0.5, 3), TypeName(Horner(0.5, 3)), Horner(0.5, 0), TypeName(Horner(0.5, 0))

' 7: subscripts of handed arithmetic (rounded half to even), read and written
Dim e(5)
For i = 0 To 5 : e(i) = i * 10 : Next
x = 1
r = ""
For i = 1 To 2
    r = r & e(x * 1.5 + 1) & ";" & e(x * 0.5 + 0.75) & ";"
    e(x * 1.5 + 2) = 99
Next
WScript.Echo "7:", r, e(3), e(4)
