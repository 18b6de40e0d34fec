' Erase, Default and Property as names where the language allows them
Dim erase
erase = 3
WScript.Echo "erase:", erase, erase + 1
Dim arr(2)
arr(1) = "x"
Erase arr
WScript.Echo "Erase statement:", UBound(arr), IsEmpty(arr(1))
Dim default, property
default = "d" : property = "p"
WScript.Echo "top level:", default, property

Class K
    Public default
    Public property
    Private erase
    Sub SetAll()
        default = 1 : property = 2 : erase = 3
    End Sub
    Function Total()
        Total = default + property + erase
    End Function
    Public Default Function Item(i)
        Item = "item " & i
    End Function
    Public Property Get Size()
        Size = 10
    End Property
End Class
Dim o : Set o = New K
o.SetAll
WScript.Echo "fields:", o.default, o.property, o.Total()
o.default = 4 : o.property = 5
WScript.Echo "set from outside:", o.default, o.property, o.Total()
WScript.Echo "default member and property:", o(7), o.Size
