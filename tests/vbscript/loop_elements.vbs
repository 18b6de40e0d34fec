' An operator with a variable on its left and an element of an array variable on its right,
' inside loops at the script's level: the element is read in place, and where the variable
' holds no array or the subscript is an object, the language's order holds: the left
' variable's value is taken before the element's code runs (which may change that variable)
Class Echo
    ' Item(i) is i; each call adds 100 to t
    Public Default Function Item(i)
        t = t + 100
        Item = i
    End Function
End Class
Class Key
    ' The default value is 2; each read adds 1000 to t
    Public Default Property Get Value
        t = t + 1000
        Value = 2
    End Property
End Class

Dim t, arr(3), e, twoKey, n, k, u, r, a1, a2, a3, a4, a5, a6, nothingHere
For n = 0 To 3
    arr(n) = (n + 1) * 10
Next

' 1-2: the six operators over elements, by a variable and a literal subscript; a sum
t = 7
For n = 1 To 1
    a1 = t + arr(n)
    a2 = t - arr(n)
    a3 = t * arr(n)
    a4 = t / arr(n)
    a5 = t \ arr(1)
    a6 = t Mod arr(1)
Next
WScript.Echo "1:", a1, a2, a3, a4, a5, a6
t = 0
For n = 1 To 10
    k = n Mod 4
    t = t + arr(k)
Next
WScript.Echo "2:", t

' 3-4: the variable holds an object whose default member changes t
Set e = New Echo
t = 1
For n = 1 To 1
    t = t + e(5)
Next
WScript.Echo "3:", t
r = ""
t = 50 : For n = 1 To 1 : u = t - e(5) : Next : r = r & u & "/" & t & " "
t = 50 : For n = 1 To 1 : u = t * e(5) : Next : r = r & u & "/" & t & " "
t = 50 : For n = 1 To 1 : u = t / e(4) : Next : r = r & u & "/" & t & " "
t = 50 : For n = 1 To 1 : u = t \ e(4) : Next : r = r & u & "/" & t & " "
t = 50 : For n = 1 To 1 : u = t Mod e(4) : Next : r = r & u & "/" & t
WScript.Echo "4:", r

' 5: an object as the subscript, whose default value changes t
Set twoKey = New Key
t = 1
For n = 1 To 1
    t = t + arr(twoKey)
Next
WScript.Echo "5:", t

' 6: inside a larger expression
t = 3
For n = 2 To 2
    u = (t + arr(n)) * 2
Next
r = u
t = 3
For n = 2 To 2
    u = (t + e(5)) * 2
Next
WScript.Echo "6:", r, u, t

' 7: errors under On Error Resume Next: no array, a subscript out of range, a text operand
On Error Resume Next
t = 5
For n = 1 To 1
    t = t + nothingHere(1)
Next
r = Err.Number & " " & t
Err.Clear
For n = 1 To 1
    t = t + arr(7)
Next
r = r & ", " & Err.Number & " " & t
Err.Clear
t = "ab"
For n = 1 To 1
    t = t + arr(1)
Next
WScript.Echo "7:", r & ", " & Err.Number & " " & t
On Error GoTo 0
