// The variable definition dialog ("变量定义") without its window: the initial value of a single
// variable; the names, item kinds and order of a list's or table's columns, a table's parameter
// column and its initialisation mode; the column count when the table editor reopens it; and the
// start of a workbook binding. The window (ui/) shows the state below and passes its fields in.
#pragma once

#include "engine/model/Model.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kova::init_varable {

// The working mode: of a list or table 0 none, 1 import, 2 custom input, 3 derived, 4 export; of a
// single value 2 import or 3 export once a workbook button was used. Kept while the dialog is
// closed; loading and activation take a list's or table's mode from its node again.
extern int excel_usedID;
// 0 when opened normally; the column count when the table editor opened it for a redefinition.
extern int initial_numCol;
// The column selected in the column list (1-based), kept while the dialog is closed.
extern int sel_Col;

// The item box's entries; entry i - 1 is item kind i (0 number, 1 date, 2 time); "none" refused.
QStringList combo_Items();

// What the dialog shows of its node.
struct View {
    bool single = false;     // the single-value frame enabled, the array frames disabled
    QString initialText;     // Text3
    bool optionEnabled = false;  // Option1 and Text2 (a table)
    bool optionOn = false;
    QString parameterText = QStringLiteral("0");  // Text2
    bool parameterLocked = false;
    bool customInput = false;  // Check1
    bool importLit = false;    // Command4 / Command6 highlighted
    bool exportLit = false;    // Command5 / Command7 highlighted
    QStringList columns;       // List1
};

// Loading on the node (cur_EditNode): the dialog's flag, the node kept, the view filled.
View Form_Load(const ModelPtr& node);
// Activation: the node made the node under edit again; a list's or table's mode from its node.
void Form_Activate(View& view);
const ModelPtr& node();

// A click on column list entry i (0-based): the column selected; its name and item box entry.
void List1_Click(int i, QString& name, int& comboIndex);
// "修 改": the selected column takes the name and the item kind of the item box's entry; false
// after "请填写列名 或 选择正确的数据项！" (or nothing selected). The list's names after.
bool Command1_Click(const QString& name, int comboIndex, QStringList& columns);
// "上升" / "下降": the selected column's heading moved (the values stay); false after "已到最上！"
// / "已到最下！".
bool Command9_Click(QStringList& columns);
bool Command10_Click(QStringList& columns);
// The parameter option: a click turns it on, a double click off; nothing while it is locked.
void Option1_Click(View& view, bool on);

// "确 认": true when the dialog closes (false after a message, nothing stored).
bool Command3_Click(const QString& initialText, bool customInput, const QString& parameterText, bool optionOn);
// "重定义列数": the column count changed to newCount; false after a message (nothing changed).
// The dialog stays open either way.
bool Command8_Click(const QString& newCount, const QString& parameterText, bool optionOn, QStringList& columns);

// The workbook buttons: import (true) or export of the single value (single) or the list or table.
// The chooser is asked through chooser_Call; nothing happens while no chooser is installed.
struct ChooserRequest {
    int mode = 0;  // excel_usedID: 1 list import, 2 single import, 3 single export, 4 list export
    QString caption;
    QString filePath;
    QString sheetName;
    QString rangeName;
};
extern std::function<void(const ChooserRequest&)> chooser_Call;
void workbook_Click(bool single, bool import);

// Closing: the dialog's flag cleared.
void Form_Unload();

void reset_VariableDialog();

}  // namespace kova::init_varable
