// The optimisation file (.KVopt): the variable list and the constraint list as text, one cell a
// line (code page 936, CR LF): the row count, seven lines per variable row, the row count, three
// lines per constraint row. Opening a model reads the file beside it; the side panel's two buttons
// open and save one the user chooses.
#pragma once

#include <QString>

namespace kova {

namespace Model_base {

// Creates or replaces the file with both lists. False after the message when it cannot be written.
bool save_OPTfile(const QString& path);
// Appends the file's rows to both lists and runs the variable check (its messages shown, the rows
// kept whatever it answers). A file that cannot be read, or that ends before its counts say, or
// whose count passes 32767, is told and appends nothing (false).
bool open_OPTfile(const QString& path);

}  // namespace Model_base

namespace frmMDI {

// "打开文件" of the optimisation tab: the chosen file replaces both lists.
void Comd13_Click();
// "保存文件": the lists saved under the chosen name; the name offered is the model's with
// ".KVopt" (so that opening the model finds it).
void Comd14_Click();

}  // namespace frmMDI

}  // namespace kova
