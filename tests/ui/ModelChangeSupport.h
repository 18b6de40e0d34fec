// The user's work and its files as the model-change tests drive them: copies of the golden model,
// menu items chosen from the main menu, a rename through the tree, and what a model file holds.
#pragma once

#include "UiTestSupport.h"

#include "engine/model/TreeMirror.h"
#include "platform/textfile/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace kova::test {

inline const QString kSavedModel = QStringLiteral("模型保存完成！");

// Whether a model file holds a full name (its lines are code page 936).
inline bool fileNames(const QString& file, const QString& fullName)
{
    QStringList lines;
    EXPECT_TRUE(textfile::readLines(file, lines).ok()) << file.toStdString();
    return lines.contains(fullName);
}

// A copy of the golden model in a folder of the test's own.
inline QString goldenCopy(const QTemporaryDir& dir, const char* name = "golden.KVsim")
{
    const QString file = dir.filePath(QString::fromLatin1(name));
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(kGolden, file));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

// 文件 > 打开 (or 新建, or 退出) from the main menu.
inline void menu(ui::frmMDI& window, const char* item)
{
    for (QAction* a : window.findChildren<QAction*>())
        if (a->objectName() == QLatin1String(item)) {
            a->trigger();
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no menu item " << item;
}

inline void openThroughMenu(ui::frmMDI& window, const QString& file)
{
    test::desktop().expectOpenFile(file);
    menu(window, "m_12");
}

// The entry of a node clicked in the model tree, then 模型建立 > 重命名 with the new name typed.
inline void renameThroughTheTree(ui::frmMDI& window, const QString& fullName, const QString& name)
{
    controls::TreeView& tree = Model_base::model_tree();
    const int i = tree.indexOf(fullName);
    ASSERT_GT(i, 0) << fullName.toStdString();
    for (int p = tree.parentIndex(i); p > 0; p = tree.parentIndex(p))
        tree.setExpanded(p, true);
    window.SSTab1->setTab(0);
    const QModelIndex index = tree.modelIndex(i);
    window.model_tree->scrollTo(index);
    QApplication::processEvents();
    QTest::mouseClick(window.model_tree->viewport(), Qt::LeftButton, {}, window.model_tree->visualRect(index).center());
    test::desktop().expectInputBox(name, QStringLiteral("请输入新的名称"));
    menu(window, "m_25");
}

}  // namespace kova::test
