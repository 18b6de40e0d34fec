' A variable an Execute text declares inside a procedure is one the procedure's own code sees
Option Explicit
Sub Assigned
    Execute "Dim v : v = 7"
    WScript.Echo "read after the Execute:", v
    v = 8
    Execute "WScript.Echo ""the next Execute sees:"", v"
End Sub
Assigned

Function OnlyRead
    Execute "Dim r : r = 21"
    OnlyRead = r * 2
End Function
WScript.Echo "read only:", OnlyRead()

Class C
    Sub M
        Execute "Dim q : q = ""in a method"""
        WScript.Echo "class:", q
    End Sub
End Class
Dim o : Set o = New C
o.M

Sub Fresh
    Execute "Dim n"
    n = 1
    WScript.Echo "each call its own:", n
End Sub
Fresh
Fresh
WScript.Echo "not a global:", Eval("IsEmpty(n)")
