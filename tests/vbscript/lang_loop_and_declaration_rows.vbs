' For Each over an object's items ends with its variable Empty; ReDim Preserve of a fixed array
' converts its bound first; an array Dim of a script variable declared before is refused; Eval of
' Null and Empty answers them
Dim d, x, n : Set d = CreateObject("Scripting.Dictionary")
d.Add "a", 1 : d.Add "b", 2
For Each x In d : n = n & x : Next
WScript.Echo "1: after a Dictionary's keys:", n, TypeName(x), IsEmpty(x)
x = 7
For Each x In d
    If x = "a" Then Exit For
Next
WScript.Echo "1: left with Exit For:", x

On Error Resume Next
Dim fixed(3)
ReDim Preserve fixed("abc") : WScript.Echo "2: ReDim Preserve fixed(""abc""):", Err.Number : Err.Clear
ReDim Preserve fixed(5) : WScript.Echo "2: ReDim Preserve fixed(5):", Err.Number : Err.Clear
ReDim fixed("abc") : WScript.Echo "2: ReDim fixed(""abc""):", Err.Number : Err.Clear

Dim a, b
ExecuteGlobal "Dim a()" : WScript.Echo "3: Dim a() of a declared variable:", Err.Number : Err.Clear
ExecuteGlobal "Dim b(2)" : WScript.Echo "3: Dim b(2) of a declared variable:", Err.Number : Err.Clear
ExecuteGlobal "Dim a" : WScript.Echo "3: Dim a again:", Err.Number : Err.Clear
made = 1
ExecuteGlobal "Dim made(2)" : WScript.Echo "3: Dim made(2) of an assigned variable:", Err.Number, UBound(made) : Err.Clear
ExecuteGlobal "Dim fresh(1)" : WScript.Echo "3: Dim fresh(1) of a new name:", Err.Number, UBound(fresh) : Err.Clear
Dim later
ExecuteGlobal "Execute ""Dim later(2)""" : WScript.Echo "3: Dim later(2) by an Execute in an ExecuteGlobal text:", Err.Number : Err.Clear

Dim r
r = Eval(Null) : WScript.Echo "4: Eval(Null):", TypeName(r), Err.Number : Err.Clear
r = 5
r = Eval(Empty) : WScript.Echo "4: Eval(Empty):", TypeName(r), Err.Number : Err.Clear
