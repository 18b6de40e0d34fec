// Variables whose initial values come from a workbook range: the relocation of a missing workbook
// while a model is read, the read during run preparation with its table of open workbooks, and
// the extremes of small value lists.
#pragma once

#include "engine/model/Model.h"
#include "platform/automation/Variant.h"

#include <QString>

#include <array>
#include <memory>

namespace kova {
namespace xl {
class Application;
class Workbook;
}  // namespace xl

namespace frmMDI {
// The workbook application and the workbook in use by the initialisation reads.
extern std::shared_ptr<xl::Application> xlApp;
extern std::shared_ptr<xl::Workbook> xlBook;
}  // namespace frmMDI

namespace Model_base {

inline constexpr int kMaxInitBooks = 100;

// 0 not asked, 1 relocated (xl_FileName holds the chosen path), 2 declined.
extern int xl_LocateID;
extern QString xl_FileName;
extern QString xl_SheetName;
extern QString xl_RangeName;
// Values of the last range read for an array variable (rows x columns, from 1).
extern Variant xl_RangeValues;
// Workbooks opened for initialisation, entries 1..xl_BookCount.
extern std::array<QString, kMaxInitBooks + 1> xl_BookName;
extern std::array<std::shared_ptr<xl::Workbook>, kMaxInitBooks + 1> xl_BookObj;
extern int xl_BookCount;

// While a model file is read: a bound variable whose workbook is missing lets the user point to
// it once for the whole model, or give up every binding.
void locate_InitExcel(model& node);

// During run preparation: copies the bound range into the node's value table (and a scalar into
// its initial value). Failures show their message; the variable keeps its other values.
void read_variable_from_excel(model& node, NodeKind typeID, int nDim, int nDim1, int nDim2);

// The end of run preparation: every workbook of the table closed, the table emptied, the
// application's alerts off and the application quit.
void close_InitWorkbooks();

// Largest / smallest element of a 0-based array, single precision. An empty list (or no array)
// shows "AMAX:参数数量不完整，请查阅" / "AMIN:..." and answers 0 with *ok false.
float AMAX(const Variant& values, bool* ok = nullptr);
float AMIN(const Variant& values, bool* ok = nullptr);

void reset_WorkbookVars();

}  // namespace Model_base
}  // namespace kova
