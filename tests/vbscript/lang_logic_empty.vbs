' Logical operators with Empty give a Long; x Imp Null is Not x unless that is 0
Dim e
WScript.Echo "Empty:", TypeName(e And e), TypeName(e Or 1), TypeName(Not e), TypeName(e Xor True), TypeName(e Eqv CByte(1)), TypeName(e Imp e)
WScript.Echo "values:", e And e, e Or 6, Not e, e Xor True, e Eqv CByte(1), e Imp e
WScript.Echo "without Empty:", TypeName(CByte(1) And CByte(3)), TypeName(CByte(1) And 3), TypeName(True And True), TypeName(Not CByte(1)), Not CByte(1)
Dim r : r = CByte(170) Imp Null
WScript.Echo "CByte(170) Imp Null:", TypeName(r), r
WScript.Echo "False Imp Null:", False Imp Null
WScript.Echo "True Imp Null:", TypeName(True Imp Null)
WScript.Echo "0 Imp Null:", 0 Imp Null, TypeName(0 Imp Null)
