// The built-in function module: one script stub per service id, and the empty group of plain
// script functions. The module file of the data folder is written from this table; tests build
// the module's nodes from it.
#pragma once

#include "engine/model/Model.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kova::Model_function {

struct SystemFunction {
    int id = 0;             // service id (the stub's MODEL.sub_ID)
    QString name;           // node name below the module; full name "MM_System_" + name
    NodeKind kind{};        // the function node's kind
    QStringList params;     // parameter names in order
    bool textResult = false;  // the result comes in MODEL.return_ValueStr
};

// Node name of the module below the root and of its group of plain script functions.
inline constexpr char kSystemModuleName[] = "System";
inline constexpr char kVbsFunctionGroup[] = "VBS_Function";  // full name MM_System_VBS_Function

// Every built-in function, one per service id in id order (33, 34 and 35 share one service).
const std::vector<SystemFunction>& system_Functions();

// The stub text of a built-in function, every line ending in CR LF: the service id into
// MODEL.sub_ID, the arguments into calling_para, the toggle of Func_monitor, the wait loop, the
// reset of calling_ID and, for kinds 10 to 13, the result under the function's full name.
QString stub_Text(int id, const QString& fullName, NodeKind kind, const QStringList& params, bool textResult = false);

// Builds the module below parent through the node factory: the module node, one function node
// per entry with its stub and parameters, and the empty group. Sets sys_FuncNode. Null when the
// factory refused a node (its message has been shown).
ModelPtr build_SystemFunctionModule(model& parent);

}  // namespace kova::Model_function
