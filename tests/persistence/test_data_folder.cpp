// The program's data folder: the default modules and icon libraries open with the real readers,
// and they are what our own writer makes of the built-in functions and the pictures.
#include "FileTestSupport.h"

#include "DataFiles.h"
#include "engine/model/TreeMirror.h"
#include "persistence/GridStore.h"
#include "persistence/IconLibrary.h"
#include "engine/script/SystemFunctions.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QImageReader>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

QString repoData(const QString& name)
{
    // The name is appended as it stands, so an empty name gives the data folder itself, with
    // "../.." still in the path; callers that need a plain folder pass it through
    // QDir::absolutePath.
    return kova::test::dataPath("/../../data/") + name;
}

// Adds nothing to FileTest; it gives these tests a suite name of their own, and each starts with
// the fresh program and temporary folder of SetUp.
class DataFolder : public FileTest {};

}  // namespace

TEST_F(DataFolder, TheDefaultModulesOpenWithTheModelReader)
{
    ModelPtr product;
    // Read below "Model", so the module's full name carries the prefix MM_Model_.
    ASSERT_EQ(read(mainPtr(), repoData(QStringLiteral("product.KVmdl")), &product), ReadResult::Done);
    EXPECT_EQ(product->fullName(), QStringLiteral("MM_Model_Product"));
    // The product definition is the factory's planning module.
    EXPECT_EQ(product->initial_ValueS, QStringLiteral("Bom"));
    for (const char* name : {"num_Product", "BOM_infoStr(1,9)", "num_Buf", "prt_outQTY(100,100)", "Delivery", "deliver_Prt"})
        EXPECT_TRUE(childNames(*product).contains(QString::fromUtf8(name))) << name;
    ModelPtr system;
    // Read below the root this time, beside "Model", which is why the functions are looked up as
    // MM_System_ plus their name.
    ASSERT_EQ(read(rootPtr(), repoData(QStringLiteral("system_function.KVmdl")), &system), ReadResult::Done);
    // One function per built-in service, with its stub, and the empty group of plain functions.
    const auto& table = Model_function::system_Functions();
    // The one extra child is the group VBS_Function, looked up after the loop.
    EXPECT_EQ(system->num_Child, static_cast<int>(table.size()) + 1);
    for (const Model_function::SystemFunction& f : table) {
        ModelPtr node = node_ByFullName(QStringLiteral("MM_System_") + f.name);
        // Must stop the test here, as the next lines dereference the node.
        ASSERT_TRUE(node) << f.name.toStdString();
        EXPECT_EQ(node->type_ID, f.kind);
        // The stub is built anew from the table entry and the node's full name, so a changed
        // parameter list in the table fails here until the module file is written again.
        EXPECT_EQ(node->funcStr, Model_function::stub_Text(f.id, node->fullName(), f.kind, f.params, f.textResult));
    }
    EXPECT_TRUE(node_ByFullName(QStringLiteral("MM_System_VBS_Function")));
    EXPECT_EQ(test::desktop().messageCount(), 0);
}

TEST_F(DataFolder, TheIconLibrariesNameOnlyPicturesThatDecode)
{
    struct Case {
        const char* file;
        int table;
        int pictures;
    } cases[] = {{"KOVA.KVicon", 6, 10}, {"KOVA_prt.KVicon", 7, 3}};
    // The program folder is the parent of the data folder, because the library path below adds
    // "\Data\ICON\" to it. TearDown sets it back.
    textfile::setProgramFolder(QDir(repoData(QString())).absolutePath() + QStringLiteral("/.."));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Starts at 0 so that the 1 expected below can only come from the call.
        int status = 0;
        open_ICON(textfile::programFolder() + QStringLiteral("\\Data\\ICON\\") + QString::fromUtf8(c.file), c.table,
                  status);
        ASSERT_EQ(status, 1);
        const Module1::GridSlot& g = Module1::grid_Slot(c.table);
        EXPECT_EQ(g.grid_numCol, 10);
        EXPECT_EQ(g.grid_Mode, 2);
        int found = 0;
        // Rows and columns count from 1, and cell takes the column first.
        for (int r = 1; r <= g.grid_numRow; ++r)
            for (int col = 1; col <= g.grid_numCol; ++col) {
                if (g.cell(col, r).isEmpty())
                    continue;
                ++found;
                const textfile::FileResult f = textfile::findPath(g.cell(col, r));
                ASSERT_TRUE(f.ok()) << g.cell(col, r).toStdString();
                // The size is asked of the path that findPath resolved, not of the cell's own
                // text.
                EXPECT_EQ(QImageReader(f.path).size(), QSize(48, 48));
            }
        // Without this count an empty grid would pass, since the loop skips empty cells.
        EXPECT_EQ(found, c.pictures);
    }
}

TEST_F(DataFolder, TheCommittedFilesAreWhatOurWriterMakesOfThem)
{
    // Written again from the table of stubs and the picture folders: byte for byte the same, so a
    // change of either must come with the files written anew (tools/kovadata).
    const QString dataFolder = QDir(repoData(QString())).absolutePath();
    struct Case {
        const char* name;
        // One type for plain functions and lambdas; the icon lambdas hold dataFolder by reference,
        // so they must run while it lives.
        std::function<bool(const QString&)> write;
    } cases[] = {
        {"product.KVmdl", datafiles::write_ProductModule},
        {"bom.KVmdl", [](const QString& p) { return datafiles::write_PlanningTemplate(PlanningModule::Bom, p); }},
        {"sta.KVmdl", [](const QString& p) { return datafiles::write_PlanningTemplate(PlanningModule::PullStation, p); }},
        {"tui_sta.KVmdl",
         [](const QString& p) { return datafiles::write_PlanningTemplate(PlanningModule::PushStation, p); }},
        {"plan.KVmdl", [](const QString& p) { return datafiles::write_PlanningTemplate(PlanningModule::Plan, p); }},
        {"system_function.KVmdl", datafiles::write_SystemModule},
        {"ICON/KOVA.KVicon", [&](const QString& p) { return datafiles::write_IconLibrary(dataFolder, 6, p); }},
        {"ICON/KOVA_prt.KVicon", [&](const QString& p) { return datafiles::write_IconLibrary(dataFolder, 7, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file in the temporary folder, so the committed files are
        // only compared against.
        const QString out = path("out");
        ASSERT_TRUE(c.write(out));
        // Compares raw bytes, so a difference in line ends or encoding alone also fails.
        EXPECT_EQ(fileBytes(out), fileBytes(dataFolder + QLatin1Char('/') + QString::fromUtf8(c.name)));
    }
}
