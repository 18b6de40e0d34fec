' Texts too deep for the engine and structures too deep to free recursively. An expression tree
' deeper than 2000 levels (an operator chain of 2001 terms) or constructs nested more than 300
' levels are refused while the text is parsed, with 28 (out of stack space), which Execute and Eval
' raise and On Error Resume Next passes. Deep structures are freed without recursion, also those a
' script still holds when it ends.
On Error Resume Next
Dim x, terms
Execute "x = 1" & Replace(String(250000, "."), ".", "+1")
WScript.Echo "1:", Err.Number : Err.Clear
Execute "x = ""a""" & Replace(String(250000, "."), ".", " & ""a""")
WScript.Echo "2:", Err.Number : Err.Clear
Execute "x = True" & Replace(String(250000, "."), ".", " And True")
WScript.Echo "3:", Err.Number : Err.Clear
Execute "x = y" & Replace(String(250000, "."), ".", ".a")
WScript.Echo "4:", Err.Number : Err.Clear
Execute "x = 1" & Replace(String(250000, "."), ".", " + _" & vbCrLf & "1")
WScript.Echo "5:", Err.Number : Err.Clear
Execute "x = f" & Replace(String(250000, "."), ".", "(1)")
WScript.Echo "6:", Err.Number : Err.Clear
x = Eval(String(250000, "-") & "1")
WScript.Echo "7:", Err.Number : Err.Clear
x = Eval(String(3000, "(") & "1" & String(3000, ")"))
WScript.Echo "8:", Err.Number : Err.Clear
x = Eval("1" & Replace(String(1999, "."), ".", "+1"))
WScript.Echo "9:", Err.Number, x : Err.Clear
x = Eval("1" & Replace(String(2000, "."), ".", "+1"))
WScript.Echo "10:", Err.Number : Err.Clear
x = Eval(String(250, "-") & "1")
WScript.Echo "11:", Err.Number, x : Err.Clear
On Error GoTo 0

Class Node
    Public nxt
End Class
Dim head, n, i, a, d, e
Set head = Nothing
For i = 1 To 50000
    Set n = New Node
    Set n.nxt = head
    Set head = n
Next
Set n = Nothing
Set head = Nothing
WScript.Echo "12: a list of 50000 instances freed"
For i = 1 To 200000
    a = Array(a)
Next
a = Empty
WScript.Echo "13: 200000 nested arrays freed"
Set d = CreateObject("Scripting.Dictionary")
For i = 1 To 200000
    Set e = CreateObject("Scripting.Dictionary")
    e.Add "k", d
    Set d = e
Next
Set e = Nothing
Set d = Nothing
WScript.Echo "14: 200000 nested dictionaries freed"
For i = 1 To 50000
    Set n = New Node
    Set n.nxt = head
    Set head = n
Next
Set n = Nothing
For i = 1 To 200000
    a = Array(a)
Next
Set d = CreateObject("Scripting.Dictionary")
For i = 1 To 200000
    Set e = CreateObject("Scripting.Dictionary")
    e.Add i, d
    Set d = e
Next
WScript.Echo "15: the script ends holding them"
