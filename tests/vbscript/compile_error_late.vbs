' Texts that fail to compile after many syntax nodes, in statements, procedures, deep parentheses
' and Eval (whose failures are all syntax errors, 1002): nothing of the text runs, and the same
' texts without their last fault run as written.
Dim i, t, q, r, d, w, v
On Error Resume Next

t = "q = 5" & vbCrLf & "r = 1 + 2 * 3 - (4 + 5) * 6 + 7" & vbCrLf & "q = (1 + 2"
Execute t : WScript.Echo "1: a missing ) after two statements:", Err.Number, IsEmpty(q), IsEmpty(r) : Err.Clear

t = "r = 1"
For i = 1 To 500 : t = t & " + 1" : Next
Execute t & " +" : WScript.Echo "2: a missing operand after 500 terms:", Err.Number, IsEmpty(r) : Err.Clear
Execute t : WScript.Echo "2: the same 500 terms:", Err.Number, r : Err.Clear

t = ""
For i = 1 To 300 : t = t & "a" & i & " = " & i & " * 2 + (" & i & " - 1)" & vbCrLf : Next
ExecuteGlobal t & "If a1 Then" : WScript.Echo "3: If without End If after 300 statements:", Err.Number, IsEmpty(a300) : Err.Clear
ExecuteGlobal t : WScript.Echo "3: the same 300 statements:", Err.Number, a1, a300 : Err.Clear

ExecuteGlobal "Sub LateP()" & vbCrLf & "v = 1 + 2 * 3" & vbCrLf & "End Sub" & vbCrLf & "w = 2 *"
WScript.Echo "4: a Sub and then a missing operand:", Err.Number : Err.Clear
LateP : WScript.Echo "4: the Sub was not defined:", Err.Number, IsEmpty(v) : Err.Clear

Execute "d = " & String(100, "(") & "7" & String(99, ")")
WScript.Echo "5: 100 parentheses, one not closed:", Err.Number, IsEmpty(d) : Err.Clear
Execute "d = " & String(100, "(") & "7" & String(100, ")")
WScript.Echo "5: 100 parentheses closed:", Err.Number, d : Err.Clear

w = Eval("1 + (2 * (3 + 4)")
WScript.Echo "6: Eval with a missing ):", Err.Number, IsEmpty(w) : Err.Clear
WScript.Echo "6: Eval of several operators:", Eval("(1 + 2) * (3 + 4) - 10 \ 3")
