' Members of expressions: of a new object, of a parenthesised one; targets that are no variable
Class C
    Public Name
    Sub Class_Initialize
        Name = "c"
    End Sub
    Sub M()
        WScript.Echo "M ran"
    End Sub
    Function Twice(n)
        Twice = n * 2
    End Function
End Class

Dim x
x = New RegExp.Global
WScript.Echo "New RegExp.Global:", x
x = New C.Name
WScript.Echo "New C.Name:", x
WScript.Echo "(New C).Twice(4):", (New C).Twice(4)
Call (New C).M()
Call (New C).M
Dim o : Set o = New C
Call (o).M()

On Error Resume Next
Set ((o)) = Nothing
WScript.Echo "Set ((o)):", Err.Number, TypeName(o)
Err.Clear
Set (New C) = Nothing
WScript.Echo "Set (New C):", Err.Number
Err.Clear
Call (5).M()
WScript.Echo "Call (5).M():", Err.Number
Err.Clear
Dim e
Call (e).M()
WScript.Echo "Call (Empty).M():", Err.Number
