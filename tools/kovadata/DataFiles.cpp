/*
 * Generates the data files by driving the model and grid code itself: module files of the planning
 * and system functions, and two icon libraries. A module writer builds a fresh tree, hangs one
 * module in it and saves that module; the icon writer lays pictures out in a grid slot and saves
 * the slot. They all work on global state such as the model root, the current file path and the
 * grid slots, and reset it first, so they can run one after another but not at the same time.
 */
#include "DataFiles.h"

#include "shell/Reset.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "persistence/GridStore.h"
#include "persistence/IconLibrary.h"
#include "persistence/ModelFiles.h"
#include "planning/PlanningTemplates.h"
#include "platform/textfile/ProgramFolder.h"
#include "engine/script/SystemFunctions.h"

#include <QDir>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace kova::datafiles {

namespace {

using namespace Model_base;

// Replaces the global tree with a root holding one module, "Model". The reset comes first so
// nothing of the previous file's tree is carried over, and model_MainNode is set last, once the
// node it points to exists.
void freshTree()
{
    reset_All();
    model_Root = make_Root();
    init_ModelTreeView();
    rebuild_NodeList();
    ModelPtr main;
    create_Node(*model_Root, QStringLiteral("Model"), CreateKind::Module, 0, QString(), main);
    model_MainNode = main;
}

// save_ModelMDL takes no path, so the target is passed through the global cur_FilePath. A null
// module gives false and is not saved.
bool save(const ModelPtr& top, const QString& path)
{
    cur_FilePath = path;
    return top && save_ModelMDL(top);
}

// The library's pictures: file names below the data folder's ICON folder, sorted by name.
QStringList pictures(const QString& dataFolder, int table)
{
    QStringList found;
    if (table == Module1::kTableDevices) {
        const QDir dir(dataFolder + QStringLiteral("/ICON/machine图标"));
        for (const QString& f : dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
            found << QStringLiteral("\\Data\\ICON\\machine图标\\") + f;
        return found;
    }
    const QDir dir(dataFolder + QStringLiteral("/ICON/part图标"));
    // One picture per subfolder, the one numbered 000: folder box gives box\box000.png. The name
    // is composed without checking that the file exists.
    for (const QString& icon : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        found << QStringLiteral("\\Data\\ICON\\part图标\\") + icon + QLatin1Char('\\') + icon + QStringLiteral("000.png");
    return found;
}

// Where a picture goes in its library: the element palette takes the default picture of each kind
// from a fixed cell (column, line); the other pictures fill the free cells row by row.
struct Cell {
    // Compared with the result of stemOf, so it has neither extension nor the trailing 000.
    const char* stem;
    int column;
    int line;
};
constexpr Cell kDeviceCells[] = {{"machine", 8, 1},   {"buffer", 6, 2}, {"shift", 3, 2}, {"fluid", 6, 4},
                                 {"laborCamp", 8, 2}, {"sta", 9, 2},    {"tsta", 10, 2}};
constexpr Cell kPartCells[] = {{"box", 1, 1}, {"labor", 4, 2}, {"vehicle", 4, 3}};

// Cuts folder, extension and a trailing 000: "...\box\box000.png" becomes "box", and
// "...\machine.png" becomes "machine".
QString stemOf(const QString& file)
{
    QString name = file.section(QLatin1Char('\\'), -1);
    name = name.left(name.lastIndexOf(QLatin1Char('.')));
    return name.endsWith(QStringLiteral("000")) ? name.chopped(3) : name;
}

// The cells of the pictures, in the order of the files (column and line from 1).
std::vector<std::pair<int, int>> placeCells(const QStringList& files, int table, int columns)
{
    const auto* fixed = table == Module1::kTableDevices ? kDeviceCells : kPartCells;
    const size_t nFixed = table == Module1::kTableDevices ? std::size(kDeviceCells) : std::size(kPartCells);
    std::set<std::pair<int, int>> taken;
    // Columns count from 1, so a 0 in the first place marks a picture that has no cell yet.
    std::vector<std::pair<int, int>> cells(size_t(files.size()), {0, 0});
    // The fixed pictures are placed in a pass of their own, before any other, so a picture sorted
    // earlier cannot occupy their cells. A fixed cell whose picture is absent is not reserved and
    // can be filled below.
    for (int i = 0; i < files.size(); ++i)
        for (size_t k = 0; k < nFixed; ++k)
            if (stemOf(files[i]) == QLatin1String(fixed[k].stem)) {
                cells[size_t(i)] = {fixed[k].column, fixed[k].line};
                taken.insert(cells[size_t(i)]);
            }
    int next = 0;
    for (auto& cell : cells) {
        if (cell.first != 0)
            continue;
        while (taken.count({next % columns + 1, next / columns + 1}))
            ++next;
        cell = {next % columns + 1, next / columns + 1};
        taken.insert(cell);
    }
    return cells;
}

}  // namespace

// The same kind of module as the Bom template, but named "Product".
bool write_ProductModule(const QString& path)
{
    freshTree();
    ModelPtr product;
    return build_PlanningModule(*model_MainNode, QStringLiteral("Product"), PlanningModule::Bom, product)
           && save(product, path);
}

bool write_PlanningTemplate(PlanningModule kind, const QString& path)
{
    freshTree();
    ModelPtr module;
    return build_PlanningModule(*model_MainNode, planning_KindWord(kind), kind, module) && save(module, path);
}

// Built directly below the root, unlike the planning modules, which go below the main node.
bool write_SystemModule(const QString& path)
{
    freshTree();
    return save(Model_function::build_SystemFunctionModule(*model_Root), path);
}

bool write_IconLibrary(const QString& dataFolder, int table, const QString& path)
{
    reset_All();
    // The cells are program paths below the data folder's parent, the program folder's stand-in.
    textfile::setProgramFolder(QDir(dataFolder + QStringLiteral("/..")).absolutePath());
    const QStringList files = pictures(dataFolder, table);
    constexpr int kColumns = 10;
    constexpr int kPageRows = 60;
    Module1::GridSlot& g = Module1::grid_Slot(table);
    const std::vector<std::pair<int, int>> cells = placeCells(files, table, kColumns);
    int rows = 0;
    for (const auto& cell : cells)
        rows = std::max(rows, cell.second);
    g.grid_tableID = table;
    g.grid_Mode = 2;
    g.grid_bengID = 1;
    g.grid_numCol = kColumns;
    g.grid_numRow = rows;
    g.resizeCells(rows, kColumns);
    for (int i = 0; i < files.size(); ++i)
        g.setCell(cells[size_t(i)].first, cells[size_t(i)].second, textfile::programFolder() + files[i]);
    g.grid_rowTotal = g.grid_numGuan = rows;
    // One element more than there are rows, because rows count from 1; the page arrays below do
    // the same.
    g.grid_RowValue.assign(size_t(rows) + 1, 1.0);
    g.grid_pageRows = kPageRows;
    // Rounds up: 60 rows make one page, 61 make two.
    g.grid_numPage = (rows + kPageRows - 1) / kPageRows;
    g.grid_pageStart.assign(size_t(g.grid_numPage) + 1, 0);
    g.grid_pageEnd.assign(size_t(g.grid_numPage) + 1, 0);
    for (int p = 1; p <= g.grid_numPage; ++p) {
        g.grid_pageStart[size_t(p)] = (p - 1) * kPageRows + 1;
        // The last page ends with the last row: of 75 rows, page 2 covers 61 to 75.
        g.grid_pageEnd[size_t(p)] = std::min(p * kPageRows, rows);
    }
    // The result is kept so that the global program folder is set back after a failed save too.
    const bool ok = save_ICON(path, table);
    textfile::setProgramFolder(QString());
    return ok;
}

// Stops at the first writer that fails and returns false; the files written before it stay on
// disk.
bool write_All(const QString& dataFolder)
{
    return write_ProductModule(dataFolder + QStringLiteral("/product.KVmdl"))
           && write_PlanningTemplate(PlanningModule::Bom, dataFolder + QStringLiteral("/bom.KVmdl"))
           && write_PlanningTemplate(PlanningModule::PullStation, dataFolder + QStringLiteral("/sta.KVmdl"))
           && write_PlanningTemplate(PlanningModule::PushStation, dataFolder + QStringLiteral("/tui_sta.KVmdl"))
           && write_PlanningTemplate(PlanningModule::Plan, dataFolder + QStringLiteral("/plan.KVmdl"))
           && write_SystemModule(dataFolder + QStringLiteral("/system_function.KVmdl"))
           && write_IconLibrary(dataFolder, Module1::kTableDevices, dataFolder + QStringLiteral("/ICON/KOVA.KVicon"))
           && write_IconLibrary(dataFolder, Module1::kTablePartIcons,
                                dataFolder + QStringLiteral("/ICON/KOVA_prt.KVicon"));
}

}  // namespace kova::datafiles
