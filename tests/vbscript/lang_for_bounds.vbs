' The bounds and step of a counted loop are numbers: texts are converted
Dim x, c, s
c = 0 : For x = 1 To "2" : c = c + 1 : Next
WScript.Echo "To ""2"":", c, x
c = 0 : For x = "1" To 2 : c = c + 1 : Next
WScript.Echo "From ""1"":", c, x
c = 0 : For x = 1 To 5 Step "2" : c = c + 1 : Next
WScript.Echo "Step ""2"":", c, x
c = 0 : For x = "10" To "9" : c = c + 1 : Next
WScript.Echo "From ""10"" To ""9"":", c
s = "3"
c = 0 : For x = s To 1 Step -1 : c = c + 1 : Next
WScript.Echo "From a variable ""3"" down:", c, x
c = 0 : For x = 0.5 To "1.5" : c = c + 1 : Next
WScript.Echo "To ""1.5"":", c, x
' A Null bound or step is invalid use of Null (94); under On Error Resume Next the body runs once
' (it still sees the 94), and its Next then raises 92: the loop was never initialized
Sub NullBounds
    On Error Resume Next
    Dim i, n, e
    n = 0 : For i = Null To 3 : n = n + 1 : e = Err.Number : Next
    WScript.Echo "From Null:", e, n, Err.Number : Err.Clear
    n = 0 : For i = 0 To Null : n = n + 1 : e = Err.Number : Next
    WScript.Echo "To Null:", e, n, Err.Number : Err.Clear
    n = 0 : For i = 0 To 3 Step Null : n = n + 1 : e = Err.Number : Next
    WScript.Echo "Step Null:", e, n, Err.Number : Err.Clear
End Sub
NullBounds
