// The model tree's "保存模组": the refusals, the file question, and the completion message only
// after the module file was written.
#include "DialogTestSupport.h"

#include "ui/SmallWindows.h"

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

using ModuleSave = DialogTest;

TEST_F(ModuleSave, AModuleIsWrittenAndOnlyAWrittenFileIsReported)
{
    ModelPtr line = node(QStringLiteral("Line"), CreateKind::Module);
    ModelPtr m = node(QStringLiteral("M1"), CreateKind::Machine, 0, line);
    ASSERT_TRUE(create_DefaultEle(m));
    ASSERT_TRUE(action("m_saveMDL")->isEnabled());

    sel_TreeNode = 0;
    expectMessage("请点击选择要保存的模组节点！");
    action("m_saveMDL")->trigger();
    for (const char* key : {"Root", "MM_Model"}) {
        sel_TreeNode = model_tree().indexOf(QLatin1String(key));
        expectMessage("此为模型的根节点，请点击选其下的模组节点！");
        action("m_saveMDL")->trigger();
    }
    sel_TreeNode = model_tree().indexOf(m->fullName());
    QString notice;
    whenModal([&](QWidget* w) {
        if (auto* box = dynamic_cast<ui::message*>(w))
            notice = box->Label1->text();
    });
    action("m_saveMDL")->trigger();
    settle();
    EXPECT_EQ(notice, QStringLiteral("要保存的节点不是模组类型节点，请重新选择节点！"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("line.KVmdl"));
    sel_TreeNode = model_tree().indexOf(line->fullName());
    test::desktop().expectSaveFile(path);
    expectMessage("模型保存完成！");
    action("m_saveMDL")->trigger();
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    // An existing file is replaced only after the question; No asks again, a cancel ends it.
    test::desktop().expectSaveFile(path);
    test::desktop().expectMsgBox(vbNo, QStringLiteral(" 是否覆盖已有模型文件 ？"));
    test::desktop().expectSaveFile(QString());
    action("m_saveMDL")->trigger();

    // A write that fails says so and never that the module was saved.
    test::desktop().clearRecords();
    test::desktop().expectSaveFile(dir.filePath(QStringLiteral("missing/line.KVmdl")));
    test::desktop().expectMsgBox(vbOK);
    action("m_saveMDL")->trigger();
    EXPECT_FALSE(test::desktop().messages().contains(QStringLiteral("模型保存完成！")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing/line.KVmdl"))));
}

}  // namespace
