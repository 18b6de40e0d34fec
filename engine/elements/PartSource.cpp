// A part source at run time: arrivals in batches, the end of the interval, the evaluated
// interval, batch and observed value, and the source's statistics row.
#include "engine/model/Part.h"
#include "engine/model/PartPool.h"

#include "engine/elements/ElementHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/elements/RunDispatch.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/InBuffer.h"
#include "engine/model/LayoutHooks.h"
#include "engine/model/Machine.h"
#include "engine/model/Model.h"
#include "engine/model/StatTables.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/ScriptHost.h"
#include "platform/automation/Convert.h"

#include <cmath>
#include <limits>

namespace kova {

using namespace Model_base;

QString Part::source_FullName() const
{
    return element_FullName(cre_ID, NodeKind::Part, QStringLiteral("系统保留第prt"));
}

Part::Statements& Part::make_Statements()
{
    statements_ = std::make_shared<Statements>();
    return *statements_;
}

PartPtr Part::new_Part(int32_t serial, float arriveT) const
{
    return std::allocate_shared<Part>(PoolAllocator<Part>(), *this, serial, arriveT);
}

PartPtr Part::make_Part()
{
    const int p = p_ID;
    const bool typed = p >= 1 && p <= kMaxPartTypes;
    if (typed)
        ++prt_Serial[p];
    PartPtr part = new_Part(typed ? prt_Serial[p] : 0, simu_Clock);
    cur_Part = part;
    part->action_on_Create();
    return part;
}

bool Part::ships_Unseen() const
{
    return p_ID > 2 && used_ID == PartRole::Ordinary && actOnCre0.isEmpty() && actOnExit0.isEmpty()
           && !layoutHooks_Installed();
}

void Part::ship_Part()
{
    if (!ships_Unseen()) {
        make_Part()->action_on_Exit();
        return;
    }
    // Start_Action has checked p_ID.
    cur_Part.hold_Shipped(*this, ++prt_Serial[p_ID], simu_Clock);
}

void CurrentPart::make_Held() const
{
    const Held t = held_;
    held_.source = nullptr;
    part_ = t.source->new_Part(t.serial, t.arrive_T);
    part_->bf_Type = t.bf_Type;
    part_->dest_Index = t.dest_Index;
}

HandlerResult Part::Start_Action()
{
    const int p = p_ID;
    if (p < 1 || p > kMaxPartTypes)
        return HandlerResult::Done;
    if (Max_num > 0 && prt_Serial[p] + 1 > Max_num)
        return HandlerResult::Done;
    if (used_ID == PartRole::Vehicle && vehicle_Refused())
        return HandlerResult::Done;  // the run stops after this event
    // Each statement's failure is told where it happens; a later one's replaces the record whole.
    vbs::ScriptError& err = statements().err;
    if (F_condition(err) == 0)
        return HandlerResult::Stop;

    switch (bf_Type) {
    case 0:
        // No push rule: nothing is made and the source falls silent.
        return HandlerResult::Done;
    case 4:
        prt_Refused[p] += N;
        break;
    case 1: {
        buffer* b = buffer_At(dest_Index);
        if (b)
            note_Reached(statements().pushTarget, b, b->head.get());
        while (cur_Batch < N) {
            const bool room = b && b->Nparts() < b->num_limit;
            if (!room && waits_ForRoom())
                return HandlerResult::Blocked;
            ++cur_Batch;
            if (room) {
                PartPtr part = make_Part();
                b->add_Node(part);
                b->action_on_Input(std::move(part));
            } else {
                ++prt_Refused[p];
            }
        }
        break;
    }
    case 2: {
        machine* m = machine_At(dest_Index);
        in_buffer* q = inBuffer_At(dest_Index);
        machine::PartSetup s;
        while (cur_Batch < N) {
            const bool room = m && q && m->status_ID == MachineStatus::WaitingPart && q->Nparts() < m->input_Num();
            if (!room && waits_ForRoom())
                return HandlerResult::Blocked;
            ++cur_Batch;
            if (room) {
                m->put_Part(make_Part(), s);
                if (q->Nparts() == m->input_Num())
                    m->start_FromSource(s);
            } else {
                ++prt_Refused[p];
            }
        }
        break;
    }
    case 3:
        while (cur_Batch < N) {
            ++cur_Batch;
            ++prt_Shipped[p];
            ship_Part();
        }
        break;
    default:
        break;
    }

    const float interval = get_interval(err);
    if (!interval_Runs(interval)) {
        // Refused: no next arrival, and the run stops after this event.
        cur_Batch = 0;
        return HandlerResult::Done;
    }
    insert_Event(EventClass::PartSource, p, 3, simu_Clock + interval, prt_Type);

    if (!element_Name.isEmpty() && !is_ChartSampler()) {
        // The batch of the next arrival; a failure is reported as run preparation reports it
        // and stops the run, the batch keeps its size.
        StatementText& slot = statements().batch;
        slot.of(u"prt_batch = ", element_Name);
        if (!eval_ToInteger(slot, u"prt_batch", N, err))
            show_ScriptError(QStringLiteral("元素：")
                                 + element_FullName(p, NodeKind::Part, QStringLiteral("系统保留prt"))
                                 + QStringLiteral(" 的到达批量描述错误，请核查: 错误描述"),
                             err, false);
    }
    cur_Batch = 0;
    return HandlerResult::Done;
}

bool Part::vehicle_Refused() const
{
    constexpr float most = std::numeric_limits<float>::max();
    QString why;
    if (!(capacity > 0.0f && capacity <= most))
        why = positive_Refusal(QStringLiteral("车载容量"), vb::formatSingle(capacity), QStringLiteral("车载容量"));
    else if (!(stop_Delay >= 0.0f && stop_Delay <= most))
        why = time_Refusal(QStringLiteral("车辆停止延迟"), vb::formatSingle(stop_Delay), QStringLiteral("停止延迟"));
    else if (!(start_Delay >= 0.0f && start_Delay <= most))
        why = time_Refusal(QStringLiteral("车辆启动延迟"), vb::formatSingle(start_Delay), QStringLiteral("启动延迟"));
    if (why.isEmpty()) [[likely]]
        return false;
    // A vehicle of no capacity never loads; a delay below 0 would have it leave before it came.
    if (run_OK != 0)
        desktop().msgBox(QStringLiteral("元素：") + source_FullName() + QStringLiteral(" 的") + why);
    run_OK = 0;
    return true;
}

bool Part::waits_ForRoom() const
{
    // A fleet is a number of vehicles, not a stream of arrivals: a vehicle that finds its first
    // place full waits for room (retried as blocked events are) instead of being lost, so the
    // whole fleet comes onto a track of less capacity one by one.
    return used_ID == PartRole::Vehicle;
}

bool Part::interval_Runs(float interval)
{
    const int p = p_ID;
    // The reserved animation and flow sources take their intervals from the settings; a failed
    // evaluation has told its error already.
    if (p < 3 || run_OK == 0)
        return true;
    // The next arrival's time is the clock plus the interval in single precision, as the calendar
    // keeps it: a positive interval too small for the clock lands on the clock itself.
    if (simu_Clock + interval > simu_Clock && std::isfinite(interval)) [[likely]] {
        prt_SameInstant[p] = 0;
        return true;
    }
    return interval_Stalls(interval);
}

bool Part::interval_Stalls(float interval)
{
    const int p = p_ID;
    QString why;
    if (!std::isfinite(interval) || interval < 0.0f) {
        why = QStringLiteral(" 的") + time_Refusal(QStringLiteral("零件到达间隔"), vb::formatSingle(interval),
                                                    QStringLiteral("到达间隔"));
    } else if (++prt_SameInstant[p] > kMaxSameInstantArrivals) {
        // Such an interval brings the next arrival at the same instant; one that keeps doing so
        // would hold the clock there for ever.
        why = QStringLiteral(" 的零件到达间隔为") + vb::formatSingle(interval) + QStringLiteral("，同一时刻已连续到达")
              + QString::number(kMaxSameInstantArrivals)
              + QStringLiteral("次，仿真时间无法推进，请核查！");
    }
    if (why.isEmpty())
        return true;
    desktop().msgBox(QStringLiteral("元素：") + source_FullName() + why);
    run_OK = 0;
    return false;
}

HandlerResult Part::Finish_action()
{
    insert_EventNow(EventClass::PartSource, p_ID, 1, prt_Type);
    return HandlerResult::Done;
}

namespace {
// Evaluates head + expression into a single; on failure the source's message with the label
// (the source's name is looked up and the label's text made only then: the arrivals evaluate at
// every event).
template <size_t V, size_t L, class FullName>
float evalSingle(StatementText& slot, const char16_t (&variable)[V], const FullName& fullName,
                 const char16_t (&label)[L], vbs::ScriptError& err)
{
    float value = 0.0f;
    if (eval_ToSingle(slot, variable, value, err)) [[likely]]
        return value;
    report_ScriptError(fullName(), QString::fromRawData(reinterpret_cast<const QChar*>(label), qsizetype(L - 1)), err);
    return 0.0f;
}
}  // namespace

float Part::get_interval()
{
    return get_interval(statements().err);
}

float Part::get_interval(vbs::ScriptError& err)
{
    if (p_ID == 1)
        return animation_Interval();
    if (p_ID == 2) {
        auto& h = element_Hooks().stepLength;
        return static_cast<float>(h ? h() : 1.0);
    }
    StatementText& slot = statements().interval;
    slot.of(u"prt_interv =", interval);
    return evalSingle(slot, u"prt_interv", [this] { return source_FullName(); },
                      u" 零件到达间隔定义语法错误，请核查: 错误行号：", err);
}

float Part::get_Observe()
{
    StatementText& slot = statements().observe;
    slot.of(u"prt_Oberve =", element_Name);
    return evalSingle(slot, u"prt_Oberve", [this] { return source_FullName(); },
                      u" 观察间隔定义语法错误，请核查: 错误行号：", statements().err);
}

void Part::get_prtSta()
{
    if (simu_Clock == 0.0f)
        return;
    const int p = p_ID;
    if (p < 1 || p > kMaxPartTypes)
        return;
    const int r = next_staMacRow();
    if (r < 1)
        return;
    sta_MacCell(r, 1) = static_cast<float>(prt_Serial[p]);
    sta_MacCell(r, 2) = static_cast<float>(prt_Refused[p]);
    sta_MacCell(r, 3) = static_cast<float>(prt_Serial[p] - prt_Shipped[p]);
    sta_MacCell(r, 4) = static_cast<float>(prt_Shipped[p]);
}

}  // namespace kova
