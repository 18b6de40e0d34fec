// The main window's model commands without the window: New, Open, Save and Save as, and the
// model part of the window's load, against the data folder beside the test programs.
#include "FileTestSupport.h"

#include "engine/model/TreeMirror.h"
#include "engine/model/WordList.h"
#include "engine/run/RunControl.h"
#include "persistence/GridStore.h"
#include "persistence/ModelCommands.h"
#include "support/FileSizeLimit.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

const QString kSaved = QStringLiteral("模型保存完成！");

// What a new model consists of, to compare two of them.
QStringList modelState()
{
    QStringList s;
    WalkQueue q;
    q.start(model_Root);
    ModelPtr n;
    while (q.next(n))
        s << n->fullName() + QLatin1Char('/') + QString::number(n->ele_ID) + QLatin1Char('/') + QString::number(n->num_Dis);
    for (int i = 1; i <= model_tree().count(); ++i)
        s << model_tree().key(i) + QLatin1Char('=') + model_tree().text(i);
    for (int i : SlotRange(Model_drawings::draw_Used, Model_drawings::max_DrawID))
        s << QStringLiteral("item ") + QString::number(i) + QLatin1Char(':') + QString::number(Model_drawings::item(i)->typeID);
    for (int v : {max_MachineID, max_BufferID, max_PartID, max_FluidID, max_PipeID, n_Shift, n_Event, n_initEvent,
                  n_Node, n_editWord, Model_drawings::max_ImageID})
        s << QString::number(v);
    return s;
}

class CommandsTest : public FileTest {
protected:
    void TearDown() override
    {
        model_WindowCalls() = ModelWindowCalls{};
        FileTest::TearDown();
    }
    void saveAs(const QString& file)
    {
        test::desktop().expectSaveFile(file);
        test::desktop().expectMsgBox(vbOK, kSaved);
        frmMDI::save_as();
    }
    static ModelPtr child(const model& parent, const char* name)
    {
        ModelPtr out;
        find_ChildByName(parent, QString::fromUtf8(name), out);
        return out;
    }
};

}  // namespace

TEST_F(CommandsTest, NewBuildsTheEmptyModelAndTwiceTheSameOne)
{
    ga_PopSize = 7;
    frmMDI::run_View().pathAnimation = false;
    frmMDI::Text2_Change(QStringLiteral("100"));
    frmMDI::Comd1_Click();
    EXPECT_EQ(test::desktop().messageCount(), 0);
    EXPECT_EQ(childNames(root()), (QStringList{QStringLiteral("Model"), QStringLiteral("Factory"),
                                                  QStringLiteral("System"), QStringLiteral("Input_Data")}));
    EXPECT_EQ(mainPtr(), child(root(), "Model"));
    EXPECT_EQ(cur_ModuleNode, mainPtr());
    ASSERT_TRUE(product_Node);
    EXPECT_EQ(product_Node->fullName(), QStringLiteral("MM_Model_Product"));
    EXPECT_EQ(sys_FuncNode, child(root(), "System"));
    // The tree view: the product module's entry hidden, the functions collapsed.
    EXPECT_EQ(model_tree().text(model_tree().indexOf(QStringLiteral("Root"))), QStringLiteral("Zidezevore"));
    EXPECT_GT(model_tree().indexOf(QStringLiteral("MM_Factory")), 0);
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_Product")), 0);
    EXPECT_FALSE(model_tree().expanded(model_tree().indexOf(QStringLiteral("MM_System"))));
    EXPECT_EQ(input_tree().count(), 1);
    // "Model" owns the layout background, sized to the layout window, and the workbook path item.
    ASSERT_EQ(main().num_Dis, 2);
    EXPECT_EQ(main().get_displayItem(1), 1);
    EXPECT_EQ(Model_drawings::item(1)->typeID, DrawKind::Background);
    EXPECT_EQ(Model_drawings::item(1)->icon_width, 18000);
    EXPECT_EQ(Model_drawings::item(1)->icon_height, 12000);
    EXPECT_EQ(Model_drawings::item(2)->typeID, DrawKind::WorkbookPath);
    EXPECT_EQ(Model_drawings::sheet_W, 18000.0f);
    // Run state and settings back to their defaults; the icon libraries read.
    EXPECT_EQ(frmMDI::run_View().runLengthText, QStringLiteral("8760"));
    EXPECT_EQ(frmMDI::simu_Duration, 8760.0f);
    EXPECT_EQ(frmMDI::run_View().panel3, QStringLiteral("仿真钟:0"));
    EXPECT_TRUE(frmMDI::run_View().pathAnimation);
    EXPECT_EQ(ga_PopSize, 50);
    EXPECT_EQ(dis_ConvOuterColor, 128 + 256 * 64 + 65536 * 64);
    EXPECT_EQ(Module1::grid_Slot(6).grid_tableID, 6);
    EXPECT_EQ(Module1::grid_Slot(7).grid_tableID, 7);
    EXPECT_EQ(max_BufferID, 5);
    EXPECT_EQ(max_PipeID, 1);

    const QStringList first = modelState();
    frmMDI::Comd1_Click();
    EXPECT_EQ(modelState(), first);
}

TEST_F(CommandsTest, OpenAddsTheDefaultProductModuleOnlyToAModelWithoutOne)
{
    // The golden model has none: the data folder's is read under "Model" and hidden.
    frmMDI::Comd1_Click();
    test::desktop().expectOpenFile(testData("golden.KVsim"));
    frmMDI::Comd2_Click();
    EXPECT_EQ(file_ErrID, 0);
    EXPECT_EQ(childNames(main()), (QStringList{QStringLiteral("Line"), QStringLiteral("Product")}));
    EXPECT_EQ(product_Node, child(main(), "Product"));
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_Product")), 0);
    // Palette elements go under the opened "Model", as after New.
    EXPECT_EQ(cur_ModuleNode, mainPtr());
    EXPECT_EQ(frmMDI::window_Caption, QStringLiteral(" 当前文件") + testData("golden.KVsim"));
    // The model's own path stays the current one (not the product module's).
    EXPECT_EQ(cur_FilePath, testData("golden.KVsim"));
    EXPECT_EQ(frmMDI::open_fileStr, testData("golden.KVsim"));
    EXPECT_EQ(custom_ActionStr, QStringLiteral("z = 3"));
    EXPECT_EQ(childNames(root()), (QStringList{QStringLiteral("Model"), QStringLiteral("Factory"),
                                                  QStringLiteral("System"), QStringLiteral("Input_Data")}));

    // A model holding a product module of its own keeps it.
    product_Node->data_EXCEL_fileName = QStringLiteral("mine");
    saveAs(path("own.KVsim"));
    frmMDI::open_ModelFile(path("own.KVsim"));
    EXPECT_EQ(childNames(main()), (QStringList{QStringLiteral("Line"), QStringLiteral("Product")}));
    EXPECT_EQ(product_Node->data_EXCEL_fileName, QStringLiteral("mine"));
    // Its entry is hidden as well, also in a program that had no product module before.
    reset_All();
    frmMDI::load_Model();
    product_Node.reset();
    frmMDI::open_ModelFile(path("own.KVsim"));
    EXPECT_EQ(product_Node->data_EXCEL_fileName, QStringLiteral("mine"));
    EXPECT_EQ(model_tree().indexOf(QStringLiteral("MM_Model_Product")), 0);
}

TEST_F(CommandsTest, SaveAsksForANameOnlyWithoutACurrentFileAndBeforeReplacingOne)
{
    frmMDI::Comd1_Click();
    writeBytes(path("taken.KVsim"), "old");
    // No current file: the dialog; an existing name asks, "No" shows the dialog again.
    test::desktop().expectSaveFile(path("taken.KVsim"));
    test::desktop().expectMsgBox(vbNo, QStringLiteral(" 是否覆盖已有模型文件 ？"));
    test::desktop().expectSaveFile(path("fresh.KVsim"));
    test::desktop().expectMsgBox(vbOK, kSaved);
    frmMDI::Comd6_Click();
    EXPECT_EQ(fileBytes(path("taken.KVsim")), QByteArray("old"));
    EXPECT_TRUE(QFile::exists(path("fresh.KVsim")));
    EXPECT_EQ(frmMDI::open_fileStr, path("fresh.KVsim"));
    const DialogRecord& question = test::desktop().dialogs()[1];
    EXPECT_EQ(question.title, QStringLiteral("文件已存在请确认"));
    EXPECT_EQ(question.flags, vbYesNo | vbExclamation);

    // With a current file: written without a question.
    test::desktop().clearRecords();
    test::desktop().expectMsgBox(vbOK, kSaved);
    frmMDI::Comd6_Click();
    EXPECT_EQ(test::desktop().dialogs().size(), 1u);

    // Save as onto the current file asks; "No" and then cancel writes nothing.
    const QByteArray before = fileBytes(path("fresh.KVsim"));
    make(main(), QStringLiteral("Added"));
    test::desktop().expectSaveFile(path("fresh.KVsim"));
    test::desktop().expectMsgBox(vbNo, QStringLiteral(" 是否覆盖已有模型文件 ？"));
    test::desktop().expectSaveFile(QString());
    frmMDI::save_as();
    EXPECT_EQ(fileBytes(path("fresh.KVsim")), before);
    EXPECT_EQ(frmMDI::open_fileStr, path("fresh.KVsim"));

    // "Yes" replaces it.
    test::desktop().expectSaveFile(path("fresh.KVsim"));
    test::desktop().expectMsgBox(vbYes, QStringLiteral(" 是否覆盖已有模型文件 ？"));
    test::desktop().expectMsgBox(vbOK, kSaved);
    frmMDI::save_as();
    EXPECT_NE(fileBytes(path("fresh.KVsim")), before);
}

TEST_F(CommandsTest, AFailedSaveNamesTheFileAndNeverTellsOfACompleteOne)
{
    frmMDI::Comd1_Click();
    const QString target = path("gone/m.KVsim");
    frmMDI::open_fileStr = target;
    test::desktop().expectMsgBoxContaining(QStringLiteral("模型文件 ") + target + QStringLiteral(" 保存失败"), vbOK);
    frmMDI::Comd6_Click();  // a "模型保存完成！" now would be a message nobody expected
    EXPECT_FALSE(test::desktop().busy());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(CommandsTest, ASaveThatTheSystemRefusesMidwayKeepsTheOldFile)
{
    frmMDI::Comd1_Click();
    // Save and the short save onto an existing file while no file may grow past 64 bytes.
    const struct {
        const char* name;
        void (*save)();
    } saves[] = {
        {"save", [] { frmMDI::Comd6_Click(); }},
        {"short save", [] { frmMDI::Comd6_save_Click(); }},
    };
    const QString target = path("old.KVsim");
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        writeBytes(target, "old");
        frmMDI::open_fileStr = target;
        cur_FilePath = target;
        test::desktop().expectMsgBoxContaining(QStringLiteral("模型文件 ") + target + QStringLiteral(" 保存失败"), vbOK);
        {
            FileSizeLimit limit(64);
            s.save();
        }
        EXPECT_TRUE(test::desktop().verifyAllAnswersUsed());
        EXPECT_EQ(fileBytes(target), QByteArray("old"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.KVsim")});
        EXPECT_FALSE(test::desktop().busy());
    }
}

TEST_F(CommandsTest, DuringARunSaveDoesNothingAndSaveAsWrites)
{
    frmMDI::Comd1_Click();
    frmMDI::open_fileStr = path("current.KVsim");
    frmMDI::run_ID = 1;
    frmMDI::Comd6_Click();
    EXPECT_FALSE(QFile::exists(path("current.KVsim")));
    saveAs(path("during.KVsim"));
    EXPECT_TRUE(QFile::exists(path("during.KVsim")));
    // New and Open are refused too, silently.
    const QStringList state = modelState();
    frmMDI::Comd1_Click();
    frmMDI::Comd2_Click();
    EXPECT_EQ(modelState(), state);
    frmMDI::run_ID = 0;
}

TEST_F(CommandsTest, AFileThatDoesNotReadLeavesTheNewModelWithoutACurrentFile)
{
    // The model New makes, with its product module, layout items and sheet, is what a failed
    // open leaves; the title names no file.
    frmMDI::Comd1_Click();
    const QStringList fresh = modelState();
    goldenWith("bad.KVsim", {{golden::namesParent(), QStringLiteral("MM_Model_Nowhere")}});
    struct Case {
        QString file;
        QString message;
    } cases[] = {
        {path("bad.KVsim"), QStringLiteral("打开文件失败，文件版本不匹配，请查阅！（第 417 行：父节点 MM_Model_Nowhere "
                                           "不在此前读入的节点中）")},
        {path("missing.KVsim"), QStringLiteral("文件打开错误或文件名有误，请核查！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        test::desktop().expectOpenFile(testData("golden.KVsim"));
        frmMDI::Comd2_Click();
        ASSERT_EQ(frmMDI::window_Caption, QStringLiteral(" 当前文件") + testData("golden.KVsim"));
        test::desktop().expectMsgBox(vbOK, c.message);
        frmMDI::open_ModelFile(c.file);
        EXPECT_EQ(file_ErrID, 1);
        EXPECT_EQ(modelState(), fresh);
        ASSERT_TRUE(product_Node);
        EXPECT_EQ(product_Node->fullName(), QStringLiteral("MM_Model_Product"));
        EXPECT_EQ(frmMDI::window_Caption, QString());
        EXPECT_EQ(frmMDI::open_fileStr, QString());
        EXPECT_EQ(cur_FilePath, QString());
        EXPECT_FALSE(test::desktop().busy());
    }
    // The next save asks for a name.
    test::desktop().expectSaveFile(QString());
    frmMDI::Comd6_Click();
}

TEST_F(CommandsTest, WithoutAFreeDrawingIndexOpenStillFinishesTheModel)
{
    // A model whose items fill the whole pool and that has no background item.
    for (int n = 0; n < Model_drawings::kPoolSize / model::kMaxDisplayItems; ++n) {
        ModelPtr node = make(main(), QStringLiteral("N") + QString::number(n));
        for (int k = 0; k < model::kMaxDisplayItems; ++k)
            item(*node, DrawKind::Rectangle);
    }
    save(mainPtr(), path("full.KVsim"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("绘图元素索引地址用完，请检查！"));
    frmMDI::open_ModelFile(path("full.KVsim"));
    EXPECT_FALSE(test::desktop().busy());
    EXPECT_EQ(childNames(root()), (QStringList{QStringLiteral("Model"), QStringLiteral("Factory"),
                                                  QStringLiteral("System"), QStringLiteral("Input_Data")}));
    EXPECT_TRUE(sys_FuncNode);
}

TEST_F(CommandsTest, AMissingDefaultFileIsToldByNameAndTheModelGoesOn)
{
    frmMDI::Comd1_Click();
    textfile::setProgramFolder(dir_.path());  // a program folder without a data folder
    const QString folder = dir_.path();
    test::desktop().expectMsgBox(vbOK, QStringLiteral("默认模组文件 ") + folder
                                           + QStringLiteral("/data/product.KVmdl 无法打开，模型中没有该模组，请核查！"));
    test::desktop().expectMsgBox(vbOK, QStringLiteral("默认模组文件 ") + folder
                                           + QStringLiteral("/data/system_function.KVmdl 无法打开，模型中没有该模组，请核查！"));
    test::desktop().expectMsgBoxContaining(QStringLiteral("KOVA.KVicon打开失败"), vbOK);
    test::desktop().expectMsgBoxContaining(QStringLiteral("KOVA_prt.KVicon打开失败"), vbOK);
    frmMDI::Comd1_Click();
    EXPECT_EQ(childNames(root()),
              (QStringList{QStringLiteral("Model"), QStringLiteral("Factory"), QStringLiteral("Input_Data")}));
    EXPECT_FALSE(product_Node);
    EXPECT_FALSE(sys_FuncNode);
}

TEST_F(CommandsTest, TheLoadStopsAtADefaultModuleThatCannotBeOpened)
{
    reset_All();
    textfile::setProgramFolder(dir_.path());  // a program folder without a data folder
    const std::optional<frmMDI::LoadFailure> failure = frmMDI::load_Model();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number, 76);  // the folder "data" is missing
    EXPECT_TRUE(failure->description.startsWith(QStringLiteral("路径未找到：")))
        << failure->description.toStdString();
    EXPECT_TRUE(failure->description.endsWith(QStringLiteral("/data/product.KVmdl")));
    EXPECT_EQ(failure->source, QStringLiteral("KOVA"));
    EXPECT_EQ(test::desktop().messageCount(), 0);  // the window tells it
    // Nothing after the failing step ran.
    EXPECT_EQ(childNames(root()), QStringList{QStringLiteral("Model")});
    EXPECT_FALSE(sys_FuncNode);

    // With the product module there but not the built-in functions: stopped at those.
    QDir().mkpath(dir_.filePath(QStringLiteral("data")));
    QFile::copy(kova::test::dataPath("/../../data/product.KVmdl"), dir_.filePath(QStringLiteral("data/product.KVmdl")));
    reset_All();
    const std::optional<frmMDI::LoadFailure> second = frmMDI::load_Model();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->number, 53);
    EXPECT_TRUE(second->description.endsWith(QStringLiteral("/data/system_function.KVmdl")));
    EXPECT_EQ(childNames(root()), (QStringList{QStringLiteral("Model"), QStringLiteral("Factory")}));
}

// kovarun's start: the file's model in place of the new one. A model with its own product module
// reads only the built-in functions from the data folder, one without reads the product too.
TEST_F(CommandsTest, TheStartOnAFileMakesWhatTheLoadAndTheOpenMake)
{
    const struct {
        QString file;
        QString firstModule;  // what a missing data folder stops it at
        bool pictures;        // its machines' pictures are told missing before that
    } cases[] = {
        {dataPath("/optimisation/known.KVsim"), QStringLiteral("/data/system_function.KVmdl"), false},
        {dataPath("/persistence/golden.KVsim"), QStringLiteral("/data/product.KVmdl"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        reset_All();
        ASSERT_FALSE(frmMDI::load_Model());
        frmMDI::open_ModelFile(c.file);
        ASSERT_EQ(file_ErrID, 0);
        const QStringList opened = modelState();
        const QString caption = frmMDI::window_Caption;
        ASSERT_TRUE(product_Node && sys_FuncNode);
        const QString product = product_Node->fullName();

        reset_All();
        file_ErrID = 7;
        EXPECT_FALSE(frmMDI::load_ModelFile(c.file));
        EXPECT_EQ(file_ErrID, 0);
        EXPECT_EQ(modelState(), opened);
        EXPECT_EQ(frmMDI::window_Caption, caption);
        EXPECT_EQ(frmMDI::open_fileStr, c.file);
        ASSERT_TRUE(product_Node && sys_FuncNode);
        EXPECT_EQ(product_Node->fullName(), product);
        EXPECT_EQ(test::desktop().messageCount(), 0);

        reset_All();
        textfile::setProgramFolder(dir_.path());  // a program folder without a data folder
        if (c.pictures)
            test::desktop().expectMsgBoxContaining(QStringLiteral("找不到图标文件"), vbOK);
        const std::optional<frmMDI::LoadFailure> failure = frmMDI::load_ModelFile(c.file);
        textfile::setProgramFolder(QString());
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->number, 76);
        EXPECT_TRUE(failure->description.endsWith(c.firstModule)) << failure->description.toStdString();
    }
}

TEST_F(CommandsTest, TheSheetOfAnOpenedModelIsTheLargerOfItsBackgroundAndTheWindow)
{
    float sizedW = 0.0f, sizedH = 0.0f;
    model_WindowCalls().size_Canvas = [&](float w, float h) {
        sizedW = w;
        sizedH = h;
    };
    drawings& back = item(main(), DrawKind::Background);
    back.icon_width = 30000;  // wider than the window, lower
    back.icon_height = 5000;
    save(mainPtr(), path("wide.KVsim"));
    frmMDI::open_ModelFile(path("wide.KVsim"));
    EXPECT_EQ(Model_drawings::sheet_W, 30000.0f);
    EXPECT_EQ(Model_drawings::sheet_H, 12000.0f);
    EXPECT_EQ(sizedW, 30000.0f);
    EXPECT_EQ(sizedH, 12000.0f);
    // Without a background item, one of the window's size is made.
    fresh();
    save(mainPtr(), path("bare.KVsim"));
    frmMDI::open_ModelFile(path("bare.KVsim"));
    const drawings* made = Model_drawings::item(Model_continuos::find_backItem(main()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->icon_width, 18000);
    EXPECT_EQ(Model_drawings::sheet_W, 18000.0f);
}

TEST_F(CommandsTest, TheOptimisationFileBesideTheModelIsReadWhenThereIsOne)
{
    QStringList opened;
    model_WindowCalls().open_OPTfile = [&](const QString& p) { opened << p; };
    save(mainPtr(), path("m.KVsim"));
    frmMDI::open_ModelFile(path("m.KVsim"));
    EXPECT_TRUE(opened.isEmpty());
    writeBytes(path("m.KVopt"), "");
    frmMDI::open_ModelFile(path("m.KVsim"));
    EXPECT_EQ(opened, QStringList{path("m.KVopt")});
}

TEST_F(CommandsTest, TheLoadMakesTheSameModelAsNew)
{
    reset_All();
    frmMDI::load_Model();
    EXPECT_EQ(test::desktop().messageCount(), 0);
    const QStringList loaded = modelState();
    frmMDI::Comd1_Click();
    EXPECT_EQ(modelState(), loaded);
}

TEST_F(CommandsTest, TheDisplaySettingsHaveOneDefaultThatNewAndTheResetGiveBack)
{
    auto change = [] {
        dis_PipeOuterW = dis_PipeInnerW = dis_ConvW = dis_ConvInnerW = dis_TrackW = dis_TrackInnerW = 1;
        dis_TrackSpace = 1.0f;
        dis_ConvOuterColor = dis_ConvInnerColor = dis_TrackOuterColor = dis_TrackInnerColor = 7;
    };
    auto expectDefaults = [](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(dis_PipeOuterW, 10);
        EXPECT_EQ(dis_PipeInnerW, 6);
        EXPECT_EQ(dis_ConvW, 15);
        EXPECT_EQ(dis_ConvInnerW, 10);
        EXPECT_EQ(dis_TrackW, 10);
        EXPECT_EQ(dis_TrackInnerW, 6);
        EXPECT_FLOAT_EQ(dis_TrackSpace, 150.0f);
        EXPECT_EQ(dis_ConvOuterColor, 128 + 256 * 64 + 65536 * 64);
        EXPECT_EQ(dis_ConvInnerColor, 128 + 256 * 255);
        EXPECT_EQ(dis_TrackOuterColor, 256 * 128 + 65536 * 128);
        EXPECT_EQ(dis_TrackInnerColor, 128 + 65536 * 64);
    };
    change();
    reset_All();
    expectDefaults("the reset");
    frmMDI::load_Model();
    change();
    frmMDI::Comd1_Click();
    expectDefaults("New");
}
