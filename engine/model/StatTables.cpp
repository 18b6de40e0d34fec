/*
 * Stores the statistics in flat arrays, column after column, and hands out rows in ascending order
 * until a limit is reached. Taking a machine row or an item entry moves its counter at once,
 * whereas reserve_staRows only checks for room and write_TypeRows moves n_staRow after writing.
 * Refusals of all three end in tableFull, where the limit's told flag and the open StaWholeTable
 * scopes decide on the message and on stopping the run.
 */
#include "engine/model/StatTables.h"

#include "engine/model/EventCalendar.h"
#include "engine/model/Part.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova::Model_base {

std::vector<float> sta_MacTable(kStaRows * kStaMacColumns + 1, 0.0f);
int n_staMacRow = 0;
std::vector<QString> sta_MacName(kStaRows + 1);
std::vector<QString> sta_Table(kStaRows * kStaColumns + 1);
int n_staRow = 0;
std::vector<int> sta_itemLines(kStaRows + 1, 0);
int n_staItem = 0;
std::vector<int> sta_typeList(2 * kStaTypes + 1, 0);

namespace {
// A count, not a flag, so that scopes can nest: the strict handling ends with the outermost one.
int g_wholeTable = 0;  // StaWholeTable scopes open
// Per limit: whether its refusal was told since a take last fitted.
struct Told {
    bool macRows = false;
    bool lines = false;
    bool items = false;
} g_told;

// Five refusals in a row outside a scope give one message, since told stays set until a take fits.
// Inside a scope each refusal speaks and clears run_OK.
void tableFull(bool& told, bool fresh)
{
    // A stop always says why.
    if (!told || fresh || g_wholeTable > 0)
        desktop().msgBox(QStringLiteral("统计表行数已达上限") + QString::number(kStaRows)
                         + QStringLiteral("行，不能再写入统计信息，请核查！"));
    told = true;
    if (g_wholeTable > 0)
        run_OK = 0;
}
}  // namespace

StaWholeTable::StaWholeTable()
{
    ++g_wholeTable;
}

StaWholeTable::~StaWholeTable()
{
    --g_wholeTable;
}

float& sta_MacCell(int row, int column)
{
    if (row < 1 || row > kStaRows || column < 1 || column > kStaMacColumns) {
        sta_MacTable[0] = 0.0f;
        return sta_MacTable[0];
    }
    // Row 3 of column 2 is at 3 + 1000 * 1 = 1003; row 1000 of column 30 is at 30000, the last
    // index of the array.
    return sta_MacTable[row + kStaRows * (column - 1)];
}

QString& sta_Cell(int row, int column)
{
    if (row < 1 || row > kStaRows || column < 1 || column > kStaColumns) {
        sta_Table[0].clear();
        return sta_Table[0];
    }
    return sta_Table[row + kStaRows * (column - 1)];
}

int next_staMacRow()
{
    if (n_staMacRow >= kStaRows) {
        tableFull(g_told.macRows, false);
        return 0;
    }
    g_told.macRows = false;
    return ++n_staMacRow;
}

bool reserve_staRows(int count)
{
    // With 998 rows used, a count of 2 fits and 3 is refused. A refusal before the first row
    // counts as fresh, so a flag left set earlier does not silence it.
    if (n_staRow + count > kStaRows) {
        tableFull(g_told.lines, n_staRow == 0);
        return false;
    }
    g_told.lines = false;
    return true;
}

int next_staItem()
{
    if (n_staItem >= kStaRows) {
        tableFull(g_told.items, false);
        return 0;
    }
    g_told.items = false;
    return ++n_staItem;
}

std::vector<std::pair<int, int>> part_TypeCounts(const Part* first, const QString& ownerName)
{
    std::vector<std::pair<int, int>> types;
    bool tooMany = false;
    // Once 500 types are listed, further parts of those types are still counted; only parts of new
    // types are left out. A null first gives an empty list.
    for (const Part* p = first; p; p = p->NextNode.get()) {
        auto it = std::find_if(types.begin(), types.end(), [&](const auto& t) { return t.first == p->cre_ID; });
        if (it != types.end())
            ++it->second;
        else if (static_cast<int>(types.size()) < kStaTypes)
            types.emplace_back(p->cre_ID, 1);
        else
            tooMany = true;
    }
    if (tooMany) {
        desktop().msgBox(QStringLiteral("元素：") + ownerName + QStringLiteral(" 中零件类型超过") + QString::number(kStaTypes)
                         + QStringLiteral("种，统计只列出前") + QString::number(kStaTypes) + QStringLiteral("种，请核查！"));
        if (g_wholeTable > 0)
            run_OK = 0;
    }
    return types;
}

int write_TypeRows(const std::vector<std::pair<int, int>>& types, int columns, int typeColumn, int countColumn,
                   const std::function<QString(int partType)>& nameOf)
{
    const int k = static_cast<int>(types.size());
    // An element with an empty queue still takes one row. Room is checked before the item entry is
    // taken, so a refusal for lack of rows leaves no item without rows.
    if (!reserve_staRows(std::max(k, 1)))
        return 0;
    const int item = next_staItem();
    if (item < 1)
        return 0;
    // With n_staRow at 10 and three types, the rows are 11 to 13 and n_staRow ends at 13; with no
    // types, row 11 alone is taken.
    const int r = n_staRow + 1;
    for (int c = 1; c <= columns; ++c)
        sta_Cell(r, c) = QStringLiteral("0");
    for (int j = 1; j <= k; ++j) {
        sta_typeList[j] = types[j - 1].first;
        sta_typeList[j + kStaTypes] = types[j - 1].second;
        const int row = r + j - 1;
        if (j > 1)
            for (int c = 1; c < typeColumn; ++c)
                sta_Cell(row, c).clear();
        sta_Cell(row, typeColumn) = nameOf(types[j - 1].first);
        sta_Cell(row, typeColumn + 1) = QString::number(types[j - 1].second);
    }
    sta_Cell(r, countColumn) = QString::number(k);
    sta_itemLines[item] = std::max(k, 1);
    n_staRow = r + std::max(k, 1) - 1;
    return r;
}

int find_inList(int partType, int n)
{
    // The counts begin at entry 501, and one of them could equal a type number, so the search must
    // stop at 500. Entries past the latest element's types may be left from an earlier one, which
    // is why n matters.
    n = std::min(n, kStaTypes);
    for (int i = 1; i <= n; ++i)
        if (sta_typeList[i] == partType)
            return 1;
    return 0;
}

void reset_StatTables()
{
    std::fill(sta_MacTable.begin(), sta_MacTable.end(), 0.0f);
    n_staMacRow = 0;
    for (QString& s : sta_MacName)
        s.clear();
    for (QString& s : sta_Table)
        s.clear();
    n_staRow = 0;
    std::fill(sta_itemLines.begin(), sta_itemLines.end(), 0);
    n_staItem = 0;
    std::fill(sta_typeList.begin(), sta_typeList.end(), 0);
    // The next refusal after a reset is told again. g_wholeTable is left alone because it belongs
    // to scopes that may still be open.
    g_told = Told();
}

}  // namespace kova::Model_base
