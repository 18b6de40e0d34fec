// The failed-event list and the diagnostic queries.
#include "support.h"

#include "engine/model/NodeLookup.h"
#include "engine/run/FailedEvents.h"
#include "engine/run/RunChecks.h"
#include "platform/textfile/ProgramFolder.h"
#include "platform/textfile/TextFile.h"

#include <QDir>
#include <QTemporaryDir>

namespace kova::test {
namespace {

// Checks the text file that lists blocked events and the queries that answer through message
// boxes. The retry list is filled directly with blocked, get_eventlist writes it below the program
// folder, and written reads the lines back. The queries are scripted in advance: input box answers
// and expected messages are queued in the order in which they must appear, then the query runs.
// The fixture points the program and user folders, which are global settings, at a temporary
// directory for the length of a test.
class FailedEventsTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // Both folders are redirected, since the writer may turn to the user's folder when the
        // program folder cannot hold the file.
        textfile::setProgramFolder(dir_.path());
        textfile::setUserFolder(dir_.path() + QStringLiteral("/user"));
    }
    void TearDown() override
    {
        // Both settings outlive the test while the temporary directory is deleted with the
        // fixture, so they are cleared here.
        textfile::setProgramFolder({});
        textfile::setUserFolder({});
        RunTest::TearDown();
    }
    QStringList written()
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(dir_.path() + QStringLiteral("/Data/failEvent_list.txt"), lines).ok());
        return lines;
    }
    QTemporaryDir dir_;
};

TEST_F(FailedEventsTest, OneLinePerBlockedEventWithBothKindsOfEqualsSigns)
{
    // The temporary program folder starts empty, so the Data folder that the list goes into is
    // made first.
    QDir(dir_.path()).mkdir(QStringLiteral("Data"));
    blocked(EventClass::Machine, 4, 1, 12.5f);
    // The extra value 99 must not show up in the line. Whole times lose their decimals: 3.0 is
    // written as 3, while 12.5 stays 12.5.
    blocked(EventClass::BufferExit, 6, 10, 3.0f, 99);
    EXPECT_TRUE(frmMDI::get_eventlist());
    // The first pair of equals signs is ASCII and the other three are full-width. Fields follow
    // one another without a separator, so the comparison has to be exact.
    EXPECT_EQ(written(), (QStringList{QStringLiteral("Event_Type ==1ele_ID＝＝4act_ID＝＝1evt_T＝＝12.5"),
                                      QStringLiteral("Event_Type ==3ele_ID＝＝6act_ID＝＝10evt_T＝＝3")}));
}

TEST_F(FailedEventsTest, AnEmptyRetryListWritesAnEmptyFileOverTheOldOne)
{
    QDir(dir_.path()).mkdir(QStringLiteral("Data"));
    blocked(EventClass::Machine, 4, 1, 12.5f);
    ASSERT_TRUE(frmMDI::get_eventlist());
    // The file still holds one line from the first call. If an empty list skipped the write or
    // appended to the file, written would return that line.
    Model_base::event_retryList.clear();
    EXPECT_TRUE(frmMDI::get_eventlist());
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(FailedEventsTest, AWriteFailureIsTold)
{
    // Neither the program folder nor the user's folder can hold the file.
    textfile::setProgramFolder(QStringLiteral("/proc/kova-none"));
    // Linux lets nobody create directories under /proc, not even root, so this fails whatever
    // rights the tests run with.
    textfile::setUserFolder(QStringLiteral("/proc/kova-none-user"));
    blocked(EventClass::Machine, 4, 1, 12.5f);
    desktop().expectMsgBoxContaining(QStringLiteral("阻塞事件列表文件"), vbOK);
    EXPECT_FALSE(frmMDI::get_eventlist());
    EXPECT_TRUE(desktop().lastMessage()->prompt.endsWith(QStringLiteral("，请核查！")));
}

TEST_F(FailedEventsTest, QueryByIdReportsTheMatchingElementOrOnlyTheEnd)
{
    machine& m = mac(QStringLiteral("M1"));
    m.input_Type = 2;
    desktop().expectInputBox(QString::number(m.mac_ID), QStringLiteral("请输入查询Machine ele_ID"));
    desktop().expectMsgBox(vbOK, QStringLiteral("find Mac Name ==MM_Model_M1 input_Type ==2"));
    desktop().expectMsgBox(vbOK, QStringLiteral("User action Finished!"));
    frmMDI::query_Element(1);

    // No machine has this id. The query reports no miss: the closing message alone tells the user
    // that nothing was found.
    desktop().expectInputBox(QStringLiteral("77"), QStringLiteral("请输入查询Machine ele_ID"));
    desktop().expectMsgBox(vbOK, QStringLiteral("User action Finished!"));
    frmMDI::query_Element(1);

    buffer& b = buf(QStringLiteral("B1"));
    desktop().expectInputBox(QString::number(b.bf_ID), QStringLiteral("请输入查Buffer ele_ID"));
    desktop().expectMsgBox(vbOK, QStringLiteral("find Buffer Name ==MM_Model_B1"));
    desktop().expectMsgBox(vbOK, QStringLiteral("User action Finished!"));
    frmMDI::query_Element(2);
}

TEST_F(FailedEventsTest, QueryByPartNameReportsEveryPlaceInWalkOrder)
{
    buffer& b1 = buf(QStringLiteral("B1"));
    buffer& b2 = buf(QStringLiteral("B2"));
    machine& m = mac(QStringLiteral("M1"));
    // B2 is filled before B1, yet B1 is expected first below: the report follows the walk over the
    // elements, not the order in which parts arrived.
    for (buffer* b : {&b2, &b1}) {
        auto p = std::make_shared<Part>();
        p->name = QStringLiteral("Gear");
        b->add_Node(p);
    }
    auto q = std::make_shared<Part>();
    q->name = QStringLiteral("Gear");
    // A part waiting at a machine sits in the input buffer stored under the machine's id, and is
    // reported as being at the machine.
    Model_base::all_inBuffer[m.mac_ID]->add_Node(q);
    auto r = std::make_shared<Part>();
    r->name = QStringLiteral("Gear");
    // A reserved buffer is searched too, but only after the machines. It has no node, so a
    // reserved label with its number stands for the name.
    Model_base::all_Buffer[4]->add_Node(r);
    desktop().expectInputBox(QStringLiteral("Gear"), QStringLiteral("请输入查询机器ele_ID"));
    desktop().expectMsgBox(vbOK, QStringLiteral("find Part at Buffer ele_ID  ==") + QString::number(b1.bf_ID)
                                     + QStringLiteral(" Buffer Name ==MM_Model_B1"));
    desktop().expectMsgBox(vbOK, QStringLiteral("find Part at Buffer ele_ID  ==") + QString::number(b2.bf_ID)
                                     + QStringLiteral(" Buffer Name ==MM_Model_B2"));
    desktop().expectMsgBox(vbOK, QStringLiteral("find Part at Machine ele_ID  ==") + QString::number(m.mac_ID)
                                     + QStringLiteral(" Machine Name ==MM_Model_M1"));
    desktop().expectMsgBox(vbOK, QStringLiteral("find Part at Buffer ele_ID  ==4 Buffer Name ==系统保留buffer4"));
    desktop().expectMsgBox(vbOK, QStringLiteral("User action Finished!"));
    frmMDI::query_Element(3);
}

TEST_F(FailedEventsTest, QueryPathListsTheRouteLinks)
{
    buf(QStringLiteral("A"));
    buf(QStringLiteral("B"));
    Model_base::renumber_Nodes();
    const int a = Model_base::node_ByFullName(QStringLiteral("MM_Model_A"))->id;
    const int b = Model_base::node_ByFullName(QStringLiteral("MM_Model_B"))->id;
    ASSERT_TRUE(Model_base::add_pathLink(Model_base::PathLink{float(a), float(b), 1, 1, 0}));
    // The route search is a replaceable global hook. A stub that always answers with link 1 keeps
    // the test on the query's own output, and the saved hook goes back at the end.
    auto saved = Model_base::path_RouteSearch();
    Model_base::path_RouteSearch() = [](int32_t, int32_t, std::vector<int>& links) {
        links = {1};
        return 1;
    };
    // One event in the calendar makes the num_Event figure of the closing message 1 instead of 0.
    event(EventClass::PipeFinish, 1.0f);
    desktop().expectInputBox(QStringLiteral("MM_Model_A"), QStringLiteral("请输入路径起点名称"));
    desktop().expectInputBox(QStringLiteral("MM_Model_B"), QStringLiteral("请输入路径终点名称"));
    desktop().expectMsgBox(vbOK, QStringLiteral("路径段数num_path ==1ii ==1起点 ==MM_Model_A终点 ==MM_Model_B"));
    desktop().expectMsgBox(vbOK, QStringLiteral("User action Finished! num_Event ==1"));
    frmMDI::query_Path();

    // Both names are asked for before either is looked up. An unknown start then ends the query
    // with its own message, without the closing one.
    desktop().expectInputBox(QStringLiteral("MM_Model_X"), QStringLiteral("请输入路径起点名称"));
    desktop().expectInputBox(QStringLiteral("MM_Model_B"), QStringLiteral("请输入路径终点名称"));
    desktop().expectMsgBox(vbOK, QStringLiteral("路径起点名称：MM_Model_X没有找到相应的模型节点，请核查！"));
    frmMDI::query_Path();
    Model_base::path_RouteSearch() = saved;
}

}  // namespace
}  // namespace kova::test
