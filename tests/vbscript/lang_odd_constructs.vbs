' Constructs the language takes that look odd: a member after a line continuation, procedures in
' blocks that never run, numbers glued to names, parentheses around a callee, Erase of elements
Class C
    Public n
    Public Function Ret()
        n = n + 1
        Set Ret = Me
    End Function
    Public Sub Check(x)
        WScript.Echo "Check", x, TypeName(x)
    End Sub
End Class
Dim o : Set o = New C
o.n = 0
o.Ret() _
.Ret()
o _
.Ret()
WScript.Echo "1: Ret after a continuation, calls:", o.n

If False Then
    Sub InBlock() : WScript.Echo "2: a Sub in If False ... End If exists" : End Sub
    Function InBlockF() : InBlockF = 2 : End Function
End If
InBlock
WScript.Echo "2: a Function too:", InBlockF()
If False Then Sub OneLine() : WScript.Echo "3: a Sub in a one-line If exists" : End Sub
OneLine

Sub NpS(x) : WScript.Echo "4: NpS", x, TypeName(x) : End Sub
Sub NpT(x, y) : WScript.Echo "4: NpT", x, y : End Sub
NpS.5
NpT.5,.25
o.Check.5

Function Twice(a) : Twice = a * 2 : End Function
Dim y
Call (((Twice))) (3)
y = (Twice)(4) : WScript.Echo "5: (Twice)(4):", y

Dim a(2), b(1), k
a(0) = 1 : a(1) = 2
Call Erase(a)
WScript.Echo "6: Call Erase(a) empties a fixed array:", IsEmpty(a(0)), IsEmpty(a(1)), UBound(a)
b(0) = Array(1, 2)
Erase b(0)
k = -1
On Error Resume Next
k = UBound(b(0))
WScript.Echo "7: Erase b(0) frees the array it holds:", TypeName(b(0)), k, Err.Number
Err.Clear
On Error GoTo 0

WScript.Echo "8: Not ""#FALSE#"":", Not "#FALSE#", Not "#TRUE#"

On Error Resume Next
Dim x
x = Empty : x = "s".p : WScript.Echo "9: a member of a text:", IsEmpty(x), Err.Number : Err.Clear
Erase 5 : WScript.Echo "10: Erase 5:", Err.Number : Err.Clear
Erase(a) : WScript.Echo "11: Erase(a):", Err.Number : Err.Clear
Me = 1 : WScript.Echo "12: Me = 1 outside a class:", Err.Number : Err.Clear
On Error GoTo 0

Const cc = 3
ExecuteGlobal "Dim cc"
ExecuteGlobal "WScript.Echo ""13: ExecuteGlobal Dim over a Const:"", IsEmpty(cc)"
ExecuteGlobal "cc = 8 : WScript.Echo ""13: and later code assigns it:"", cc"

Sub ExecutedArray
    Execute "Dim fa(2) : fa(0) = 3"
    fa(1) = 4
    WScript.Echo "14: an array an Execute text declares in a Sub:", fa(0), fa(1), UBound(fa)
End Sub
ExecutedArray
