' A sign binds tighter than ^: -3^2 is (-3)^2
Dim n : n = 3
WScript.Echo "-3^2:", -3^2
WScript.Echo "-n^2:", -n^2
WScript.Echo "2^-1:", 2^-1
WScript.Echo "-2^-2:", -2^-2
WScript.Echo "0 - 3^2:", 0 - 3^2
WScript.Echo "-3^3:", -3^3
WScript.Echo "- -2^2:", - -2^2
