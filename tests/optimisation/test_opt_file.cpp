// The optimisation file: its lines, the round trip, what a short or odd file does, the two side-
// panel commands, and the file read beside a model by the model's Open command.
#include "../persistence/FileTestSupport.h"

#include "OptTestSupport.h"
#include "optimisation/OptFile.h"
#include "engine/model/Machine.h"
#include "persistence/ModelCommands.h"

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

// Saves the optimisation variable and constraint lists to a file, reads them back and drives the
// side-panel commands that do the same. The fixture gives the model a line with one machine, so
// the path Line1_M1 names a real node when the variable check runs. The lists, their counts and
// the level tables are shared globals, and reading appends to the lists. A test therefore clears
// them before a read whose result it compares.
class OptFileTest : public FileTest {
protected:
    static OptVariableRow row(const char* name, const char* path, const char* kind, const char* minimum,
                              const char* maximum, const char* step, const char* values)
    {
        // The first cell, the row number, is left empty here because adding the row to the list
        // fills it.
        return OptVariableRow{{}, name, path, kind, minimum, maximum, step, values};
    }
    static QStringList cellsOf(const OptVariableRow& r)
    {
        return {r.number, r.name, r.path, r.kind, r.minimum, r.maximum, r.step, r.values};
    }
    static QStringList cellsOf(const OptConstraintRow& r) { return {r.number, r.expression, r.relation, r.value}; }
    // Both lists, every cell, in order.
    static QStringList lists()
    {
        // Flat order matters to callers: eight cells a variable come first, then four a
        // constraint, so index 0 is the first variable's number.
        QStringList all;
        for (const OptVariableRow& r : opt_varList)
            all << cellsOf(r);
        for (const OptConstraintRow& r : opt_conList)
            all << cellsOf(r);
        return all;
    }
    void SetUp() override
    {
        FileTest::SetUp();
        make(main(), QStringLiteral("Line1"));
        ModelPtr m1 = make(*named_Child(main(), "Line1"), QStringLiteral("M1"), CreateKind::Machine);
        EXPECT_TRUE(create_MachineEle(*m1, MachineType::Production, QStringLiteral("10"), QStringLiteral("1"),
                                      QStringLiteral("1"), {}, {}, {}, {}, {}, {}));
    }
};

TEST_F(OptFileTest, TheFileHoldsOneCellALineAfterEachCount)
{
    add_OPTvarRow(row("Cycle_Time", "Line1_M1", "Range", "10", "20", "5", ""));
    add_OPTconRow(OptConstraintRow{{}, "(1)*Line1_M1:Cycle_Time", "<=", "15"});
    ASSERT_TRUE(save_OPTfile(path("a.KVopt")));
    // The row number is not written, so a variable takes seven lines and a constraint three. The
    // empty values cell still keeps its line, because the reader finds cells by position alone.
    // Here that makes 1 + 7 + 1 + 3 = 12 lines.
    EXPECT_EQ(fileBytes(path("a.KVopt")),
              QByteArray(" 1\r\nCycle_Time\r\nLine1_M1\r\nRange\r\n10\r\n20\r\n5\r\n\r\n 1\r\n(1)*Line1_M1:Cycle_Time\r\n<=\r\n15\r\n"));

    // Two Range rows and no constraint: 2 + 14 lines, the second count a blank and 0.
    clear_OPTlists();
    add_OPTvarRow(row("Cycle_Time", "Line1_M1", "Range", "1", "2", "1", ""));
    add_OPTvarRow(row("Quantity", "Line1_M1", "Range", "1", "3", "1", ""));
    ASSERT_TRUE(save_OPTfile(path("b.KVopt")));
    const QStringList lines = fileLines(path("b.KVopt"));
    EXPECT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.last(), QStringLiteral(" 0"));
}

TEST_F(OptFileTest, ReadingBackGivesTheSameCellsNumberedAfresh)
{
    // The blank before 10 must survive the round trip: cells are stored as typed, not trimmed.
    add_OPTvarRow(row("Cycle_Time", "Line1_M1", "Range", " 10", "20", "5", ""));
    add_OPTvarRow(row("Quantity", "Line1_M1", "Set", "", "", "", "1;;3"));
    add_OPTconRow(OptConstraintRow{{}, "(2)*Line1_M1:Cycle_Time+(-1)*Line1_M1:Quantity", ">=", "0"});
    // A constraint with an empty expression and value is still a row and still counts, hence
    // opt_numCon is 2 below.
    add_OPTconRow(OptConstraintRow{{}, "", "==", ""});
    // Gaps in the numbers (a deleted row) are not stored.
    opt_varList[0].number = QStringLiteral("3");
    ASSERT_TRUE(save_OPTfile(path("c.KVopt")));
    QStringList before = lists();
    // Only this cell may differ after reading: the 3 set above comes back as 1, the row's place in
    // the file.
    before[0] = QStringLiteral("1");

    clear_OPTlists();
    EXPECT_TRUE(open_OPTfile(path("c.KVopt")));
    EXPECT_EQ(lists(), before);
    EXPECT_EQ(opt_numVar, 2);
    EXPECT_EQ(opt_numCon, 2);
    // The variable check ran: the tables name the node.
    EXPECT_EQ(opt_varNode[2]->fullName(), QStringLiteral("MM_Model_Line1_M1"));
    // The tables count from 1, so index 2 is the Quantity row. Its set 1;;3 gives three levels,
    // the empty item between the semicolons included.
    EXPECT_EQ(opt_numLevel[2], 3);
    // Reading appends: its callers empty the lists first.
    EXPECT_TRUE(open_OPTfile(path("c.KVopt")));
    EXPECT_EQ(opt_varList.size(), 4u);
    EXPECT_EQ(opt_varList[3].number, QStringLiteral("4"));
}

TEST_F(OptFileTest, OddAndShortFiles)
{
    // A first line that is no number: no variable rows, and the next line is the constraint count.
    writeLines(path("odd.KVopt"), {QStringLiteral("x"), QStringLiteral(" 1"), QStringLiteral("(1)*A:B"),
                                   QStringLiteral("<="), QStringLiteral("1")});
    desktop().expectMsgBox(vbOK, QStringLiteral("优化变量数量为0，请定义！"));
    // The result tells whether the file could be read, not whether the variables passed the check,
    // so it is true despite the message.
    EXPECT_TRUE(open_OPTfile(path("odd.KVopt")));
    EXPECT_TRUE(opt_varList.empty());
    ASSERT_EQ(opt_conList.size(), 1u);
    EXPECT_EQ(opt_conList[0].expression, QStringLiteral("(1)*A:B"));

    // Rows that name what the model lacks stay in the lists after the check's message.
    clear_OPTlists();
    writeLines(path("gone.KVopt"), {QStringLiteral(" 1"), QStringLiteral("Speed"), QStringLiteral("Gone"),
                                    QStringLiteral("Set"), {}, {}, {}, QStringLiteral("1"), QStringLiteral(" 0")});
    desktop().expectMsgBox(vbOK, QStringLiteral("优化变量元素名: Gone在模型中找不到，或未读入模型，请核查！"));
    EXPECT_TRUE(open_OPTfile(path("gone.KVopt")));
    EXPECT_EQ(opt_varList.size(), 1u);

    // Short files, counts past 16 bits and a missing file are told and read nothing.
    struct Case {
        QStringList lines;
        const char* message;
    };
    // The first file promises a row of seven cells but ends after two, the second lacks the
    // constraint count, and 40000 is above 32767, the largest signed 16-bit value.
    const Case cases[] = {
        {{QStringLiteral(" 1"), QStringLiteral("Speed"), QStringLiteral("Line1_M1")}, "OPT配置文件不完整"},
        {{QStringLiteral(" 0")}, "OPT配置文件不完整"},
        {{QStringLiteral(" 40000")}, "OPT配置文件中的变量或约束条件数量超出范围"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this the row left by the case above would still be listed, and the emptiness
        // checks below would fail.
        clear_OPTlists();
        writeLines(path("short.KVopt"), c.lines);
        desktop().expectMsgBoxContaining(QString::fromUtf8(c.message), vbOK);
        EXPECT_FALSE(open_OPTfile(path("short.KVopt")));
        EXPECT_TRUE(opt_varList.empty());
        EXPECT_TRUE(opt_conList.empty());
    }
    desktop().expectMsgBoxContaining(QStringLiteral("OPT配置文件打开错误"), vbOK);
    EXPECT_FALSE(open_OPTfile(path("none.KVopt")));
}

TEST_F(OptFileTest, TheOpenButtonReplacesBothListsAndCancelChangesNothing)
{
    add_OPTvarRow(row("Cycle_Time", "Line1_M1", "Range", "1", "2", "1", ""));
    ASSERT_TRUE(save_OPTfile(path("d.KVopt")));
    // This second row is not in the file, so the list sizes tell the outcomes apart: 2 after a
    // cancel, 1 after a replacement, 3 had the file been appended.
    add_OPTvarRow(row("Quantity", "Line1_M1", "Range", "1", "2", "1", ""));
    frmMDI::window_Caption = QStringLiteral("before");

    // An empty path stands for a cancelled dialog.
    desktop().expectOpenFile(QString());
    frmMDI::Comd13_Click();
    EXPECT_EQ(opt_varList.size(), 2u);
    EXPECT_EQ(frmMDI::window_Caption, QStringLiteral("before"));
    EXPECT_EQ(desktop().dialogs().back().filter, QStringLiteral("所有文件(*.KVopt)|*.KVopt"));

    desktop().expectOpenFile(path("d.KVopt"));
    desktop().expectMsgBox(vbOK, QStringLiteral("OPT配置文件打开完成！"));
    frmMDI::Comd13_Click();
    ASSERT_EQ(opt_varList.size(), 1u);
    EXPECT_EQ(opt_varList[0].name, QStringLiteral("Cycle_Time"));
    EXPECT_EQ(frmMDI::window_Caption, QStringLiteral(" 当前文件") + path("d.KVopt"));
}

TEST_F(OptFileTest, TheSaveButtonOffersTheModelsNameWithTheOptimisationExtension)
{
    add_OPTvarRow(row("Cycle_Time", "Line1_M1", "Range", "1", "2", "1", ""));
    // The offered name comes from the model's path with its extension exchanged: line.KVsim gives
    // line.KVopt.
    cur_FilePath = path("line.KVsim");
    desktop().expectSaveFile(QString());
    frmMDI::Comd14_Click();
    EXPECT_EQ(desktop().dialogs().back().initialPath, path("line.KVopt"));
    EXPECT_FALSE(QFile::exists(path("line.KVopt")));

    // An existing file: No asks again, Yes replaces it.
    writeBytes(path("line.KVopt"), "old");
    desktop().expectSaveFile(path("line.KVopt"));
    // No leads back to the file dialog instead of ending the command, so a second path and a
    // second question are queued.
    desktop().expectMsgBox(vbNo, QStringLiteral(" 是否覆盖已有模型文件 ？"));
    desktop().expectSaveFile(path("line.KVopt"));
    desktop().expectMsgBox(vbYes, QStringLiteral(" 是否覆盖已有模型文件 ？"));
    desktop().expectMsgBox(vbOK, QStringLiteral("OPT配置文件保存完成！"));
    frmMDI::Comd14_Click();
    // One variable and no constraint make 1 + 7 + 1 = 9 lines, so nothing of the old content is
    // left.
    EXPECT_EQ(fileLines(path("line.KVopt")).size(), 9);
    EXPECT_EQ(frmMDI::window_Caption, QStringLiteral(" 当前文件") + path("line.KVopt"));
}

TEST_F(OptFileTest, OpeningAModelReadsTheOptimisationFileBesideIt)
{
    add_OPTvarRow(row("Cycle_Time", "Line1_M1", "Range", "10", "20", "5", ""));
    add_OPTconRow(OptConstraintRow{{}, "(1)*Line1_M1:Cycle_Time", "<=", "15"});
    save(mainPtr(), path("x.KVsim"));
    ASSERT_TRUE(save_OPTfile(path("x.KVopt")));
    save(mainPtr(), path("y.KVsim"));
    // Emptied so that the rows found after opening can only have come from the file.
    clear_OPTlists();

    frmMDI::open_ModelFile(path("x.KVsim"));
    ASSERT_EQ(opt_varList.size(), 1u);
    EXPECT_EQ(opt_varList[0].path, QStringLiteral("Line1_M1"));
    ASSERT_EQ(opt_conList.size(), 1u);
    // Checked against the model just read.
    EXPECT_EQ(opt_varNode[1], node_ByFullName(QStringLiteral("MM_Model_Line1_M1")));
    // From 10 to 20 in steps of 5 the levels are 10, 15 and 20.
    EXPECT_EQ(opt_numLevel[1], 3);

    // A model without one beside it empties the lists.
    frmMDI::open_ModelFile(path("y.KVsim"));
    EXPECT_TRUE(opt_varList.empty());
    EXPECT_TRUE(opt_conList.empty());
    // The count must fall with the list, or it would still speak of the previous model's variable.
    EXPECT_EQ(opt_numVar, 0);
}

}  // namespace
}  // namespace kova::test
