// The paged grid: the template every table window is made of. A window owns one slot of the grid
// store (persistence/GridStore.h) and shows one page of it: the page's cell texts, row marks and,
// in the picture windows, the cells' pictures. Every row operation changes the slot and the page
// together, so the page always shows the slot's current state; the positions of the page's
// controls (row heads, cell frames, marks) follow from the rows' line counts and are given in
// twips by the layout members below. The windows (ui/) paint a GridWindow and send the user's
// typing and clicks to the window's own logic, which calls these members.
//
// Terms: a row spans one or more display lines (its line count); page row k is slot row
// pageStart + k - 1 and page line h is slot line F + h - 1, F being the first line of the page's
// first row. Cell k of the page (line h, column c) is k = (h - 1) * num_col + c. Indices are
// 1-based; element 0 of each page vector is unused, as element 0 of a control array is the
// hidden template.
#pragma once

#include "persistence/GridStore.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kova::grid {

enum class CellKind { Text, Picture };

// What sets one grid window apart from the template: its slot, its cells, whether its row marks
// show, how it heads its rows and its design geometry (twips).
struct GridForm {
    int frm_ID = 0;
    CellKind cells = CellKind::Text;
    bool marksShown = true;
    // Row heads: the row's number, or (report windows of machines and buffers) a name per row.
    std::function<QString(int row)> rowName;
    // The picture windows' messages for a cell whose picture cannot be shown (Image2).
    bool namesUnreadablePicture = true;
    // A store of its own (the terminal tables'): the window's slot is this one, not the grid
    // store's slot of its form number.
    Module1::GridSlot* store = nullptr;

    double lineHeight = 450.0;               // Text3(0).Height
    double colWidth = 1845.0;                // Label3(0).Width: the column pitch
    double headHeight = 645.0;               // Label3(0).Height
    QRectF picture2{2160.0, 1920.0, 977.0, 650.0};  // the row-head column's header box
    double rowHeadWidth = 977.0;             // Text3(0).Width
    QSizeF frame{1845.0, 450.0};             // Image1(0)
    QSizeF cellText{1754.0, 375.0};          // Text1(0)
    QSizeF rowNumber{917.0, 375.0};          // Text2(0)
    QSizeF mark{255.0, 375.0};               // Check1(0)
    QSizeF picture{1754.0, 1000.0};          // Image2(0)
    QSizeF canvas{19635.0, 6855.0};          // Picture1 at design
};

// The picture of a cell in a picture window: where its control stands (twips) and what it shows.
struct PictureCell {
    QImage image;  // null: nothing shown
    QSizeF size;   // the picture control's size; it stands centred in the cell's frame
    bool stretch = false;
};

// Where the controls of one page line stand.
struct LineLayout {
    bool first = false;  // the first line of a row: its row head shows
    int row = 0;         // slot row the line belongs to
    int lines = 1;       // that row's line count
    QRectF head;         // Text3: the row head, over all the row's lines
};

class GridWindow {
public:
    explicit GridWindow(GridForm form);

    const GridForm& form() const { return form_; }
    // The column geometry of a report window changes with the columns its filler sets.
    GridForm& form() { return form_; }
    Module1::GridSlot& slot() const;

    // ---- the public fields of every grid window ----
    int32_t cur_roll = 0;
    int cur_Sec = 1;         // the page shown
    int num_chuguan = 0;     // display lines of the page
    int num_col = 0;
    int frm_ID = 0;
    int beng_ID = 1000;      // the count column
    int num_guan = 0;        // rows of the page
    float s_Top = 0.0f;      // top of the next line to lay out
    float s_Left = 0.0f;
    float s_Top0 = 0.0f;     // top of page line 1
    float s_Left0 = 0.0f;
    int32_t Picture1_height0 = 0;  // the canvas with no lines
    int input_Change = 0;          // 1 once a cell was typed into
    int disable_Text1Change = 0;   // 1 while a row operation rewrites cells

    // ---- the page's controls ----
    std::vector<QString> Text1{QString()};   // cell texts 1..num_chuguan * num_col
    std::vector<char> Check1{0};             // row marks 1..num_guan
    std::vector<QString> Label3;             // column heads 0..num_col - 1
    std::vector<PictureCell> Image2{PictureCell()};  // pictures, same numbering as Text1

    // The load: the layout origin below the header box, the column heads for num_col columns.
    void Form_Load();

    // ---- line and row arithmetic ----
    // Display lines of the whole slot; of page nSec (0 when its end lies before its start).
    int find_allChuguan() const;
    int find_secChuguan(int nSec) const;
    // The row whose first line is `line` (the line after the last gives rowTotal + 1); row is
    // left as the caller set it for a line inside a row.
    void get_lineRow(int line, int& row) const;
    // found 1 and the row and its line count when `line` is a row's first line; else found 0
    // and row and lines left as they were.
    void get_lineInfo(int line, int& found, int& row, int& lines) const;
    // The first display line of a row; left as it was for a row beyond the row total.
    void get_rowLine(int row, int& line) const;
    int rowLine(int row) const;
    // Canvas top of a row of the page shown (rows at or before its first: its first line).
    float get_rowTop(int row) const;

    // ---- paging ----
    // Text windows: every row of the slot one line, the rows cut into pages of the current slot's
    // page length, page cur_Sec shown.
    void init_Frm();
    // Report windows: the rows a filler stored (grid_buildRows); with resetLines every row one
    // line (machine and buffer reports), else the line counts the filler set (variable report).
    void init_FrmReport(bool resetLines);
    // Picture windows: every row one line; page 1 set to the first page length of rows, the later
    // pages as the library file or the last cutting left them.
    void init_FrmPictures();
    // Shows page nSec: the page's texts (and pictures) from the slot, its marks cleared.
    void dis_Section(int nSec);
    // "上一页" (delta -1) and "下一页" (+1): another page shown and kept as the slot's current
    // page; false after "当前为第一页，没有前一页了！" / "当前为最后一页，没有下一页了！".
    bool turn_Page(int delta);

    // ---- rows of the page ----
    // Room in the store for `rows` more rows of `lines` more lines (and the pages they make when
    // the rows are cut again); false after a message when there is none.
    bool room(int rows, int lines) const;
    // The same limits for a whole table of `rows` rows and `lines` lines, as an import that
    // replaces the table makes it; false after the same message.
    bool fits(int rows, int lines) const;
    // A new row of one line after the page's last row; num is the new page line (the caller has
    // raised num_chuguan to it). Text cells repeat the line above (the count column "1"), picture
    // cells start empty.
    void cre_chuguan(int num);
    // The add commands: room checked, num_chuguan raised, cre_chuguan. False when refused.
    bool add_Row();
    // One line more for row guanID at page line row_Index (its line count already raised): the
    // new line repeats the line above it.
    void cre_chuguan2(int row_Index, int guanID);
    // Row guanID, first page line row_Index, from num_B2 down to num_B1 lines.
    void cre_chuguan3(int row_Index, int guanID, int num_B1, int num_B2);
    // The row starting at page line row_Index made num_b lines long (num_b >= 1).
    void rebuild_chuguan(int num_b, int row_Index);
    // Deletes page row p with its lines; page row 1 is refused (" 第一行数据不可删除！", false).
    bool del_Rows(int p);
    // A copy of a taken row inserted directly below page row t.
    void insert_Row(const Module1::CopiedRow& row, int t);

    // ---- the row commands every editable grid window offers ----
    // The delete command: the first marked row deleted until none is marked (a refused first row
    // unmarked); "请先选中要删除的条目！" when none was marked. onDeleted runs after each deletion.
    void delete_Marked(const std::function<void()>& onDeleted = {});
    // The copy command: every marked row taken as it stands in the slot now, unmarked. More than
    // the copy list holds is refused with a message.
    void copy_Marked();
    // The paste command: the taken rows inserted below the first marked row in the order they
    // were taken, then the copy list emptied; nothing (the list kept) when no row is marked.
    // False when the store has no room (nothing changed).
    bool paste_Copied();
    // A row of the page as it stands in the slot.
    Module1::CopiedRow take_Row(int pageRow) const;

    // The page's texts into the slot.
    void save_screenData();
    // Rows of page p.
    int count_pageRows(int p) const;
    // The slot's first line of the page shown.
    int pageFirstLine() const;

    // ---- the checks and the reset of the template ----
    // 1 when the slot holds no text outside the count column.
    int is_Empty() const;
    // Every cell of the slot outside the count column emptied, the page shown again.
    void re_set();
    // The page's first line whose column 2 holds a number above 0 while column 1 holds 0 (or no
    // number): the window's caption, the line and column in a message; 1 then, else 0.
    int check_data(const QString& caption) const;

    // ---- layout of the page's controls (twips on the canvas) ----
    // Refreshes the layout of the page's lines and marks from the rows' line counts.
    void dis_chuguan();
    const LineLayout& line(int h) const { return lines_[size_t(h)]; }
    bool isRowColumn(int c) const { return c <= beng_ID; }
    // Cell frame (Image1) and text (Text1) of cell k, and whether they show.
    QRectF cellFrame(int k) const;
    QRectF cellTextRect(int k) const;
    bool cellShown(int k) const;
    // The row number (Text2) inside a row head and its text.
    QRectF rowNumberRect(int h) const;
    QString rowHeadText(int h) const;
    // Row mark k (Check1).
    QRectF markRect(int k) const;
    // The picture control of cell k, centred in its frame.
    QRectF pictureRect(int k) const;
    // Column head c - 1 (Label3).
    QRectF headRect(int index) const;
    double canvasWidth() const;
    double canvasHeight() const;
    int cellIndex(int h, int c) const { return (h - 1) * num_col + c; }
    int cellLine(int k) const;
    int cellColumn(int k) const;

    // The picture a cell's text names, into Image2(k); a picture that cannot be shown leaves
    // the cell empty after a message naming the cell's slot line and column.
    void loadPicture(int k, int slotLine, int column);

private:
    int pageStartRow() const;
    double lineTop(int h) const;
    // The shown page and the pages after it end (and start) delta rows later.
    void shiftPages(int delta);
    // Page controls of lines at.. inserted (n > 0) or taken out (n < 0).
    void insertPageLines(int at, int n);
    void removePageLines(int at, int n);
    // Slot line a's texts (columns 1..num_col) copied to slot line b.
    void copySlotLine(int a, int b);

    GridForm form_;
    std::vector<LineLayout> lines_{LineLayout()};  // page lines 1..num_chuguan
    std::vector<double> markTop_{0.0};             // marks 1..num_guan
};

// The table editor's page cutting, shared with the icon windows: the rows of slot s cut into
// pages of its page length when they do not fit one page; the page count set.
void cut_Pages(Module1::GridSlot& s);

// A count cell's number as the row's new line count; 0 when the text is no count of 1 or more.
int lineCountOf(const QString& text);

// A press on a grid canvas while the layout waits for a placing or a drawing tool: refused with
// "当前是非布局绘图窗口，请切换至布局窗口！" (true).
bool refuse_CanvasPress();

}  // namespace kova::grid
