// The terminal tables in the terminal data workbook: each table kind has its sheet, its named
// range and a block layout (which table column lands in which column of the range). The writers
// build the whole block in memory and assign it to the range in one operation; the export walks
// every table of the terminal store and saves the workbook; the send-out record moves the block
// of sheet "外输报表" between the workbook and a text file.
//
// Unlike the procedures they stand for: a table that does not fit its block is refused before
// the range changes, a writer never reads past the table's own rows and columns (a missing cell
// is empty), a failed export drops what it had written into the open workbook (it is read again
// from its file), the export's file name keeps its stem ("report" becomes "report.xlsx", never
// "re.xls"), and a send-out cell holding "\" or a line break is refused.
#pragma once

#include "platform/spreadsheet/Spreadsheet.h"
#include "workbook/TerminalStore.h"

#include <QString>

namespace kova::textfile {
class Reader;
class Writer;
}  // namespace kova::textfile

namespace kova::Terminal {

inline constexpr const char* kExportFilter = "所有文件(*.xlsx)|*.xlsx";
inline constexpr const char* kSendOutSheet = "外输报表";
inline constexpr const char* kSendOutRange = "外输参数记录";
inline constexpr int kSendOutRows = 87;
inline constexpr int kSendOutCols = 10;

// The place of a table kind: its sheet and range and the block's size; false for a kind without
// a place.
struct SheetPlace {
    QString sheet;
    QString range;
    int rows = 0;
    int cols = 0;
};
bool place_Of(int kind, SheetPlace& place);
// The block column of table column c of a kind (0: not written).
int block_Column(int kind, int c);

// One table into its place from its window's boxes (kinds 1 to 18) or from the store (kinds 1 to
// 18 and 42 to 105); other kinds write nothing. The workbook is xlBook.
xl::Status save_Form_excel(int n_kk, int n_col, int n_row);
xl::Status save_Data_excel(int n_kk, int n_col, int n_row);
// Sheet and range of kinds 1 to 15; other kinds leave both as they were.
void find_rangeName(int n_kk, QString& s1_name, QString& s2_name);

// Every table of the store into the workbook, in ascending table number.
xl::Status write_AllTables();
// The export's file: the chosen name with its workbook ending made ".xlsx".
QString export_Target(const QString& chosen);
// Asks for a file, writes every table, saves the workbook there and says so.
void export_T0_excel();
// Writes every table and saves the workbook over excel_filestr; nothing is asked or shown.
xl::Status save_T0_excel();

// The send-out record between the workbook and a text file the caller opened.
xl::Status save_sendOutRecord(textfile::Writer& out);
xl::Status read_sendOutRecord(textfile::Reader& in);

}  // namespace kova::Terminal
