// Reading model and module files: fresh slots behind those in use, the renumbering of drawing
// indices, instance lists and fluid references, the refusals, and the failed read that leaves the
// model exactly as it was.
#include "FileTestSupport.h"

#include "engine/model/WordList.h"

#include <QDir>
#include <QImage>

#include <functional>
#include <tuple>

#include <sys/stat.h>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

// The fixed opening of the system's message for a file that stops in mid-read. The tests append
// the bracketed line number and cause to it, so the whole prompt is compared.
const QString kErrorStop = QStringLiteral("打开文件失败，文件版本不匹配，请查阅！");

// Everything a read may change, to compare before and after a refused or failed read.
struct Snapshot {
    // One entry per node in walk order, as full name, slash and element slot, so a node that was
    // moved, renamed, added or given another slot shows up as a difference.
    QStringList tree;
    int treeEntries = 0;
    std::vector<int> counters;
    // Eight flags per slot, flattened into one row. A slot taken during a read and not released
    // again differs here even when the counters were put back.
    std::vector<int> flags;
    // Addresses without ownership. They tell whether a slot still holds the same object, not
    // whether the fields of that object changed.
    std::vector<const void*> objects;
    std::vector<std::tuple<int, int, int, float, int32_t>> events;
    QStringList actions;

    // Copies the global model state into plain values, so the result does not follow later
    // changes. Take it after the test has finished its own setup, such as a forced counter, and
    // immediately before the read.
    static Snapshot take()
    {
        Snapshot s;
        WalkQueue q;
        q.start(model_Root);
        ModelPtr n;
        while (q.next(n))
            s.tree << n->fullName() + QLatin1Char('/') + QString::number(n->ele_ID);
        s.treeEntries = model_tree().count();
        s.counters = {n_Machine, max_MachineID, n_Buffer, max_BufferID, n_Part, max_PartID, n_Fluid, max_FluidID,
                      n_Pipe, max_PipeID, n_Shift, Model_drawings::max_DrawID, Model_drawings::max_ImageID,
                      n_Node, n_editWord};
        // Slots count from 1. Sixty of them reach well past the few elements these tests create,
        // without copying whole arrays of up to 5000.
        for (int i = 1; i <= 60; ++i) {
            s.flags.insert(s.flags.end(), {used_MachineID[size_t(i)], used_BufferID[size_t(i)], used_PartID[size_t(i)],
                                           used_FluidID[size_t(i)], used_PipeID[size_t(i)],
                                           Model_drawings::draw_Used[size_t(i)], Model_drawings::draw_Visible[size_t(i)],
                                           Model_drawings::image_Used[size_t(i)]});
            s.objects.insert(s.objects.end(), {all_Machine[size_t(i)].get(), all_inBuffer[size_t(i)].get(),
                                               all_Buffer[size_t(i)].get(), all_Part[size_t(i)].get(),
                                               all_Fluid[size_t(i)].get(), all_Pipe[size_t(i)].get(),
                                               all_inPipe[size_t(i)].get(), all_Shift[size_t(i)].get(),
                                               Model_drawings::all_Draw[size_t(i)].get()});
        }
        // The running list and the initial list are both recorded, since a read enters its events
        // in both.
        for (const EventList* list : {&event_List, &event_initList}) {
            for (int32_t i = 1; i <= list->count(); ++i) {
                const EventRecord& e = list->row(i);
                s.events.emplace_back(static_cast<int>(e.eventClass), e.element, e.subKind, e.time, e.extra);
            }
            // An all-zero row closes each list. Without it, an event that moved from the end of
            // one list to the start of the other would give the same flat sequence.
            s.events.emplace_back(0, 0, 0, 0.0f, 0);
        }
        s.actions = {init_ActionStr, init_ActionStr_RTF, custom_ActionStr, custom_ActionStr_RTF};
        return s;
    }
    // The defaulted comparison goes through all the fields, so a field added to the struct is
    // compared without further code, but it must also be filled in take().
    bool operator==(const Snapshot&) const = default;
};

// Shared helpers for the reader tests. The usual path is to build a small tree, save it, call
// fresh() to start from a new model, read the file back, and compare the new slots with the stored
// ones.
class ReaderTest : public FileTest {
protected:
    // Returns an empty pointer when the parent has no child of that name. Callers that dereference
    // the result directly rely on the read having created the node.
    static ModelPtr child(const model& parent, const char* name)
    {
        ModelPtr out;
        find_ChildByName(parent, QString::fromUtf8(name), out);
        return out;
    }
    // A module G under Model whose buffers B1 and B2 sit in slots 6 and 9 (7 and 8 were freed),
    // B1 the head of the group {B1, B2}.
    void writeBufferGroup(const char* file)
    {
        // The ASSERT macros used here return from the enclosing function, which is why this helper
        // returns void and leaves its result in the saved file.
        ModelPtr g = make(main(), QStringLiteral("G"));
        ModelPtr b1 = make(*g, QStringLiteral("B1"), CreateKind::Buffer);
        ASSERT_TRUE(create_BufferEle(*b1, BufferMode::Default, 10, QStringLiteral("0"), {}, {}, {}));
        // Two bare slots, 7 and 8, are taken between the buffers so that B2 lands in 9. They are
        // freed again below, which leaves the gap in the stored ids that the read has to close.
        for (int i = 0; i < 2; ++i)
            take_Slot(used_BufferID, n_Buffer, max_BufferID, QStringLiteral("缓冲区"));
        ModelPtr b2 = make(*g, QStringLiteral("B2"), CreateKind::Buffer);
        ASSERT_TRUE(create_BufferEle(*b2, BufferMode::Default, 10, QStringLiteral("0"), {}, {}, {}));
        free_Buffer(7);
        free_Buffer(8);
        ASSERT_EQ(b1->ele_ID, 6);
        ASSERT_EQ(b2->ele_ID, 9);
        // The value comes first and the position second: entry 2 of B1's list now names buffer 9,
        // and the quantity 2 matches the two members.
        b1->Qty = 2;
        b1->set_eleID(9, 2);
        save(g, path(file));
    }
};

}  // namespace

// Stored ids 6 and 9 must become 6 and 7. The new slots follow the highest one in use, here 5
// after fresh(), and do not preserve the gap between the stored ids.
TEST_F(ReaderTest, ElementsTakeTheSlotsAfterTheHighestInUseAndGroupListsFollow)
{
    writeBufferGroup("g.KVmdl");
    fresh();
    ModelPtr top;
    ASSERT_EQ(read(mainPtr(), path("g.KVmdl"), &top), ReadResult::Done);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->parent, &main());
    EXPECT_EQ(child(*top, "B1")->ele_ID, 6);
    EXPECT_EQ(child(*top, "B2")->ele_ID, 7);
    // The table is indexed by the stored id and yields the new slot. References are translated
    // through it, so entry 9 must hold 7 although no buffer 9 exists after the read.
    EXPECT_EQ(buf_NewID[6], 6);
    EXPECT_EQ(buf_NewID[9], 7);
    // Entry 2 was saved as 9 and comes back as 7, the slot B2 now has. Left at 9, the group would
    // point at a buffer that is not there.
    EXPECT_EQ(child(*top, "B1")->get_eleID(1), QStringLiteral("6"));
    EXPECT_EQ(child(*top, "B1")->get_eleID(2), QStringLiteral("7"));
    // The buffer object carries its own slot number as well, and it has to agree with the node's.
    EXPECT_EQ(buffer_At(7)->bf_ID, 7);
    EXPECT_EQ(max_BufferID, 7);
}

// Machines and pipes are numbered separately, so the same number can mean one of each. The test
// puts the stored id 2 in a pipe and in a machine's list, and checks that the two renumberings
// stay apart.
TEST_F(ReaderTest, AMachineAndAPipeOfTheSameStoredIdEachGetTheirOwnSlot)
{
    ModelPtr g = make(main(), QStringLiteral("G"));
    ModelPtr m = make(*g, QStringLiteral("M"), CreateKind::Machine);
    ASSERT_TRUE(create_MachineEle(*m, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("1"), {}, {}, {}, {}, {}, {}));
    tank(*g, QStringLiteral("T"));
    ASSERT_EQ(m->ele_ID, 1);
    ASSERT_EQ(child(*g, "T")->ele_ID, 2);
    m->set_eleID(2, 1);  // stored id 2 in the machine's list too
    save(g, path("g.KVmdl"));

    fresh();
    // Three machines occupy slots 1 to 3, so the one from the file must take 4. With none in the
    // way, stored and new slot would both be 1 and a missing renumbering would go unnoticed.
    for (const char* name : {"M1", "M2", "M3"}) {
        ModelPtr n = make(main(), QString::fromUtf8(name), CreateKind::Machine);
        ASSERT_TRUE(create_MachineEle(*n, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"),
                                      QStringLiteral("1"), {}, {}, {}, {}, {}, {}));
    }
    // Clears what an earlier read may have left in the table. After this, a nonzero entry 2 could
    // only come from the read under test, for instance from the pipe being entered in the machine
    // table.
    mac_NewID[2] = 0;
    ModelPtr top;
    ASSERT_EQ(read(mainPtr(), path("g.KVmdl"), &top), ReadResult::Done);
    EXPECT_EQ(child(*top, "M")->ele_ID, 4);
    EXPECT_EQ(child(*top, "T")->ele_ID, 2);  // behind the sink
    EXPECT_EQ(pipe_At(2)->mac_ID, 2);
    EXPECT_EQ(machine_At(4)->mac_ID, 4);
    EXPECT_EQ(mac_NewID[1], 4);
    // The machine's list is renumbered through the machine table: stored 2 is no machine of the
    // file, and the pipe's new slot does not enter it.
    EXPECT_EQ(child(*top, "M")->get_eleID(1), QStringLiteral("0"));
}

// Start events are not carried over by hand here: they must come from the read itself. Three
// elements are saved but two rows are expected, because the passive source P gets none.
TEST_F(ReaderTest, MachinesGetAStartAndActiveSourcesAFirstArrivalPassiveOnesNothing)
{
    ModelPtr g = make(main(), QStringLiteral("G"));
    ModelPtr a = make(*g, QStringLiteral("A"), CreateKind::Part);
    ASSERT_TRUE(create_PartEle(*a, QStringLiteral("A"), 1, QStringLiteral("1"), 2.5f, 0, {}, {}, {}));
    ModelPtr p = make(*g, QStringLiteral("P"), CreateKind::Part);
    ASSERT_TRUE(create_PartEle(*p, QStringLiteral("P"), 2, QStringLiteral("1"), 0.0f, 0, {}, {}, {}));
    ModelPtr m = make(*g, QStringLiteral("M"), CreateKind::Machine);
    ASSERT_TRUE(create_MachineEle(*m, MachineType::Production, QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("1"), {}, {}, {}, {}, {}, {}));
    save(g, path("g.KVmdl"));
    fresh();
    ASSERT_EQ(read(mainPtr(), path("g.KVmdl")), ReadResult::Done);
    // Both lists need the same rows. The machine's row comes first although A was created before
    // M, and A's row carries its arrival time 2.5 and its new slot 4.
    for (const EventList* list : {&event_List, &event_initList}) {
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->row(1).eventClass, EventClass::Machine);
        EXPECT_EQ(list->row(1).element, 1);
        EXPECT_EQ(list->row(2).eventClass, EventClass::PartSource);
        EXPECT_EQ(list->row(2).element, 4);
        EXPECT_EQ(list->row(2).time, 2.5f);
        EXPECT_EQ(list->row(2).extra, 1);
    }
}

// Each stored index is raised by the highest index in use before the read. The first half checks
// the shift with 40 in use, the second the limit with 4995 in use.
TEST_F(ReaderTest, DrawingIndicesMoveUpByTheItemsInUseAndStopAbove5000)
{
    ModelPtr g = make(main(), QStringLiteral("G"));
    ModelPtr b = make(*g, QStringLiteral("B"), CreateKind::Buffer);
    ASSERT_TRUE(create_BufferEle(*b, BufferMode::Default, 10, QStringLiteral("0"), {}, {}, {}));
    // The indices are deliberately out of order. The new maximum must be 40 + 7 = 47, from the
    // largest index, and not 43 from the last one. The position on the node is raised before it is
    // used, since positions count from 1.
    for (int index : {1, 7, 3}) {
        Model_drawings::make_Item(index).typeID = DrawKind::Rectangle;
        ++b->num_Dis;
        b->set_displayItem(index, b->num_Dis);
    }
    // A second reference to item 7, held by the buffer and not by the node. It has to move by the
    // same amount as the node's list.
    buffer_At(b->ele_ID)->icon_ID = 7;
    save(g, path("g.KVmdl"));

    fresh();
    // Setting the counter alone is enough to simulate 40 items in use; the items themselves need
    // not exist for the shift.
    Model_drawings::max_DrawID = 40;
    ModelPtr top;
    ASSERT_EQ(read(mainPtr(), path("g.KVmdl"), &top), ReadResult::Done);
    const model& node = *child(*top, "B");
    // The order on the node is kept: 1, 7, 3 become 41, 47, 43.
    EXPECT_EQ(node.get_displayItem(1), 41);
    EXPECT_EQ(node.get_displayItem(2), 47);
    EXPECT_EQ(node.get_displayItem(3), 43);
    EXPECT_EQ(Model_drawings::max_DrawID, 47);
    EXPECT_EQ(Model_drawings::draw_Used[47], 1);
    EXPECT_EQ(Model_drawings::item(47)->model_Name, QStringLiteral("MM_Model_G_B"));
    EXPECT_EQ(buffer_At(node.ele_ID)->icon_ID, 47);  // the element's own reference moves too

    fresh();
    Model_drawings::max_DrawID = 4995;
    // Taken after the counter was set, so the failed read must return to 4995. Item 1 would still
    // fit at 4996, which means the refusal can come after part of the file was accepted.
    const Snapshot before = Snapshot::take();
    // 4995 + 7 is past the pool's 5000: the message names the line of the 7 and the room left.
    const QString head = QStringLiteral("open_ModelMDL: 绘图地址超限，模型读入失败，请核查！（第 ");
    const QString tail = QStringLiteral(" 行：绘图地址 7 不在 1 到 5 之间（已有绘图占用到第 4995 个，共 5000 个））");
    test::desktop().expectMsgBoxContaining(tail, vbOK);
    EXPECT_EQ(read(mainPtr(), path("g.KVmdl")), ReadResult::Failed);
    EXPECT_TRUE(Snapshot::take() == before);
    EXPECT_EQ(file_ErrID, 1);
    // The line number is cut out from between the fixed head and tail, then used to look up the
    // file's own line. This checks the number without writing it into the test.
    const QString told = test::desktop().lastMessage()->prompt;
    ASSERT_TRUE(told.startsWith(head) && told.endsWith(tail)) << told.toStdString();
    const int line = QStringView(told).mid(head.size(), told.size() - head.size() - tail.size()).toInt();
    // Reported lines count from 1 and the list from 0. If no number could be parsed, toInt() gives
    // 0 and value(-1) an empty string, so the comparison fails without reading out of range.
    EXPECT_EQ(fileLines(path("g.KVmdl")).value(line - 1), QStringLiteral(" 7")) << line;
}

// Three different clashes: reading G into the G it was saved from, reading G elsewhere while its
// full name is still in the model, and reading Lib into a module that already has a child of that
// name.
TEST_F(ReaderTest, NameClashesAreRefusedWithTheirMessagesBeforeAnythingIsMade)
{
    ModelPtr g = make(main(), QStringLiteral("G"));
    make(*g, QStringLiteral("X"));
    save(g, path("g.KVmdl"));
    ModelPtr lib = make(root(), QStringLiteral("Lib"));
    save(lib, path("lib.KVmdl"));
    // Other has a child called Lib while the original Lib still stands under the root. The message
    // expected for this case is the one about the target's own children.
    ModelPtr other = make(main(), QStringLiteral("Other"));
    make(*other, QStringLiteral("Lib"));
    struct Case {
        ModelPtr target;
        const char* file;
        QString message;
    } cases[] = {
        {g, "g.KVmdl", QStringLiteral("输入的模型与当前模型节点同名，请核查！import_Fullname ==MM_Model_G")},
        {other, "g.KVmdl", QStringLiteral("导入的模组的名称与当前模型中的节点: MM_Model_G同名，请更名此元素以导入模组！")},
        {other, "lib.KVmdl",
         QStringLiteral("导入的模组的名称：Lib 与目的地模组中的其他元素重名，请更名此元素或选择其他的目标模组！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::desktop().clearRecords();
        // Reset for each case, so that the 1 expected below comes from this refusal and not from
        // the previous one.
        file_ErrID = 0;
        const int beeps = test::desktop().beepCount();
        const Snapshot before = Snapshot::take();
        test::desktop().expectMsgBox(vbOK, c.message);
        ModelPtr top;
        // Refused is distinct from Failed: the clash is found before any node is created. The
        // caller's pointer stays empty, and there is one beep with the message.
        EXPECT_EQ(read(c.target, path(c.file), &top), ReadResult::Refused);
        EXPECT_FALSE(top);
        EXPECT_EQ(file_ErrID, 1);
        EXPECT_EQ(test::desktop().beepCount(), beeps + 1);
        EXPECT_TRUE(Snapshot::take() == before);
    }
}

// The damage sits at different depths, from the count line near the top to the end of the file, so
// the rollback is tried both with nothing created and with nearly everything created.
TEST_F(ReaderTest, AFailedReadLeavesTreeSlotsCalendarAndPoolExactlyAsBefore)
{
    // A program with elements, events and drawing items of its own (but no "Model" yet), into
    // which the golden file is read as the open command reads it; each damaged copy stops at a
    // different point.
    dropMain();
    // Src takes part slot 4 and brings an event, and Own gets a drawing item. The rollback must
    // spare these while removing what the read added.
    ModelPtr own = make(root(), QStringLiteral("Own"));
    ModelPtr src = make(*own, QStringLiteral("Src"), CreateKind::Part);
    ASSERT_TRUE(create_PartEle(*src, QStringLiteral("Src"), 1, QStringLiteral("1"), 3.0f, 0, {}, {}, {}));
    item(*own, DrawKind::Rectangle);
    const ModelPtr into = rootPtr();
    // The message is the system's, then the line and the cause.
    struct Case {
        const char* name;
        // Replacement texts for chosen lines of the golden file; the remaining lines stay as they
        // are, so the line numbers in the expected messages hold.
        std::vector<std::pair<GoldenLine, QString>> lines;
        QString told;
    } cases[] = {
        // The 11th record begins with the trailer's two lines (493, 494); the file ends there.
        {"more records than the file holds",
         {{golden::recordCount(), QString(21, QLatin1Char('\\')) + QStringLiteral(" 11")}},
         QStringLiteral("（第 495 行：文件在此提前结束（文件不完整））")},
        {"a count line without a number",
         {{golden::recordCount(), QString(21, QLatin1Char('\\')) + QStringLiteral(" x")}},
         QStringLiteral("（第 5 行：节点数量不是数字： x）")},
        {"a node count beyond its field",
         {{golden::recordCount(), QString(21, QLatin1Char('\\')) + QStringLiteral(" 32768")}},
         QStringLiteral("（第 5 行：数值 32768 超出整数范围（-32768～32767））")},
        {"a count line without its reserved fields",
         {{golden::recordCount(), QStringLiteral(" 10")}},
         QStringLiteral("（第 5 行：节点数量行缺少其前面的21个保留字段）")},
        {"a parent line naming no node read",
         {{golden::namesParent(), QStringLiteral("MM_Model_Nowhere")}},
         QStringLiteral("（第 417 行：父节点 MM_Model_Nowhere 不在此前读入的节点中）")},
        {"a value line with too few cells",
         {{golden::namesValues(), QStringLiteral(" 1\\ 2.5\\")}},
         QStringLiteral("（第 415 行：数值行的单元格少于3个）")},
        {"a number too large for its field",
         {{golden::namesColumns(), QStringLiteral(" 40000")}},
         QStringLiteral("（第 408 行：数值 40000 超出整数范围（-32768～32767））")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goldenWith("bad.KVsim", c.lines);
        test::desktop().clearRecords();
        // A failed read must leave no trace, so each case starts from the same state as the one
        // before it.
        const Snapshot before = Snapshot::take();
        test::desktop().expectMsgBox(vbOK, kErrorStop + c.told);
        ModelPtr top;
        EXPECT_EQ(read(into, path("bad.KVsim"), &top), ReadResult::Failed);
        EXPECT_FALSE(top);
        EXPECT_TRUE(Snapshot::take() == before);
        // The child count is a field of its own that the snapshot does not record. Own must still
        // be the single child of the root.
        EXPECT_EQ(into->num_Child, 1);
        EXPECT_EQ(file_ErrID, 1);
    }
    // The same file saved with a UTF-8 byte order mark in front.
    writeBytes(path("bom.KVsim"), QByteArray("\xEF\xBB\xBF") + fileBytes(testData("golden.KVsim")));
    test::desktop().expectMsgBox(
        vbOK, kErrorStop + QStringLiteral("（第 1 行：文件以UTF-8的字节顺序标记开头，模型文件须为GBK编码的文本）"));
    EXPECT_EQ(read(into, path("bom.KVsim")), ReadResult::Failed);
    // The same file undamaged reads, into slots and items of its own.
    const int draws = Model_drawings::max_DrawID;
    ModelPtr top;
    // After all the failures the undamaged file must still read into the same target. M1 gets
    // machine slot 1, as no failed attempt kept one, and P1 gets part slot 5, directly behind Src
    // in 4.
    ASSERT_EQ(read(into, testData("golden.KVsim"), &top), ReadResult::Done);
    EXPECT_EQ(child(*child(*top, "Line"), "M1")->ele_ID, 1);
    EXPECT_EQ(child(*child(*top, "Line"), "P1")->ele_ID, 5);
    // The file's four drawing items follow those already in use, so the first item of Line is
    // draws + 1.
    EXPECT_EQ(Model_drawings::max_DrawID, draws + 4);
    EXPECT_EQ(child(*top, "Line")->get_displayItem(1), draws + 1);
}

TEST_F(ReaderTest, FullArraysStopTheReadWithoutChangingTheirCounters)
{
    struct Case {
        const char* kind;
        // Points at the live global counter, so one loop can fill each kind in turn and check the
        // same counter afterwards.
        int* counter;
        int full;
        QString told;  // the cause after the line
    } cases[] = {
        {"part", &max_PartID, kMaxParts, QStringLiteral("零件元素数量超过系统上限1000）")},
        {"buffer", &max_BufferID, kMaxBuffers, QStringLiteral("库存元素数量超过系统上限5000）")},
        {"machine", &max_MachineID, kMaxMachines, QStringLiteral("机器元素数量超过系统上限5000）")},
        {"pipe", &max_PipeID, kMaxPipes, QStringLiteral("管道、储罐和处理器元素数量超过系统上限5000）")},
        {"fluid", &max_FluidID, kMaxFluids, QStringLiteral("流体元素数量超过系统上限500）")},
        {"shift", &n_Shift, kMaxShifts, QStringLiteral("班次数量超过系统上限200）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fresh();
        dropMain();
        *c.counter = c.full;
        // Only the counter is raised to the limit; no elements are created to fill the array. The
        // golden file holds at least one of each kind, so the next slot asked for is one too many.
        const Snapshot before = Snapshot::take();
        // The line number is left open because each kind first appears at a different place in the
        // file.
        test::desktop().expectMsgBoxContaining(QStringLiteral(" 行：") + c.told, vbOK);
        EXPECT_EQ(read(rootPtr(), testData("golden.KVsim")), ReadResult::Failed);
        EXPECT_EQ(*c.counter, c.full);
        EXPECT_TRUE(Snapshot::take() == before);
    }
}

// Fluid 1 is the fixed mixture and F is saved as fluid 2. With another fluid already in 2 after
// fresh(), F moves to 3, and references to 2 must become 3 while references to 1 stay.
TEST_F(ReaderTest, FluidReferencesFollowTheFluidsOfTheFileToTheirNewSlots)
{
    ModelPtr g = make(main(), QStringLiteral("G"));
    fluid& f = fluidSource(*g, QStringLiteral("F"));
    kova::pipe& t = tank(*g, QStringLiteral("T"));
    ASSERT_EQ(f.p_ID, 2);
    t.initial_Fluid = 2;
    t.input_Type = 2;
    t.output_Type = 1;  // "Mixture", which no file holds
    f.num_Mixture = 2;
    // Value first, then position: the first component of F's mixture is F itself, which makes the
    // fluid's own list depend on the renumbering too.
    f.set_mixFluidID(2, 1);
    save(g, path("g.KVmdl"));

    fresh();
    fluidSource(main(), QStringLiteral("Before"));  // takes fluid 2
    ModelPtr top;
    ASSERT_EQ(read(mainPtr(), path("g.KVmdl"), &top), ReadResult::Done);
    const int newFluid = child(*top, "F")->ele_ID;
    EXPECT_EQ(newFluid, 3);
    const kova::pipe& readTank = *pipe_At(child(*top, "T")->ele_ID);
    EXPECT_EQ(readTank.initial_Fluid, 3);
    EXPECT_EQ(readTank.input_Type, 3);
    // The mixture has no node in the file and so no new slot to look up. The reference must be
    // passed through as 1.
    EXPECT_EQ(readTank.output_Type, 1);
    EXPECT_EQ(fluid_At(3)->get_mixFluidID(1), 3);
    EXPECT_EQ(fluid_At(3)->get_mixFluidID(2), 1);
    EXPECT_EQ(fluid_At(3)->p_ID, 3);
}

// The exception to the renumbering: for this module the drawing items still move to free indices,
// but the icon reference and the instance list keep their stored numbers.
TEST_F(ReaderTest, TheSystemModuleKeepsItsStoredReferences)
{
    ModelPtr sys = make(root(), QStringLiteral("System"));
    ModelPtr b = make(*sys, QStringLiteral("B"), CreateKind::Buffer);
    ASSERT_TRUE(create_BufferEle(*b, BufferMode::Default, 10, QStringLiteral("0"), {}, {}, {}));
    Model_drawings::make_Item(2).typeID = DrawKind::Rectangle;
    b->num_Dis = 1;
    b->set_displayItem(2, 1);
    buffer_At(6)->icon_ID = 2;
    b->set_eleID(9, 1);
    save(sys, path("sys.KVmdl"));

    fresh();
    // With 10 items in use the stored item 2 becomes 12. The icon reference, also stored as 2,
    // would become 12 as well if the ordinary rule were applied.
    Model_drawings::max_DrawID = 10;
    ModelPtr top;
    ASSERT_EQ(read(rootPtr(), path("sys.KVmdl"), &top), ReadResult::Done);
    const model& node = *child(*top, "B");
    EXPECT_EQ(node.get_displayItem(1), 12);  // the item moves up
    EXPECT_EQ(buffer_At(node.ele_ID)->icon_ID, 2);  // the element's reference stays as stored
    EXPECT_EQ(node.get_eleID(1), QStringLiteral("9"));  // and so does the instance list
}

TEST_F(ReaderTest, ABackgroundPictureSetsTheSheetAndIsShownOnceTheReadIsComplete)
{
    const QString picture = dir_.filePath(QStringLiteral("back.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(picture));
    drawings& back = item(main(), DrawKind::Background);
    back.str = picture;
    save(mainPtr(), path("m.KVsim"));

    fresh();
    QString shown;
    // The callback also checks the order: the sheet width must already be 600, that is 40 pixels
    // times 15, when the picture is handed over.
    file_Calls().load_Background = [&](const QString& p, const QImage& i) {
        shown = p;
        EXPECT_EQ(i.size(), QSize(40, 30));
        EXPECT_EQ(Model_drawings::sheet_W, 600.0f);
    };
    // The whole model goes under the root (as the open command reads it).
    dropMain();
    ASSERT_EQ(read(rootPtr(), path("m.KVsim")), ReadResult::Done);
    EXPECT_EQ(shown, picture);
    EXPECT_EQ(Model_drawings::sheet_W, 40 * 15.0f);
    EXPECT_EQ(Model_drawings::sheet_H, 30 * 15.0f);
    // The lambda holds references to locals of this test, so it has to be removed before they go
    // out of scope.
    file_Calls().load_Background = nullptr;

}

// An unusable picture is not a failed read. The model is complete, file_ErrID stays 0, one message
// is shown, and the stored path survives so that the next save writes the same bytes.
TEST_F(ReaderTest, ABackgroundPictureThatCannotBeShownIsToldOnceAndKeptForTheNextSave)
{
    const QString picture = dir_.filePath(QStringLiteral("back.png"));
    drawings& back = item(main(), DrawKind::Background);
    back.str = picture;
    save(mainPtr(), path("m.KVsim"));
    const QByteArray saved = fileBytes(path("m.KVsim"));
    const QString missing = QStringLiteral("找不到背景图片文件：") + QDir::toNativeSeparators(picture)
                            + QStringLiteral(" 打开文件失败，请核查！");
    const QString noPicture = QStringLiteral("背景图片文件：") + QDir::toNativeSeparators(picture)
                              + QStringLiteral(" 不是可以显示的图片，打开文件失败，请核查！");
    // Missing, no picture, a pipe in its place (never opened: a reader would wait for ever).
    struct Case {
        const char* what;
        std::function<void()> prepare;
        // A reference to one of the two message strings above, which outlive the array. The last
        // two cases share a message.
        const QString& told;
    } cases[] = {
        {"missing", [&] { QFile::remove(picture); }, missing},
        {"no picture", [&] { writeBytes(picture, "no picture"); }, noPicture},
        {"a pipe", [&] {
             // mkfifo fails when the path already exists, so the text file written by the previous
             // case has to go first. The cases therefore build on each other's leftovers.
             QFile::remove(picture);
             ASSERT_EQ(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
         }, noPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        fresh();
        dropMain();
        bool shown = false;
        // Records only a picture with content, so a call with a null image would not count as
        // shown.
        file_Calls().load_Background = [&](const QString&, const QImage& i) { shown = !i.isNull(); };
        test::desktop().clearRecords();
        test::desktop().expectMsgBox(vbOK, c.told);
        ModelPtr top;
        ASSERT_EQ(read(rootPtr(), path("m.KVsim"), &top), ReadResult::Done);
        file_Calls().load_Background = nullptr;
        EXPECT_EQ(test::desktop().messageCount(), 1);
        EXPECT_FALSE(shown);
        EXPECT_EQ(file_ErrID, 0);
        // The read was called directly, so the test itself makes the new node the main model
        // before it is saved again.
        Model_base::model_MainNode = top;
        const drawings* kept = Model_drawings::item(Model_continuos::find_backItem(*top));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->str, picture);
        save(top, path("again.KVsim"));
        EXPECT_EQ(fileBytes(path("again.KVsim")), saved);
    }
}

// Of the three reads one may reach the placement callback: Plain has no drawing items, and the
// whole model has some but is read under the root rather than imported into a module.
TEST_F(ReaderTest, OnlyAModuleWithDrawingItemsIsPlacedOnTheLayout)
{
    save(make(main(), QStringLiteral("Plain")), path("plain.KVmdl"));
    ModelPtr drawn = make(main(), QStringLiteral("Drawn"));
    item(*drawn, DrawKind::Rectangle);
    save(drawn, path("drawn.KVmdl"));
    buildGoldenModel();
    save(mainPtr(), path("model.KVsim"));
    std::vector<QString> placed;
    // Stores the full name at the time of the call, which shows that the node already hangs below
    // its target B by then.
    file_Calls().place_Module = [&](const ModelPtr& top) { placed.push_back(top->fullName()); };

    fresh();
    ModelPtr a = make(main(), QStringLiteral("A"));
    ModelPtr b = make(main(), QStringLiteral("B"));
    ASSERT_EQ(read(a, path("plain.KVmdl")), ReadResult::Done);
    ASSERT_EQ(read(b, path("drawn.KVmdl")), ReadResult::Done);
    dropMain();
    ASSERT_EQ(read(rootPtr(), path("model.KVsim")), ReadResult::Done);
    file_Calls().place_Module = nullptr;
    EXPECT_EQ(placed, std::vector<QString>{QStringLiteral("MM_Model_B_Drawn")});
}

// A buffer keeps the picture it had when the file was written: a labour camp the camp's, a buffer
// a run made a machine's labour work place (and any other) the buffer's own.
TEST_F(ReaderTest, ABufferReopensWithThePictureOfWhatItWas)
{
    struct Case {
        const char* name;
        int role;
        // The expected tree picture after reopening: 8 for the ordinary buffer and the work place,
        // 36 for the labour camp.
        int picture;
    };
    const Case cases[] = {
        {"Plain", BufferRole::Ordinary, 8},
        {"Place", BufferRole::WorkPlace, 8},
        {"Camp", BufferRole::LaborCamp, 36},
    };
    ModelPtr g = make(main(), QStringLiteral("G"));
    for (const Case& c : cases) {
        ModelPtr b = make(*g, QString::fromLatin1(c.name), CreateKind::Buffer);
        ASSERT_TRUE(create_BufferEle(*b, BufferMode::Default, 10, QStringLiteral("0"), {}, {}, {}));
        // The role is set directly on the element, without a run, so the file is written as if the
        // buffer had already been given that use.
        buffer_At(b->ele_ID)->used_ID = c.role;
    }
    save(g, path("roles.KVmdl"));

    fresh();
    ModelPtr target = make(main(), QStringLiteral("A"));
    ModelPtr top;
    ASSERT_EQ(read(target, path("roles.KVmdl"), &top), ReadResult::Done);
    ASSERT_TRUE(top);
    for (const Case& c : cases) {
        const ModelPtr b = child(*top, c.name);
        ASSERT_TRUE(b) << c.name;
        // The role must come back unchanged even where the picture does not show it: a work place
        // keeps its role and still gets picture 8.
        EXPECT_EQ(buffer_At(b->ele_ID)->used_ID, c.role) << c.name;
        const int entry = get_treeIndex(*b);
        // The index is checked before it is used to look up the picture; 0 would mean there is no
        // tree entry to ask.
        ASSERT_GT(entry, 0) << c.name;
        EXPECT_EQ(model_tree().picture(entry), c.picture) << c.name;
    }
}

// Unlike Failed, where the reader shows the message itself, OpenFailed sets file_ErrID and stays
// silent. A caller that ignores this result leaves the user without any message.
TEST_F(ReaderTest, AFileThatCannotBeOpenedIsTheCallersToTell)
{
    EXPECT_EQ(read(mainPtr(), path("missing.KVmdl")), ReadResult::OpenFailed);
    EXPECT_EQ(file_ErrID, 1);
    EXPECT_EQ(test::desktop().messageCount(), 0);
}
