' The functions of a real number (Atn, Cos, Exp, Log, Sin, Sqr, Tan) of every kind of argument:
' the numbers an operator or Rnd makes, texts, Empty, Boolean, Byte, Currency, an object's default
' value, a parameter by reference; a Double always, and the errors of a value outside the
' function's domain and of a value that is no number, which leave the variable as it was
Class Box
    Public v
    Public Default Property Get Value
        Value = v
    End Property
End Class
Dim r, b, x

r = TypeName(Sqr(16)) & Sqr(16) & " " & TypeName(Sqr(CLng(81))) & Sqr(CLng(81))
r = r & " " & TypeName(Sqr(CSng(2.25))) & Sqr(CSng(2.25)) & " " & TypeName(Sqr(6.25)) & Sqr(6.25)
WScript.Echo "1:", r

r = Log(1) & " " & Exp(0) & " " & Atn(0) & " " & Cos(0) & " " & Sin(0) & " " & Tan(0)
r = r & " " & TypeName(Exp(CInt(0))) & " " & TypeName(Log(CSng(1))) & " " & TypeName(Atn(CLng(0)))
WScript.Echo "2:", r

r = Sqr("6.25") & " " & Sqr(Empty) & " " & TypeName(Sqr(Empty)) & " " & Exp(False) & " " & Sqr(CByte(4))
r = r & " " & TypeName(Sqr(CByte(4))) & " " & Sqr(CCur(2.25))
WScript.Echo "3:", r

Set b = New Box : b.v = 16
x = Log(1 - Rnd)
r = Sqr(b) & " " & Sqr(2 * CSng(8)) & " " & Sqr(b - 7) & " " & TypeName(x) & " " & (x <= 0)
WScript.Echo "4:", r

Sub Root(ByRef v)
    WScript.Echo "5:", Sqr(v), TypeName(v), Exp(v - v)
End Sub
x = CSng(2.25) : Root x

On Error Resume Next
Err.Clear : x = 7 : x = Log(-1) : r = Err.Number & " " & x
Err.Clear : x = 7 : x = Log(CSng(0)) : r = r & " " & Err.Number & " " & x
Err.Clear : x = 7 : x = Log(Empty) : r = r & " " & Err.Number & " " & x
Err.Clear : x = 7 : x = Sqr(CLng(-4)) : r = r & " " & Err.Number & " " & x
Err.Clear : x = 7 : x = Sqr(True) : r = r & " " & Err.Number & " " & x
Err.Clear : x = 7 : x = Exp(710) : r = r & " " & Err.Number & " " & x
Err.Clear : x = 7 : x = Exp(CInt(1000)) : r = r & " " & Err.Number & " " & x
Err.Clear : x = 7 : x = Sqr(Null) : r = r & " " & Err.Number & " " & x
Err.Clear : x = 7 : x = Log("x") : r = r & " " & Err.Number & " " & x
Err.Clear : x = 7 : x = Sqr(Array(4)) : r = r & " " & Err.Number & " " & x
On Error GoTo 0
WScript.Echo "6:", r
