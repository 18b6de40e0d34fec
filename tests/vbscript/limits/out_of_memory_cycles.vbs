' Out of memory with the memory left full: reference cycles of instances, large ones until the
' engine runs out (7), then ever smaller ones into what is left; the last allocation, untrapped,
' ends the script as an error while the cycles still hold all the memory. vbsrun must still tell
' the error and exit with 1 (it lets the engine free the run's objects first).
Class Link
    Public other, tag
End Class
Dim a, b, size
WScript.Echo "filling"
On Error Resume Next
For Each size In Array(1000000, 10000, 100, 1)
    Do
        Set a = New Link
        Set b = New Link
        Set a.other = b
        Set b.other = a
        a.tag = Space(size)
        If Err.Number <> 0 Then Exit Do
    Loop
    Err.Clear
Next
On Error GoTo 0
Do
    Set a = New Link
    Set b = New Link
    Set a.other = b
    Set b.other = a
Loop
