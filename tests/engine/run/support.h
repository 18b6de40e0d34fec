// The run control's tests: a fresh program with the reserved elements, events put straight into
// the calendar and answered by handlers of the test, and a recorder of what they were handed.
#pragma once

#include "../model/ModelTestSupport.h"

#include "engine/elements/RunDispatch.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RetryPass.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "engine/run/RunPrepare.h"
#include "persistence/SystemDefaults.h"
#include "support/QtPrinters.h"

#include <functional>
#include <memory>
#include <vector>

namespace kova::test {

// One event as a handler was handed it, with the clock then.
struct Handled {
    EventClass eventClass;
    int element;
    int subKind;
    float time;
    int32_t extra;
    float clock;
};

class RunTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        savedCalls_ = Model_base::prepare_Calls();
        // Counts the first starts (the station builder is the first call of a preparation).
        Model_base::prepare_Calls().build_StationLine = [this] {
            ++preparations_;
            return prepareOk_;
        };
        Model_base::reset_SystemDefaults();
        // The system tick of a first start (1.0) is dropped, unrecorded, unless a test answers it.
        handlers_.push_back(std::make_unique<ScopedEventHandler>(
            EventClass::PartSource, [](const EventRecord&) { return HandlerResult::Nothing; }));
    }
    void TearDown() override
    {
        while (!handlers_.empty())
            handlers_.pop_back();  // the last guard first: each puts back the one before it
        Model_base::prepare_Calls() = savedCalls_;
        ModelTest::TearDown();
    }

    // Answers the events of a class with fn (default: done), recording each.
    void handle(EventClass eventClass, std::function<HandlerResult(const EventRecord&)> fn = {})
    {
        handlers_.push_back(std::make_unique<ScopedEventHandler>(eventClass, [this, fn](const EventRecord& ev) {
            log_.push_back(Handled{ev.eventClass, ev.element, ev.subKind, ev.time, ev.extra, Model_base::simu_Clock});
            return fn ? fn(ev) : HandlerResult::Done;
        }));
    }
    // Answers the system tick of reserved source 3 by scheduling the next one, as the source does.
    void tickEverySecond()
    {
        handlers_.push_back(std::make_unique<ScopedEventHandler>(EventClass::PartSource, [](const EventRecord& ev) {
            if (ev.element == 3 && ev.subKind == 1)
                Model_base::insert_Event(EventClass::PartSource, 3, 1, Model_base::simu_Clock + 1.0f, 1);
            return HandlerResult::Done;
        }));
    }

    static void event(EventClass eventClass, float time, int element = 1, int subKind = 1, int32_t extra = 0)
    {
        Model_base::insert_Event(eventClass, element, subKind, time, extra);
    }
    static void initEvent(EventClass eventClass, float time, int element = 1, int subKind = 1, int32_t extra = 0)
    {
        Model_base::insert_Event(eventClass, element, subKind, time, extra);
        Model_base::insert_InitEvent(eventClass, element, subKind, time, extra);
    }
    static void blocked(EventClass eventClass, int element, int subKind, float time, int32_t extra = 0)
    {
        static uint64_t seq = uint64_t(1) << 40;
        Model_base::append_RetryEvent(EventRecord{eventClass, element, subKind, time, extra, ++seq});
    }

    std::vector<float> handledTimes(EventClass eventClass) const
    {
        std::vector<float> t;
        for (const Handled& h : log_)
            if (h.eventClass == eventClass)
                t.push_back(h.time);
        return t;
    }

    static void setRunLength(const QString& text) { frmMDI::Text2_Change(text); }

    // Elements made through the node factory (no rules unless given).
    static Part& source(const QString& name, int type = 2, const QString& push = {})
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Part);
        EXPECT_TRUE(Model_base::create_PartEle(*node, name, type, QStringLiteral("1"), 0.0f, 0, {}, {}, push));
        return *Model_base::all_Part[node->ele_ID];
    }
    static buffer& buf(const QString& name, BufferMode mode = BufferMode::Default, const QString& push = {})
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Buffer);
        EXPECT_TRUE(Model_base::create_BufferEle(*node, mode, 1000, QStringLiteral("0"), {}, {}, push));
        return *Model_base::all_Buffer[node->ele_ID];
    }
    static machine& mac(const QString& name, const QString& pull = {}, const QString& push = {})
    {
        ModelPtr node = make(main(), name, Model_base::CreateKind::Machine);
        EXPECT_TRUE(Model_base::create_MachineEle(*node, MachineType::Production, QStringLiteral("1"),
                                                  QStringLiteral("1"), QStringLiteral("1"), {}, {}, {}, {}, pull, push));
        return *Model_base::all_Machine[node->ele_ID];
    }
    static std::vector<EventRecord> rows(const EventList& list)
    {
        std::vector<EventRecord> v;
        for (int32_t i = 1; i <= list.count(); ++i)
            v.push_back(list.row(i));
        return v;
    }
    static int count(const EventList& list, EventClass eventClass, int element)
    {
        int n = 0;
        for (const EventRecord& e : rows(list))
            if (e.eventClass == eventClass && e.element == element)
                ++n;
        return n;
    }

    std::vector<Handled> log_;
    int preparations_ = 0;
    bool prepareOk_ = true;

private:
    std::vector<std::unique_ptr<ScopedEventHandler>> handlers_;
    Model_base::PrepareCalls savedCalls_;
};

}  // namespace kova::test
