' Text against numbers and Booleans, with literal, constant, variable and expression operands
Const K = 10
Dim s, n, t, b, tb
s = "abc" : n = 5 : t = "10" : b = True : tb = "True"
On Error Resume Next
' a literal number turns the text into a number; a text that is none is a type mismatch
Dim r
r = "abc" = 5 : WScript.Echo "literal text = literal 5:", Err.Number : Err.Clear
r = s = 5 : WScript.Echo "variable text = literal 5:", Err.Number : Err.Clear
r = 5 < "abc" : WScript.Echo "literal 5 < literal text:", Err.Number : Err.Clear
r = Trim("abc") = 5 : WScript.Echo "result text = literal 5:", Err.Number : Err.Clear
WScript.Echo "literal 10:", "010" = 10, t = 10, 9 < t, "1e1" = 10
WScript.Echo "constant 10:", "010" = K, t = K
' no literal number: a number is less than any text
WScript.Echo "variables:", s = n, s > n, t = (n + n), t > (n + n)
WScript.Echo "expressions:", s = (n + 1), "010" = (5 + 5), "10" = (5 + 5), "10" = (K + 0)
' a literal text turns a number that is no literal into text
WScript.Echo "literal text, variable number:", "abc" = n, "abc" > n, "5" = n, "05" = n
' a literal Boolean compares as its text, by case
WScript.Echo "literal True:", "true" = True, "True" = True, tb = True, s = True, "-1" = True
WScript.Echo "literal False:", "False" = False, "0" = False, "false" = False
WScript.Echo "variable Boolean:", "TRUE" = b, "True" = b, tb = b
WScript.Echo "error left:", Err.Number
