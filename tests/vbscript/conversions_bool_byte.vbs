' CBool of the texts Booleans are written as in files; CByte of a Boolean is its bits
WScript.Echo "CBool:", CBool("#TRUE#"), CBool("#FALSE#"), CBool("#true#"), CBool(" True "), CBool("0")
WScript.Echo "CByte:", CByte(True), CByte(False), TypeName(CByte(True))
On Error Resume Next
Dim b : b = CBool("#maybe#")
WScript.Echo "CBool of other text:", Err.Number
Err.Clear
b = CByte(-1)
WScript.Echo "CByte(-1):", Err.Number
