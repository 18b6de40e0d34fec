' Comparisons as the conditions of If, ElseIf, Do and While: numbers of every width, and the
' pairs the general rules order (texts, Empty, Null, Booleans, objects, errors)
Class Five
    Public Default Property Get Value
        Value = 5
    End Property
End Class
Class Plain
    Public Tag
End Class

' Which of the six comparisons hold for a and b, each tested as an If condition
Function Holds(a, b)
    Dim r
    r = ""
    If a = b Then r = r & "="
    If a <> b Then r = r & "<>"
    If a < b Then r = r & "<"
    If a > b Then r = r & ">"
    If a <= b Then r = r & "<="
    If a >= b Then r = r & ">="
    Holds = "[" & r & "]"
End Function

' 1-4: Integers, Longs and Doubles among themselves and mixed
WScript.Echo "1:", Holds(1, 2), Holds(2, 2), Holds(3, 2)
WScript.Echo "2:", Holds(32767, 32768), Holds(-40000, -40000), Holds(CLng(5), CInt(5))
WScript.Echo "3:", Holds(2.5, 2), Holds(-1, 1.5), Holds(CDbl(2), 2), Holds(1E+300, -1E+300)
WScript.Echo "4:", Holds(0.1 + 0.2, 0.3), Holds(0.5 + 0.25, 0.75)

' 5-8: the general rules: a text against a number (both variables: the number is below any
' text), texts, Empty, Null, Booleans, an object's default value
WScript.Echo "5:", Holds("10", 20), Holds("b", "a"), Holds("abc", "abc")
WScript.Echo "6:", Holds(Empty, 0), Holds(Empty, ""), Holds(Empty, 1)
WScript.Echo "7:", Holds(Null, 1), Holds(1, Null), Holds(True, -1), Holds(False, True)
Dim o5 : Set o5 = New Five
WScript.Echo "8:", Holds(o5, 4), Holds(5, o5)

' 9: a literal number written in the condition turns a text into a number
Dim s : s = "10"
If s > 9 Then WScript.Echo "9: s > 9" Else WScript.Echo "9: not s > 9"

' 10: ElseIf chains
Function Grade(n)
    If n >= 90 Then
        Grade = "A"
    ElseIf n >= 75.5 Then
        Grade = "B"
    ElseIf n > 50 Then
        Grade = "C"
    Else
        Grade = "D"
    End If
End Function
WScript.Echo "10:", Grade(95), Grade(90), Grade(75.5), Grade(75), Grade(51), Grade(50), Grade(-3)

' 11: loops whose conditions compare
Dim i, t
i = 0 : t = ""
Do While i < 3 : t = t & i : i = i + 1 : Loop
Do Until i <= 0 : t = t & i : i = i - 1 : Loop
Do : t = t & "x" : i = i + 0.5 : Loop While i < 1.5
Do : t = t & "y" : i = i - 1 : Loop Until i <> 0.5
While i < 2 : t = t & "w" : i = i + 1 : Wend
WScript.Echo "11:", t, i

' 12: inside a procedure, with locals and a recursion
Function Count(n)
    If n <= 0 Then
        Count = 0
    Else
        Count = 1 + Count(n - 1)
    End If
End Function
WScript.Echo "12:", Count(10), Count(0), Count(-2)

' 13-14: an operand that fails under On Error Resume Next goes on inside the If; a comparison
' that cannot be made (an object without a default value) too
On Error Resume Next
Dim zero : zero = 0
If 1 \ zero > 0 Then WScript.Echo "13: inside, Err", Err.Number Else WScript.Echo "13: else"
Err.Clear
Dim p : Set p = New Plain
If p = 1 Then
    WScript.Echo "14: inside, Err", Err.Number
Else
    WScript.Echo "14: else"
End If
