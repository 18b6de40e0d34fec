' Keywords, contextual words, Rem and names in any case; names of letters outside ASCII and in
' brackets, which compare by their folded letters
DIM a : a = 1
dIm b : b = 2
WScript.Echo "keywords:", a + b
rEm a comment in any case
REM WScript.Echo "not run"
WScript.Echo "after rem:", A, B
Class Holder
    Public m
    PUBLIC PROPERTY GET Size()
        Size = 5
    END PROPERTY
    Public pRoPeRtY LET Size(v)
        m = v
    End Property
End Class
Dim o : SET o = NEW holder
o.SIZE = 9
WScript.Echo "property:", o.size, o.M
Dim Größe : GRÖßE = 4
WScript.Echo "folded letters:", größe + 1
Dim 数量 : 数量 = 7
WScript.Echo "ideographs:", 数量 * 2
Dim [two words] : [TWO Words] = 3
WScript.Echo "brackets:", [two words]
