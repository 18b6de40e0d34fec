// Models of sources, buffers and machines built in code for the element tests: the reserved
// elements every model holds, elements made through the node factory, translated rules written
// as the rule translation writes them, and a small event loop over the calendar and the run
// dispatch.
#pragma once

#include "../model/ModelTestSupport.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/StatTables.h"
#include "persistence/SystemDefaults.h"
#include "platform/automation/Convert.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/ScriptHost.h"
#include "support/QtPrinters.h"

namespace kova::test {

// A cloned group: head node plus members 2..n through the factory, each given its element by
// makeEle.
template <typename MakeEle>
std::vector<ModelPtr> group(model& parent, const QString& name, int kind, int qty, MakeEle makeEle)
{
    std::vector<ModelPtr> nodes;
    ModelPtr head;
    EXPECT_TRUE(Model_base::create_Node(parent, name, kind, 0, {}, head));
    head->Qty = qty;
    makeEle(*head);
    nodes.push_back(head);
    for (int i = 2; i <= qty; ++i) {
        ModelPtr member;
        EXPECT_TRUE(Model_base::create_Node(parent, name + QString::number(i), kind, 0, {}, member));
        member->N = i;
        member->instance_Father = head->fullName();
        makeEle(*member);
        nodes.push_back(member);
    }
    return nodes;
}

class ElementTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Model_base::reset_ScriptHost();
        Model_base::reset_SystemDefaults();
    }
    void TearDown() override
    {
        Model_base::reset_ScriptHost();
        ModelTest::TearDown();
    }

    // A part source node with its element; the event of an Active source is in the calendar.
    static Part& source(const QString& name, const QString& interval = QStringLiteral("1"), float first = 0.0f,
                        int32_t maxNum = 0, int type = 1)
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Part);
        EXPECT_TRUE(Model_base::create_PartEle(*node, name, type, interval, first, maxNum, {}, {}, {}));
        return *Model_base::all_Part[node->ele_ID];
    }
    static buffer& buf(const QString& name, BufferMode mode, int32_t capacity, const QString& threshold = QStringLiteral("0"))
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Buffer);
        EXPECT_TRUE(Model_base::create_BufferEle(*node, mode, capacity, threshold, {}, {}, {}));
        return *Model_base::all_Buffer[node->ele_ID];
    }
    static machine& mac(const QString& name, const QString& ct, const QString& inputQty,
                        int kind = MachineType::Production)
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Machine);
        EXPECT_TRUE(Model_base::create_MachineEle(*node, kind, ct, inputQty, QStringLiteral("1"), {}, {}, {}, {}, {},
                                                  {}));
        machine& m = *Model_base::all_Machine[node->ele_ID];
        m.mac_Node = node;
        return m;
    }
    static in_buffer& queue(const machine& m) { return *Model_base::all_inBuffer[m.mac_ID]; }

    // The position of a node in the flat node list, as the translation writes it.
    static int position(const QString& fullName)
    {
        for (int32_t i = 1; i <= Model_base::all_Node.count(); ++i)
            if (Model_base::all_Node[i]->fullName() == fullName)
                return i;
        ADD_FAILURE() << "no node " << fullName.toStdString();
        return 0;
    }
    // The runnable push rule naming a destination text ("-1\", "7\", "7\2", "MM_Model_B").
    static QString pushTo(const QString& destination)
    {
        return QStringLiteral("push_to = array(\"") + destination + QStringLiteral("\")\r\n");
    }
    static QString pushToNode(const QString& fullName, const QString& member = {})
    {
        return pushTo(QString::number(position(fullName)) + QLatin1Char('\\') + member);
    }

    // The runnable pull rule naming sources ("7\", "-2\" ...), and one naming a node.
    static QString pullFrom(const QString& sources)
    {
        return QStringLiteral("pull_from = array(") + sources + QStringLiteral(")\r\n");
    }
    static QString pullFromNode(const QString& fullName)
    {
        return pullFrom(quotedNode(fullName));
    }
    // A node's translated name as a quoted script text: "7\".
    static QString quotedNode(const QString& fullName, const QString& member = {})
    {
        return QLatin1Char('"') + QString::number(position(fullName)) + QLatin1Char('\\') + member + QLatin1Char('"');
    }

    static vbs::ScriptControl& sc() { return frmMDI::mysc(); }
    static QString global(const char* name) { return vb::toString(sc().global(QString::fromUtf8(name))); }

    // Events of the calendar as (class, element, sub-kind, time, extra) texts, in order.
    static std::vector<EventRecord> calendar()
    {
        std::vector<EventRecord> v;
        for (int32_t i = 1; i <= Model_base::event_List.count(); ++i)
            v.push_back(Model_base::event_List.row(i));
        return v;
    }
    static int countEvents(EventClass eventClass, int element = 0)
    {
        int n = 0;
        for (const EventRecord& e : calendar())
            if (e.eventClass == eventClass && (element == 0 || e.element == element))
                ++n;
        return n;
    }

    // Runs the calendar through the dispatch up to `until` (events at that time included) or
    // until a handler stops, retrying blocked events in blocking order after every done event.
    // Answers the number of events handled.
    static int runUntil(float until, int maxEvents = 1000000)
    {
        using namespace Model_base;
        int handled = 0;
        while (!event_List.empty() && handled < maxEvents && run_OK == 1) {
            const EventRecord* ev = head_Event();
            if (ev->time > until)
                break;
            simu_Clock = ev->time;
            const HandlerResult r = dispatch_Event(*ev);
            ++handled;
            if (r == HandlerResult::Stop || run_OK == 0)
                break;
            pop_Event(r);
            if (r == HandlerResult::Done)
                retryPass();
        }
        return handled;
    }
    static void retryPass()
    {
        using namespace Model_base;
        size_t i = 0;
        while (i < event_retryList.size()) {
            const EventRecord ev = event_retryList[i].event;
            const HandlerResult r = dispatch_Event(ev);
            if (r == HandlerResult::Stop)
                return;
            // The handler may have withdrawn entries: find this one again by its identity.
            size_t at = 0;
            while (at < event_retryList.size() && event_retryList[at].event.seq != ev.seq)
                ++at;
            if (at == event_retryList.size()) {
                i = std::min(i, event_retryList.size());
                continue;
            }
            if (r == HandlerResult::Blocked)
                i = at + 1;
            else {
                remove_RetryEventAt(static_cast<int32_t>(at + 1));
                i = at;
            }
        }
    }
};

}  // namespace kova::test
