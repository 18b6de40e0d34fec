' Err.Raise takes what it is not given from the Err object where that was not cleared; numbers in
' the language's own range &H800A0000 + n are the error n; Eval and Execute refuse bad text,
' Execute a non-text argument (Eval reads a number as its text); a library function or a plain variable as a statement
On Error Resume Next
Err.Raise 5, "src1", "desc1"
Err.Raise 6
WScript.Echo "1:", Err.Number, Err.Source, Err.Description
Err.Raise 7, "src2"
WScript.Echo "2:", Err.Number, Err.Source, Err.Description
Err.Clear
Err.Raise 6
WScript.Echo "3:", Err.Number, Err.Source = "src2", Err.Description = "desc1"
Err.Clear
Err.Raise 1000, , "mine"
Err.Raise 1001
WScript.Echo "4:", Err.Number, Err.Description
Err.Clear
Err.Raise &H800A000D
WScript.Echo "5:", Err.Number
Dim raised : raised = Err.Description
Err.Clear
Dim s : s = "x" : s = s + 1
WScript.Echo "6: same description as a type mismatch:", Err.Number, Err.Description = raised
Err.Clear
Err.Raise vbObjectError + 1, "app", "object error"
WScript.Echo "7:", Err.Number = vbObjectError + 1, Err.Source, Err.Description
Err.Clear

Dim x
x = Eval("1 +")
WScript.Echo "8: Eval of bad text:", Err.Number
Err.Clear
x = Eval("(1")
WScript.Echo "9: Eval of an open parenthesis:", Err.Number
Err.Clear
x = Empty : x = Eval(5)
WScript.Echo "10: Eval of a number:", Err.Number, IsEmpty(x)
Err.Clear
Execute 5
WScript.Echo "11: Execute of a number:", Err.Number
Err.Clear
ExecuteGlobal Null
WScript.Echo "12: ExecuteGlobal of Null:", Err.Number
Err.Clear
WScript.Echo "13: Eval of good text:", Eval("1 + 2"), Err.Number

Call CByte(1)
WScript.Echo "14: Call CByte(1):", Err.Number
Err.Clear
Call Len("abc")
WScript.Echo "15: Call Len:", Err.Number
Dim v : v = 1
v
WScript.Echo "16: a variable as a statement:", Err.Number
Err.Clear
Sub Proc : WScript.Echo "17: a procedure as a statement" : End Sub
Proc
WScript.Echo "18:", Err.Number
