// Writing model and module files: the leading lines of each kind of file, the kind records, the
// line forms, the refusals and failures of a save, and the short layout.
#include "FileTestSupport.h"

#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "persistence/ModelCommands.h"
#include "platform/textfile/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

class WriterTest : public FileTest {
protected:
    // The lines of a subtree saved as a module file.
    QStringList written(const ModelPtr& top, const char* name = "m.KVmdl")
    {
        save(top, path(name));
        return fileLines(path(name));
    }
    static machine& newMachine(model& parent, const QString& name)
    {
        ModelPtr n = make(parent, name, CreateKind::Machine);
        EXPECT_TRUE(create_MachineEle(*n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"),
                                      QStringLiteral("1"), {}, {}, {}, {}, {}, {}));
        return *all_Machine[size_t(n->ele_ID)];
    }
    static QString prefix() { return QString(21, QLatin1Char('\\')); }
};

// The lines from the first one equal to `from` on (count lines).
QStringList after(const QStringList& lines, const QString& from, int count)
{
    const qsizetype at = lines.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return at < 0 ? QStringList() : lines.mid(at, count);
}

}  // namespace

TEST_F(WriterTest, AModuleOfOneNodeHasFiveLeadingLinesOneRecordAndTheTrailer)
{
    item(main(), DrawKind::Text);  // an item of another node: the trailer counts the whole layout
    ModelPtr lib = make(root(), QStringLiteral("Lib"));
    const QStringList lines = written(lib);
    const QStringList expected = {
        QStringLiteral("MM_Lib"), QStringLiteral("Lib"), QStringLiteral(" 1"), QString(), QString(),
        // the record
        QStringLiteral("Lib"), QStringLiteral("MM_Lib"), QStringLiteral(" 0"), QString(), QStringLiteral(" 1"),
        QStringLiteral(" 0"), QStringLiteral(" 1"), QStringLiteral(" 1"), QString(), QString(), QString(), QString(),
        QStringLiteral(" 0"), QString(), QString(), QStringLiteral(" 0"), QStringLiteral(" 0"),
        // no parent line; the trailer
        QStringLiteral("开始保存布局绘图信息"), QStringLiteral(" 1")};
    EXPECT_EQ(lines, expected);
}

TEST_F(WriterTest, ModulesOfTheModelsOwnSubtreeCarryTheReservedPrefix)
{
    ModelPtr a = make(main(), QStringLiteral("A"));
    make(*a, QStringLiteral("Child"));
    EXPECT_EQ(written(a)[2], prefix() + QStringLiteral(" 2"));
    EXPECT_EQ(written(make(root(), QStringLiteral("Other")))[2], QStringLiteral(" 1"));
    // A whole model: seven leading lines, "MM_Model" first.
    init_ActionStr = QStringLiteral("i");
    const QStringList model = written(mainPtr(), "m.KVsim");
    EXPECT_EQ(model.mid(0, 7), (QStringList{QStringLiteral("MM_Model"), QStringLiteral("i"), QString(),
                                            QStringLiteral("Model"), prefix() + QStringLiteral(" 3"), QString(),
                                            QString()}));
}

TEST_F(WriterTest, KindRecordsOpenWithTheirMarkerAndHoldTheirLists)
{
    // Machine 12 (slots 1 to 11 taken) without labour, setups or breakdowns.
    for (int i = 0; i < 11; ++i)
        take_Slot(used_MachineID, n_Machine, max_MachineID, QStringLiteral("机器"));
    newMachine(main(), QStringLiteral("M"));
    const QStringList lines = written(mainPtr(), "m.KVsim");
    const QStringList record = after(lines, QStringLiteral("保存机器 12"), 34);
    ASSERT_EQ(record.size(), 34);
    EXPECT_EQ(record[1], QStringLiteral(" 12"));
    EXPECT_EQ(record.mid(30, 4), (QStringList{QStringLiteral(" 0"), QStringLiteral(" 0"), QStringLiteral(" 0"),
                                              QStringLiteral(" 0")}));  // labour, setups, breakdowns, children

    // The pipe family: one record, the marker word by the node's kind.
    struct Case {
        int kind;
        const char* marker;
    } cases[] = {{CreateKind::Pipe, "保存管道"}, {CreateKind::Tank, "保存Tank"}, {CreateKind::Processor, "保存Processor"}};
    for (const Case& c : cases) {
        ModelPtr n = make(main(), QString::fromUtf8(c.marker).mid(2), c.kind);
        const int slot = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
        all_Pipe[size_t(slot)] = std::make_shared<kova::pipe>();
        all_Pipe[size_t(slot)]->mac_ID = slot;
        n->ele_ID = slot;
    }
    const QStringList again = written(mainPtr(), "m.KVsim");
    EXPECT_TRUE(again.contains(QStringLiteral("保存管道 2")));
    EXPECT_TRUE(again.contains(QStringLiteral("保存Tank 3")));
    EXPECT_TRUE(again.contains(QStringLiteral("保存Processor 4")));
}

TEST_F(WriterTest, VariablesWriteValueLinesOnlyInModesThreeAndTwoOfLowerDimensions)
{
    // Eight lines; beyond a scalar five paging lines, two per section, the row count and one line
    // per row, the column count and two lines per column, then the value lines.
    struct Case {
        const char* name;
        int subKind;
        const char* initial;
        int lines;
    } cases[] = {
        {"s", 1, "3", 8},                                     // a scalar in any mode
        {"list(3)", 1, "1", 8 + 5 + 2 + 1 + 1 + 1 + 6},       // mode 1: no value lines
        {"list3(3)", 1, "3", 8 + 5 + 2 + 1 + 1 + 1 + 6 + 1},  // mode 3: one value line
        {"cube(2,2,2)", 2, "3", 8 + 5 + 2 + 1 + 2 + 1 + 4},   // three dimensions: none in any mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        ModelPtr v = make(main(), QString::fromUtf8(c.name), CreateKind::Variable, c.subKind, QString::fromUtf8(c.initial));
        const QStringList lines = written(mainPtr(), "m.KVsim");
        // The record lies between the element id (14 lines after the full name) and the child
        // count before the parent line.
        const qsizetype at = lines.indexOf(v->fullName());
        ASSERT_GE(at, 0);
        const qsizetype parent = lines.indexOf(QStringLiteral("MM_Model"), at);
        EXPECT_EQ((parent - 1) - (at + 15), c.lines);
    }
}

TEST_F(WriterTest, ValueLinesHoldEveryCellFollowedByABackslash)
{
    ModelPtr list = make(main(), QStringLiteral("v(3)"), CreateKind::Variable, 1, QStringLiteral("3"));
    list->data->set_Data(6, 2, 1, 0, 0, QStringLiteral("1"));
    list->data->set_Data(6, 2, 2, 0, 0, QStringLiteral("2.5"));
    list->data->set_Data(6, 2, 3, 0, 0, QStringLiteral("0.25"));
    ModelPtr ints = make(main(), QStringLiteral("n(2)"), CreateKind::Variable, 0, QStringLiteral("3"));
    ints->data->set_Data(5, 2, 1, 0, 0, QStringLiteral("-7"));
    ModelPtr texts = make(main(), QStringLiteral("t(2,2)"), CreateKind::Variable, 2, QStringLiteral("2"));
    texts->data->set_Data(7, 3, 1, 1, 0, QStringLiteral("a\\b"));  // a backslash cannot stand in a cell
    texts->data->set_Data(7, 3, 1, 2, 0, QStringLiteral("x\r\ny"));
    const QStringList lines = written(mainPtr(), "m.KVsim");
    EXPECT_TRUE(lines.contains(QStringLiteral(" 1\\ 2.5\\ .25\\")));
    EXPECT_TRUE(lines.contains(QStringLiteral("-7\\ 0\\")));
    EXPECT_TRUE(lines.contains(QStringLiteral("a/b\\x y\\")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\\\\")));  // the empty second row
}

TEST_F(WriterTest, NodesWithoutAnElementAndFunctionsHaveNoKindRecord)
{
    ModelPtr part = make(main(), QStringLiteral("P"), CreateKind::Part);  // element id 0
    ModelPtr fn = make(main(), QStringLiteral("f"), CreateKind::Function, 1, QStringLiteral("a\r\nb"));
    const QStringList lines = written(mainPtr(), "m.KVsim");
    // From the full name on: 14 lines to the element id, then the child count and the parent.
    const QStringList p = after(lines, QStringLiteral("MM_Model_P"), 17);
    EXPECT_EQ(p.mid(14, 3), (QStringList{QStringLiteral(" 0"), QStringLiteral(" 0"), QStringLiteral("MM_Model")}));
    const QStringList f = after(lines, QStringLiteral("MM_Model_f"), 17);
    EXPECT_EQ(f[7], QStringLiteral("a@b"));  // a function's initial text is an escaped line
    EXPECT_EQ(f.mid(14, 3), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 0"), QStringLiteral("MM_Model")}));
}

TEST_F(WriterTest, LineBreaksNeverSplitARecord)
{
    ModelPtr b = make(main(), QStringLiteral("B"), CreateKind::Buffer);
    ASSERT_TRUE(create_BufferEle(*b, BufferMode::Default, 10, QStringLiteral("1\r\n+1"), QStringLiteral("a\nb\rc"), {},
                                 QStringLiteral("x@y")));
    b->data_EXCEL_sheetName = QStringLiteral("s\nt");
    const QStringList lines = written(mainPtr(), "m.KVsim");
    EXPECT_TRUE(lines.contains(QStringLiteral("s t")));     // a single-line field: a blank
    EXPECT_TRUE(lines.contains(QStringLiteral("1 +1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("a@b@c")));   // lone LF and CR are line breaks too
    const QByteArray bytes = fileBytes(path("m.KVsim"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));

    fresh();
    dropMain();
    ASSERT_EQ(read(rootPtr(), path("m.KVsim")), ReadResult::Done);
    const buffer& readBack = *buffer_At(6);
    EXPECT_EQ(readBack.actOnInputStr, QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(readBack.pushStr, QStringLiteral("x\r\ny"));  // an "@" typed in a rule comes back a line break
    EXPECT_EQ(readBack.thre_T, QStringLiteral("1 +1"));
}

TEST_F(WriterTest, ASubtreeOfMoreThan32767NodesIsRefusedBeforeAnythingIsWritten)
{
    // 32767 children chained directly (appending one by one walks the list every time).
    ModelPtr big = make(main(), QStringLiteral("Big"));
    model* last = big->Child_Head.get();
    for (int i = 0; i < 32767; ++i) {
        last->NextNode = model::create();
        last = last->NextNode.get();
        last->parent = big.get();
    }
    big->num_Child = 32767;
    writeBytes(path("old.KVsim"), "old");
    cur_FilePath = path("old.KVsim");
    test::desktop().expectMsgBoxContaining(QStringLiteral("32768"), vbOK);
    EXPECT_FALSE(save_ModelMDL(big));
    EXPECT_EQ(fileBytes(path("old.KVsim")), QByteArray("old"));
}

TEST_F(WriterTest, AFailedWriteNamesTheFileAndLeavesNoFileBehind)
{
    const QString target = path("no/such/folder/m.KVsim");
    cur_FilePath = target;
    test::desktop().expectMsgBoxContaining(QStringLiteral("模型文件 ") + target + QStringLiteral(" 保存失败"), vbOK);
    EXPECT_FALSE(save_ModelMDL(mainPtr()));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(WriterTest, TheShortLayoutHasThreeLeadingLinesIndicesAndEveryItemInTheTrailer)
{
    ModelPtr a = make(main(), QStringLiteral("A"));
    for (int k = 0; k < 3; ++k)
        item(*a, DrawKind::Rectangle);
    Model_drawings::make_Item(5).typeID = DrawKind::Background;  // an item no node lists
    ModelPtr fn = make(main(), QStringLiteral("f"), CreateKind::Function, 1);
    fn->funcStr_RTF = QStringLiteral("{\\rtf1 never}");
    cur_FilePath = path("short.KVsim");
    ASSERT_TRUE(save_ModelSim(rootPtr()));
    const QStringList lines = fileLines(path("short.KVsim"));
    EXPECT_EQ(lines.mid(0, 3), (QStringList{QString(), QStringLiteral(" 4"), QString()}));
    EXPECT_EQ(lines[3], QStringLiteral("Root"));
    // A's record lists its three items by index.
    EXPECT_EQ(after(lines, QStringLiteral("MM_Model_A"), 5).mid(1, 4),
              (QStringList{QStringLiteral(" 3"), QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3")}));
    EXPECT_FALSE(lines.contains(QStringLiteral("{\\rtf1 never}")));
    // The trailer: the count, then each item's record after its index, the unlisted one too.
    const qsizetype t = lines.indexOf(QStringLiteral("开始保存布局绘图信息"));
    ASSERT_GE(t, 0);
    EXPECT_EQ(lines[t + 1], QStringLiteral(" 4"));
    EXPECT_EQ(lines.size() - (t + 2), 4 * 23);
    EXPECT_EQ(lines[t + 2 + 3 * 23], QStringLiteral(" 5"));
    EXPECT_EQ(lines[t + 2 + 3 * 23 + 3], QStringLiteral(" 10"));
}

TEST_F(WriterTest, TextTheCodePageCannotHoldRefusesTheSaveByNodeAndCharacter)
{
    // A rule text, a node name and a drawing text each holding a character outside code page 936
    // (an emoji beyond the 16-bit range, a Korean syllable): the save is refused naming the node
    // and the character, and the file there stays as it was (a module save as well).
    struct Case {
        const char* what;
        std::function<ModelPtr()> make;
        QString node;
        QString told;
    } cases[] = {
        {"a rule text",
         [this] {
             ModelPtr p = make(main(), QStringLiteral("P"), CreateKind::Part);
             EXPECT_TRUE(create_PartEle(*p, QStringLiteral("P"), 1, QStringLiteral("1"), 0.0f, 0, {}, {},
                                        QStringLiteral("push_to = array(\"ship\") ' 😀")));
             return mainPtr();
         },
         QStringLiteral("MM_Model_P"), QStringLiteral("“😀”（U+1F600）")},
        {"a node name",
         [this] {
             make(*make(main(), QStringLiteral("G")), QStringLiteral("한"));
             return mainPtr();
         },
         QStringLiteral("MM_Model_G_한"), QStringLiteral("“한”（U+D55C）")},
        {"a drawing text of a module",
         [this] {
             ModelPtr g = make(main(), QStringLiteral("G"));
             item(*g, DrawKind::Text).str = QStringLiteral("A한B");
             return g;
         },
         QStringLiteral("MM_Model_G"), QStringLiteral("“한”（U+D55C）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        const ModelPtr top = c.make();
        const QString file = path("old.KVsim");
        writeBytes(file, "old");
        cur_FilePath = file;
        test::desktop().expectMsgBox(vbOK, QStringLiteral("模型文件 ") + file + QStringLiteral(" 保存失败：节点 ") + c.node
                                               + QStringLiteral(" 中的字符") + c.told
                                               + QStringLiteral("不能以GBK编码保存，请更换该字符。原文件未被改动，请核查！"));
        EXPECT_FALSE(save_ModelMDL(top));
        EXPECT_EQ(fileBytes(file), QByteArray("old"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.KVsim")});
    }
}

TEST_F(WriterTest, TheReservedFieldsOfAReadModelAreWrittenBackAndANewModelsStayEmpty)
{
    // A model file whose node-count line carries something in its reserved fields (as files of
    // other writers do): read and saved, the line is as it was; New writes them empty again, and
    // a module file never carries a model's fields.
    const QString reserved = QStringLiteral(" 1\\KOVA\\ 0\\") + QString(18, QLatin1Char('\\')) + QStringLiteral(" 10");
    goldenWith("kept.KVsim", {{golden::recordCount(), reserved}});
    dropMain();
    ModelPtr top;
    ASSERT_EQ(read(rootPtr(), path("kept.KVsim"), &top), ReadResult::Done);
    Model_base::model_MainNode = top;
    const QStringList again = written(top, "again.KVsim");
    EXPECT_EQ(again.value(4), reserved);
    EXPECT_EQ(again, fileLines(path("kept.KVsim")));
    const ModelPtr line = [&] {
        ModelPtr out;
        find_ChildByName(*top, QStringLiteral("Line"), out);
        return out;
    }();
    ASSERT_TRUE(line);
    EXPECT_TRUE(written(line).value(2).startsWith(prefix() + QLatin1Char(' ')));

    frmMDI::Comd1_Click();
    EXPECT_EQ(written(mainPtr(), "new.KVsim").value(4).left(21), prefix());
}

// A save past the process's file-size limit, in a child process that has the system's default
// for the signal such a write raises: with the signal left as it is the system ends the process;
// ignored as the programs ignore it at their start, the write fails and the save says the file
// would be too large, and that the old file is unchanged only where there was one.
TEST_F(WriterTest, ASavePastTheFileSizeLimitIsReportedOnceTheSignalIsIgnored)
{
    for (int c = 1; c <= 300; ++c)
        make(main(), QStringLiteral("N%1").arg(c));
    const QString file = path("big.KVsim");
    const QString fresh = path("fresh.KVsim");
    writeBytes(file, "old");
    auto saveInChild = [&](bool ignore, const QString& target, const QString& expected) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            if (ignore)
                textfile::ignore_FileSizeSignal();
            rlimit lim{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            test::desktop().setFailureHandler([](const QString&) {});
            cur_FilePath = target;
            const bool saved = save_ModelMDL(mainPtr());
            const QStringList told = test::desktop().messages();
            ::_exit(!saved && told == QStringList{expected} ? 0 : 3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };
    const QString head = QStringLiteral("模型文件 ");
    const QString tooLarge = QStringLiteral(" 保存失败：文件超出了允许的大小");
    const int killed = saveInChild(false, file, {});
    EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGXFSZ);
    const int reported = saveInChild(true, file, head + file + tooLarge + QStringLiteral("。原文件未被改动，请核查！"));
    EXPECT_TRUE(WIFEXITED(reported) && WEXITSTATUS(reported) == 0) << reported;
    EXPECT_EQ(fileBytes(file), QByteArray("old"));
    const int reportedNew = saveInChild(true, fresh, head + fresh + tooLarge + QStringLiteral("，请核查！"));
    EXPECT_TRUE(WIFEXITED(reportedNew) && WEXITSTATUS(reportedNew) == 0) << reportedNew;
    EXPECT_FALSE(QFileInfo::exists(fresh));
}
