' With blocks on one line, a member name after a "." and a line continuation, a byte-order mark
' that starts an Eval, Execute or ExecuteGlobal text (this file starts with one too), and the
' compile errors of malformed forms
Class C
    Public v
    Public Sub Check(x) : WScript.Echo "Check", x : End Sub
    Public Function Ret() : Set Ret = Me : End Function
End Class
Dim o : Set o = New C
With o : .v = 5 : End With
WScript.Echo "1: a With on one line sets:", o.v
With o : .Check 1 : End With
With o : .Ret().Check 2 : WScript.Echo "1: and reads:", .v + 1 : End With

o. _
Check 3
o._
Check 4
Dim x : x = o. _
    v
WScript.Echo "2: read after a continuation:", x
With o
    . _
    Check 5
End With

On Error Resume Next
Dim bom, swapped : bom = ChrW(&HFEFF) : swapped = ChrW(&HFFFE)
Execute bom & "WScript.Echo ""3: Execute after a mark""" : WScript.Echo "3:", Err.Number : Err.Clear
ExecuteGlobal swapped & "Dim viaGlobal : viaGlobal = 7" : WScript.Echo "3: ExecuteGlobal after a swapped mark:", viaGlobal, Err.Number : Err.Clear
WScript.Echo "3: Eval after a mark:", Eval(bom & "1 + 2"), Eval(swapped & "&HFFFF"), Err.Number : Err.Clear
Execute "x = 1" & bom : WScript.Echo "3: a mark past the start:", Err.Number : Err.Clear
Execute bom & bom & "x = 1" : WScript.Echo "3: a second mark:", Err.Number : Err.Clear

Execute "With o : . Check 1 : End With" : WScript.Echo "4: a With member's dot alone:", Err.Number : Err.Clear
Execute "With o : . : End With" : WScript.Echo "4: a With member without a name:", Err.Number : Err.Clear
Execute "With o : . 5 : End With" : WScript.Echo "4: a With member's dot and a number:", Err.Number : Err.Clear
Execute "For 5 = 1 To 2 : Next" : WScript.Echo "4: For 5 = 1:", Err.Number : Err.Clear
Execute "For ""i"" = 1 To 2 : Next" : WScript.Echo "4: For ""i"" = 1:", Err.Number : Err.Clear
Execute "o. Check 9" : WScript.Echo "4: a member after a dot and a blank:", Err.Number : Err.Clear
Execute "x = o.  v" : WScript.Echo "4: read after a dot and blanks:", x, Err.Number : Err.Clear
Execute "o. 5" : WScript.Echo "4: a number after a dot and a blank:", Err.Number : Err.Clear
