// The model tree's "导入模组" and "设置父节点": a module file read under the module picked last,
// its nodes named for their new place and its own texts following them while the rest of the
// model keeps naming what it named; the parent module of the palette.
#include "DialogTestSupport.h"

#include "engine/model/Drawings.h"
#include "engine/model/WordList.h"
#include "engine/script/Declarations.h"
#include "explorer/ModuleImport.h"
#include "persistence/ModelFiles.h"
#include "shell/LayoutEdit.h"
#include "ui/SmallWindows.h"

#include "platform/textfile/ProgramFolder.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// Drives the tree's import command through its menu action and then checks names, rule texts,
// drawings, tree entries and the current file path. buildSaved makes a source module in the live
// model and writes it out, so the import reads names the model still uses; importAt picks the
// destination, queues the dialog answers and triggers the action. Answers must be queued before
// the trigger, because the command asks for them while it runs. The tests share globals such as
// sel_TreeNode, cur_FilePath and simu_Clock, so the order of picks and assignments inside a test
// matters.
class ExplorerImport : public DialogTest {
protected:
    void importAt(const model& parent, const QString& path, const QString& refusal = {})
    {
        pickEntry(parent);
        // An empty path plays a cancelled file dialog. A refusal is matched by a part of its text
        // only, and without one no message box is queued.
        test::desktop().expectOpenFile(path);
        if (!refusal.isEmpty())
            test::desktop().expectMsgBoxContaining(refusal, vbOK);
        action("m_importMDL")->trigger();
        settle();
    }
    // The node must be a machine's, since the text is read from the machine that machine_At finds
    // for its ele_ID.
    static QString startRule(const model& m) { return machine_At(m.ele_ID)->actOnStartStr; }
    // A module X holding A with a machine, a buffer group and a variable, A saved to a file; a
    // machine outside that names A's machine.
    void buildSaved(const QString& path)
    {
        x = node(QStringLiteral("X"), CreateKind::Module);
        b = node(QStringLiteral("B"), CreateKind::Module);
        a = node(QStringLiteral("A"), CreateKind::Module, 0, x);
        m1 = element(QStringLiteral("M1"), CreateKind::Machine, a);
        ModelPtr b1 = element(QStringLiteral("B1"), CreateKind::Buffer, a);
        ModelPtr b2 = element(QStringLiteral("B2"), CreateKind::Buffer, a);
        // B1 and B2 are made one group of two by hand: the instance holds its number 2 and the
        // head's full name, the head holds the count 2 and the instance's element ID under number
        // 2.
        b2->N = 2;
        b2->instance_Father = b1->fullName();
        b1->Qty = 2;
        b1->set_eleID(b2->ele_ID, 2);
        // The head's entry stands for the whole group, so the instance gives up its own.
        model_tree().remove(b2->fullName());
        // Two of the three names lie inside A and must change with an import; MM_Model_U lies
        // outside and must stay.
        machine_At(m1->ele_ID)->actOnStartStr =
            QStringLiteral("MM_Model_X_A_M1.ct = 2 : MM_Model_X_A_B1.capacity = 3 : MM_Model_U.ct = 1");
        user = element(QStringLiteral("U"), CreateKind::Machine);
        machine_At(user->ele_ID)->actOnStartStr = QStringLiteral("MM_Model_X_A_M1.ct = 5");
        init_ActionStr = QStringLiteral("MM_Model_X_A_M1.ct = 1");
        const int i = Model_drawings::new_DrawIndex();
        drawings& d = Model_drawings::make_Item(i);
        d.typeID = DrawKind::Rectangle;
        // A drawing is tied to its node by full name, so the copy's drawing needs this text
        // rewritten as well.
        d.model_Name = m1->fullName();
        // The count rises before the item is stored, so the first item goes to number 1, where the
        // checks read it.
        m1->set_displayItem(i, ++m1->num_Dis);
        // save_ModelMDL is given only the node, so the target path has to be set here first.
        cur_FilePath = path;
        ASSERT_TRUE(save_ModelMDL(a));
    }
    ModelPtr x, b, a, m1, user;
};

TEST_F(ExplorerImport, AModuleSavedFromThisModelIsACopyWhoseOwnTextsFollowIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.KVmdl"));
    buildSaved(path);
    // U is checked so that the test can later see the import clear the mark.
    check(*user);
    ASSERT_TRUE(action("m_importMDL")->isEnabled());
    // The copy's items wait on the layout: two presses there place them.
    int presses = 0;
    // The hook runs while the import waits for its items to be placed. It presses only while
    // place_ModeID is 2, so leaving that mode ends the presses.
    test::desktop().setDoEventsHook([&] {
        if (place_ModeID != 2)
            return;
        ++presses;
        R_Layout::Picture1_MouseDown(MouseButton::Left, KeyMask::None, 600, 600);
    });
    importAt(*b, path);
    // The hook refers to the local counter and would go on pressing in later event loops, so it is
    // taken off as soon as the import returns.
    test::desktop().setDoEventsHook({});
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(place_ModeID, 0);

    const ModelPtr copy = node_ByFullName(QStringLiteral("MM_Model_B_A"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent, b.get());
    const ModelPtr m = node_ByFullName(QStringLiteral("MM_Model_B_A_M1"));
    const ModelPtr head = node_ByFullName(QStringLiteral("MM_Model_B_A_B1"));
    const ModelPtr instance = node_ByFullName(QStringLiteral("MM_Model_B_A_B2"));
    ASSERT_TRUE(m && head && instance);
    EXPECT_NE(m->ele_ID, m1->ele_ID);
    // Only the prefix of A's own nodes changes: MM_Model_X_A_M1 becomes MM_Model_B_A_M1, while
    // MM_Model_U is kept.
    EXPECT_EQ(startRule(*m), QStringLiteral("MM_Model_B_A_M1.ct = 2 : MM_Model_B_A_B1.capacity = 3 : MM_Model_U.ct = 1"));
    EXPECT_EQ(instance->instance_Father, QStringLiteral("MM_Model_B_A_B1"));
    ASSERT_EQ(m->num_Dis, 1);
    EXPECT_EQ(Model_drawings::item(m->get_displayItem(1))->model_Name, QStringLiteral("MM_Model_B_A_M1"));
    // The copy's entries are its own, the original keeps its own and everything that named it.
    controls::TreeView& tree = model_tree();
    // Tree indexes start at 1 and 0 means not found, so a result above 0 proves the entry exists.
    EXPECT_GT(tree.indexOfExact(QStringLiteral("MM_Model_B_A_M1")), 0);
    // A head's entry shows its name and the group's size, here B1 and 2; the instance again has no
    // entry.
    EXPECT_EQ(tree.text(tree.indexOfExact(QStringLiteral("MM_Model_B_A_B1"))), QStringLiteral("B1:2"));
    EXPECT_EQ(tree.indexOfExact(QStringLiteral("MM_Model_B_A_B2")), 0);
    EXPECT_GT(tree.indexOfExact(QStringLiteral("MM_Model_X_A_M1")), 0);
    EXPECT_EQ(m1->fullName(), QStringLiteral("MM_Model_X_A_M1"));
    EXPECT_EQ(startRule(*m1), QStringLiteral("MM_Model_X_A_M1.ct = 2 : MM_Model_X_A_B1.capacity = 3 : MM_Model_U.ct = 1"));
    EXPECT_EQ(startRule(*user), QStringLiteral("MM_Model_X_A_M1.ct = 5"));
    EXPECT_EQ(init_ActionStr, QStringLiteral("MM_Model_X_A_M1.ct = 1"));
    EXPECT_EQ(Model_drawings::item(m1->get_displayItem(1))->model_Name, QStringLiteral("MM_Model_X_A_M1"));
    EXPECT_TRUE(is_EditWord(QStringLiteral("MM_Model_B_A_M1")));
    EXPECT_FALSE(tree.checked(tree.indexOf(user->fullName())));
    EXPECT_EQ(cur_FilePath, path);

    // The same file again under the same module: the reader refuses the name, nothing changes.
    const int nodes = all_Node.count();
    importAt(*b, path, QStringLiteral("与目的地模组中的其他元素重名"));
    EXPECT_EQ(all_Node.count(), nodes);
    EXPECT_EQ(startRule(*m), QStringLiteral("MM_Model_B_A_M1.ct = 2 : MM_Model_B_A_B1.capacity = 3 : MM_Model_U.ct = 1"));
    EXPECT_EQ(startRule(*user), QStringLiteral("MM_Model_X_A_M1.ct = 5"));
}

TEST_F(ExplorerImport, TheStationTemplatesComeFromTheDataFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
    ModelPtr sta = node(QStringLiteral("sta"), CreateKind::Module, 0, node(QStringLiteral("Lib"), CreateKind::Module));
    ModelPtr work = element(QStringLiteral("work_M"), CreateKind::Machine, sta);
    machine_At(work->ele_ID)->actOnStartStr = QStringLiteral("MM_Model_Lib_sta_work_M.ct = 1");
    cur_FilePath = dir.filePath(QStringLiteral("data/sta.KVmdl"));
    ASSERT_TRUE(save_ModelMDL(sta));
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    textfile::setProgramFolder(dir.path());
    // A shared_ptr built with a deleter calls it even for a null pointer, so the program folder is
    // reset however the test ends, early ASSERT returns included. Being declared after dir, it
    // goes before the folder is deleted.
    const std::shared_ptr<void> restore(nullptr, [](void*) { textfile::setProgramFolder(QString()); });
    // This path differs from the template's, so the last check can tell that cur_FilePath ends on
    // the open model and not on the template file.
    frmMDI::open_fileStr = dir.filePath(QStringLiteral("line.KVsim"));

    ModelPtr made;
    // The parent is tested here with a machine, which cannot hold a station.
    expectMessage("该节点为非模组类节点，请选择模组节点作为Station元素的父节点！");
    EXPECT_FALSE(import_staMDL(work, made));
    // Only sta.KVmdl was written to the data folder, so the other template is not found even
    // though the parent is a module.
    expectMessage("TStation元素模组文件丢失，请核查！");
    EXPECT_FALSE(import_tstaMDL(line, made));
    EXPECT_FALSE(made);
    ASSERT_TRUE(import_staMDL(line, made));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent, line.get());
    EXPECT_EQ(made->initial_ValueS, QStringLiteral("Station"));
    // The template keeps its root name sta and only its place changes, from MM_Model_Lib_sta to
    // MM_Model_Line_sta.
    const ModelPtr inside = node_ByFullName(QStringLiteral("MM_Model_Line_sta_work_M"));
    ASSERT_TRUE(inside);
    EXPECT_EQ(startRule(*inside), QStringLiteral("MM_Model_Line_sta_work_M.ct = 1"));
    EXPECT_EQ(startRule(*work), QStringLiteral("MM_Model_Lib_sta_work_M.ct = 1"));
    EXPECT_EQ(cur_FilePath, frmMDI::open_fileStr);
}

TEST_F(ExplorerImport, RefusalsAndACancelAddNothing)
{
    ModelPtr m = element(QStringLiteral("M1"), CreateKind::Machine);
    const int nodes = all_Node.count();
    sel_TreeNode = 0;
    expectMessage("请点击选择被导入模组的父节点！");
    action("m_importMDL")->trigger();
    pickEntry(*m);
    expectMessage("该节点为非模组类节点，请选择模组节点作为导入模组的父节点！");
    action("m_importMDL")->trigger();
    importAt(*model_MainNode, QString());  // the file dialog cancelled
    EXPECT_EQ(all_Node.count(), nodes);
    // A run paused past its start: the structure stays as it is until a reset.
    simu_Clock = 5.0f;
    pickEntry(*model_MainNode);
    expectMessage("仿真运行尚未复位，请先reset复位再修改模型结构！");
    action("m_importMDL")->trigger();
    // simu_Clock is global, so it goes back to zero before the test ends.
    simu_Clock = 0.0f;
}

TEST_F(ExplorerImport, TheDefinedParentIsAModulePickedInTheTree)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr m = element(QStringLiteral("M1"), CreateKind::Machine, line);
    // A known starting value lets the test show that the refusals leave the parent module alone.
    cur_ModuleNode = model_MainNode;
    ASSERT_TRUE(action("m_define")->isEnabled());
    ASSERT_TRUE(action("m_22")->isEnabled());
    sel_TreeNode = 0;
    expectMessage("请点击选择要定义的节点！");
    action("m_define")->trigger();
    sel_TreeNode = model_tree().indexOf(QStringLiteral("Root"));
    expectMessage("请选择Model节点下的Moudle节点作为模型元素的父节点！");
    action("m_define")->trigger();
    pickEntry(*m);
    QString notice;
    // This refusal comes in a ui::message window instead of a message box, so its text is read
    // from the label while the window is open.
    whenModal([&](QWidget* w) {
        if (auto* box = dynamic_cast<ui::message*>(w))
            notice = box->Label1->text();
    });
    action("m_define")->trigger();
    settle();
    EXPECT_EQ(notice, QStringLiteral("父节点必须是模组类型，请重新选择节点！"));
    EXPECT_EQ(cur_ModuleNode, model_MainNode);
    pickEntry(*line);
    // The second action sets the same parent module as m_define, using the entry picked last.
    action("m_22")->trigger();
    EXPECT_EQ(cur_ModuleNode, line);
}

}  // namespace
