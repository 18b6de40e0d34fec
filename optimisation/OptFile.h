// The optimisation file (.KVopt): the variable list and the constraint list as text, one cell a
// line (code page 936, CR LF): the row count, seven lines per variable row, the row count, three
// lines per constraint row. Opening a model reads the file beside it; the side panel's two buttons
// open and save one the user chooses.
#pragma once

#include <QString>

namespace kova {

namespace Model_base {

// Creates or replaces the file with both lists; the set-up is then that file's. False after the
// message when it cannot be written.
bool save_OPTfile(const QString& path);
// Appends the file's rows to both lists and runs the variable check (its messages shown, the rows
// kept whatever it answers); the callers empty the lists first, so the set-up is then that file's.
// A file that cannot be read, or that ends before its counts say, or whose count passes 32767, is
// told and appends nothing (false).
bool open_OPTfile(const QString& path);

// Whether the set-up (both lists) differs from the file it was last read from or written to, or
// from the empty set-up after New, Open and "打开文件" emptied it.
bool setup_Changed();
// The set-up as it stands is that of path ("": of no file).
void mark_SetupSaved(const QString& path);
void reset_OptFile();

}  // namespace Model_base

namespace frmMDI {

// "打开文件" of the optimisation tab: the chosen file replaces both lists.
void Comd13_Click();
// "保存文件": the lists saved under the chosen name; the name offered is the model's with
// ".KVopt" (so that opening the model finds it). The title bar names the file once written.
void Comd14_Click();
// Yes to the question before the model goes: the set-up written to its file, or through the save
// dialog of "保存文件" when it has none. True only when it was written.
bool save_SetupChanges();

}  // namespace frmMDI

}  // namespace kova
