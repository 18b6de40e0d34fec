// A built-in function stub as the system function module writes them, for any service id: the
// services' tests call svc(id, argument).
#pragma once

namespace kova::test {

inline constexpr const char* kServiceStub =
    "Dim calling_para, VBS_value, r\r\n"
    "Function svc(id, p)\r\n"
    "  MODEL.sub_ID = id\r\n"
    "  calling_para = p\r\n"
    "  IF Func_monitor.text = 0 Then\r\n"
    "    Func_monitor.text = 1\r\n"
    "  else\r\n"
    "    Func_monitor.text = 0\r\n"
    "  End If\r\n"
    "  Do While MODEL.calling_ID = 0\r\n"
    "  Loop\r\n"
    "  MODEL.calling_ID = 0\r\n"
    "  svc = MODEL.return_Value\r\n"
    "End Function\r\n";

}  // namespace kova::test
