' A procedure defined twice in one text: the last definition wins, wherever the call stands
WScript.Echo "before both:", F()
Function F
    F = "first"
End Function
WScript.Echo "between:", F()
Function F
    F = "second"
End Function
WScript.Echo "after both:", F()

' A Sub, then a Function of the same name
Sub G
    WScript.Echo "the sub"
End Sub
Function G
    G = "the function"
End Function
WScript.Echo "sub then function:", G()

' A Function, then a Sub
Function H
    H = "the function"
    WScript.Echo "the function runs"
End Function
Sub H
    WScript.Echo "the sub runs"
End Sub
H

Class C
    Public log
    Sub M
        log = log & "sub1 "
    End Sub
    Sub M
        log = log & "sub2 "
    End Sub
    ' a Sub then a property of the same name: the property stays
    Sub P
        log = log & "sub P "
    End Sub
    Property Get P
        P = "get P"
    End Property
    ' a property then a Sub of the same name: the Sub stays
    Property Get Q
        Q = "get Q"
    End Property
    Sub Q
        log = log & "sub Q "
    End Sub
    Sub Class_Initialize
        log = "init1 "
    End Sub
    Sub Class_Initialize
        log = "init2 "
    End Sub
End Class
Dim o : Set o = New C
o.M
WScript.Echo "class:", o.P
o.Q
WScript.Echo "log:", o.log
