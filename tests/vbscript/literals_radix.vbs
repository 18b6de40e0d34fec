' Hexadecimal and octal literals: up to 16 bits without a suffix they are read as an Integer's bits,
' wider ones as a Long's; the "&" suffix reads the bits as a Long's. The type is then a decimal
' literal's of that value (Integer within -32767..32767, else Long); a minus sign applies to the value
Sub Row(form)
    Dim v : v = Eval(form)
    WScript.Echo form, "=", v, TypeName(v)
End Sub
Dim forms, f
forms = Array("&H0", "&HFF", "&H7FFF", "&H8000", "&H8001", "&HFFFE", "&HFFFF", _
    "&O77777", "&O100000", "&O177777", "&177777", _
    "&H10000", "&O200000", "&H7FFFFFFF", "&H80000000", "&HFFFFFFFF", _
    "&HFFFF&", "&H8000&", "&H10&", "&O177777&", "&HFFFFFFFF&", "&H10000&", _
    "&H00000000000000FF", "&H007FFFFFFF", "&O000000177777", _
    "-&H8000", "-&HFFF0", "-&HFFFF", "-&H80000000", _
    "&H12345 And &HFFFF", "&H12345 And &HFFFF&", "&HFF00 Or &HFF", "&HFFFF + 1")
For Each f In forms
    Row f
Next
' The same forms in compiled code (constants fold)
Const kMask = &HFFFF
WScript.Echo "code:", &HFFFF, TypeName(&HFFFF), -&H8000, TypeName(-&H8000), kMask, TypeName(kMask), &HFFFF&, &H10000
On Error Resume Next
Err.Raise &H8000
WScript.Echo "Err.Raise &H8000:", Err.Number
Err.Clear
Err.Raise &HFFFF
WScript.Echo "Err.Raise &HFFFF:", Err.Number
Err.Clear
