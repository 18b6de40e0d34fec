' The Err object's HelpFile and HelpContext: Err.Raise keeps them, a Raise without them keeps what
' was not cleared; Err.Clear, an error the engine raises and On Error GoTo 0 leave "" and 0
Sub RaiseIn() : Err.Raise 513, "lib", "mine", "lib.hlp", 7 : End Sub
Sub FailIn() : Dim z : z = 0 : z = 1 / z : End Sub
Dim x, zero : zero = 0
On Error Resume Next
Err.Raise 6, "src", "desc", "my.hlp", 42
WScript.Echo "1:", Err.Number, Err.Source, Err.Description, Err.HelpFile, Err.HelpContext, TypeName(Err.HelpContext)
Err.Clear
WScript.Echo "2: cleared:", Err.Number, "[" & Err.HelpFile & "]", Err.HelpContext

Err.Raise 6, "src", "desc", "my.hlp", 42
Err.Raise 1000
WScript.Echo "3: a raise without them:", Err.Number, Err.HelpFile, Err.HelpContext
Err.Raise 1001, , , "other.hlp"
WScript.Echo "3: a raise with a file only:", Err.Number, Err.HelpFile, Err.HelpContext
Err.Clear

Err.Raise 6, "src", "desc", "my.hlp", 42
x = 1 / zero
WScript.Echo "4: an engine error after it:", Err.Number, "[" & Err.HelpFile & "]", Err.HelpContext
Err.Raise 6, "src", "desc", "my.hlp", 42
x = CInt("abc")
WScript.Echo "4: a library function's error:", Err.Number, "[" & Err.HelpFile & "]", Err.HelpContext
Dim d : Set d = CreateObject("Scripting.Dictionary")
d.Add "k", 1
Err.Raise 6, "src", "desc", "my.hlp", 42
d.Add "k", 2
WScript.Echo "4: an object's error:", Err.Number, "[" & Err.HelpFile & "]", Err.HelpContext
Err.Clear

Err.Raise 6, "src", "desc", "my.hlp", 42
On Error GoTo 0
WScript.Echo "5: On Error GoTo 0:", Err.Number, "[" & Err.HelpFile & "]", Err.HelpContext
On Error Resume Next

RaiseIn
WScript.Echo "6: raised in a procedure:", Err.Number, Err.Source, Err.HelpFile, Err.HelpContext
FailIn
WScript.Echo "6: an engine error in a procedure:", Err.Number, "[" & Err.HelpFile & "]", Err.HelpContext
Err.Clear
