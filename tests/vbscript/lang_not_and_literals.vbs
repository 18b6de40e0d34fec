' Not as the right operand of a comparison; literal forms next to words and underflowing exponents
Dim a, b, c
a = 1 : b = True : c = 0
WScript.Echo "a <> Not b:", a <> Not b
WScript.Echo "c = Not b:", c = Not b
WScript.Echo "5 > Not 0:", 5 > Not 0
If a < Not c Then WScript.Echo "in If: no" Else WScript.Echo "in If: else"
WScript.Echo "Not 1 = Not 1:", Not 1 = Not 1

WScript.Echo "hex before Or:", (&h01or&h02)
WScript.Echo "hex before Xor:", &h10xor&h01
WScript.Echo "octal before Or:", &o17or&o20
WScript.Echo "1e-400:", 1e-400, TypeName(1e-400)
WScript.Echo "2.5E-999 + 1:", 2.5E-999 + 1
Dim hi, oops
hi = "y" : oops = "z"
WScript.Echo "concat of hi:", "x" &hi
WScript.Echo "concat of oops:", "x" &oops
