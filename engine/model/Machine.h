// The machine record: settings, run state, the labour list and the setup and breakdown tables.
#pragma once

#include "engine/model/SetupBreakTables.h"
#include "platform/automation/Variant.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace kova {

class model;
class Part;
namespace vbs {
struct ScriptError;
}
namespace Model_base {
class StatementText;
struct PushTarget;
}
enum class HandlerResult : int;  // engine/model/EventCalendar.h
enum class EventClass : int;

namespace MachineStatus {
inline constexpr int WaitingPart = 0;
inline constexpr int Busy = 1;
inline constexpr int Finished = 2;
inline constexpr int Blocked = 3;
inline constexpr int Setup = 4;
inline constexpr int Breakdown = 5;
inline constexpr int WaitingLabor = 6;
}  // namespace MachineStatus
// Roles of a machine (used_ID) inside a composite group.
namespace MachineRole {
inline constexpr int Ordinary = 0;
inline constexpr int ConveyorPull = 1;
inline constexpr int TrackRouting = 2;
inline constexpr int LaborAnswer = 3;
inline constexpr int LaborSort = 4;
inline constexpr int TrackLoad = 5;
inline constexpr int TrackUnload = 6;
// The work machine of a planning station: what it starts next is the station's to decide.
inline constexpr int StationWork = 7;
}  // namespace MachineRole
namespace MachineType {
inline constexpr int Production = 1;
inline constexpr int Assembly = 2;
inline constexpr int De_assembly = 3;
inline constexpr int Create = 4;
}  // namespace MachineType

// Starts on a line, so that the fields first in the record are the six lines the run loop's
// warming asks for.
class alignas(64) machine : public SetupBreakTables {
public:
    static constexpr int kMaxLabor = 20;

    machine() = default;

    // ---- public fields ----
    // First what a run reads at the machine's every event (the start attempt, the cycle's end,
    // the rules' texts they run): kept together they fill a few cache lines, where in the
    // interface's order they were spread over fourteen of the record's 32; with thousands of
    // machines each event found them out of the cache.
    int mac_ID = 0;
    int used_ID = 0;
    int status_ID = 0;
    int input_Type = 1;
    int input_Index = 0;
    int output_Type = 1;
    int output_Index = 0;
    int wait_ID = 0;
    int push_withLabor = 0;
    int num_Labor = 0;
    int num_Setup = 0;
    int num_Break = 0;
    int mac_typeID = 0;
    int cur_prt = 0;
    // The product of the order a station's work machine takes next (its station sets it): the
    // part kind its part-change setups compare, as the orders all come from one source. 0 none.
    int order_Product = 0;
    int icon_ID = 0;
    int input_ID = 0;
    int32_t Operation_Num = 0;
    float cycle_T = 0.0f;
    float input_T = 0.0f;
    float finished_T = 0.0f;
    float start_T = 0.0f;
    float last_T = 0.0f;
    float wait_T = 0.0f;
    float work_T = 0.0f;
    float block_T = 0.0f;

private:
    struct Statements;
    std::shared_ptr<Statements> statements_;  // made on first use; read with the fields about it

public:
    QString pullStr0, pushStr0, actOnInputStr0, actOnStartStr0, actOnFinishStr0, actOnOutputStr0;
    QString ct;
    QString input_NumStr;
    QString pullStr;
    // The rest, in interface order.
    int N = 1;
    float vehicle_LeaveT = 0.0f;
    int model_ID = 0;
    QString ct0;
    std::shared_ptr<model> mac_Node;
    Variant mac_Event;
    QString setup_CT;
    float setup_T = 0.0f;
    float break_T = 0.0f;
    float cur_setupT = 0.0f;
    float cur_setupStartT = 0.0f;  // clock at which the setup in progress began
    float cur_breakT = 0.0f;
    float cur_brkStartT = 0.0f;  // clock at which the breakdown in progress began
    Variant evt_addr;
    QString newPrt_Name;
    float wait_laborT = 0.0f;
    float startT_forLabor = 0.0f;
    float endT_forLabor = 0.0f;
    QString output_NumStr;
    QString actOnInputStr, actOnStartStr, actOnFinishStr, actOnOutputStr, pushStr;
    QString pullStr_RTF, pushStr_RTF, actOnInputStr_RTF, actOnStartStr_RTF, actOnFinishStr_RTF,
        actOnOutputStr_RTF;
    int num_Answered = 0;

    // The time spent in each state up to the clock: the counters, and the state the machine is
    // in counted from the moment it began. The six add up to the clock.
    struct StateTimes {
        float wait = 0.0f, work = 0.0f, blocked = 0.0f, labor = 0.0f, setup = 0.0f, breakdown = 0.0f;
    };
    StateTimes state_Times() const;
    // Work, blocked, setup and breakdown time of state_Times (the pie of the layout).
    void get_macPiechartSta(float& work, float& blocked, float& setup, float& breakdown) const;

    // ---- labour list (entries 1..20) ----
    void set_Labor(int idd, const QString& laborName, int quantity, const QString& workPlace);
    void get_Labor(int idd, QString& laborName, int& quantity, QString& workPlace) const;
    void get_LaborInfo(const QString& laborName, int& quantity, QString& workPlace) const;
    int get_LaborNum() const;
    void del_Labor(const QString& laborName);
    // Requirement idd (1..num_Labor) out of the list, the later ones moving up; a work place that
    // no requirement names any more is an ordinary buffer again when its node's value is 0.
    void del_LaborAt(int idd);
    void del_Setup(int id);
    void del_Break(int id);

    // ---- run-start initialisation and the setup and breakdown tests ----
    void init_setup();
    void init_brk();
    // f 0 none, 1 by number of operations, 2 by value change; t its duration; idd the entry.
    void check_setup(int& f, float& t, int& idd);
    // f 1 when partType differs from the last part taken and a "Partchanged" entry exists.
    void check_partSetup(int partType, int& f, float& t, int& idd);
    // f 1 when a breakdown falls due, t its repair time, idd the entry.
    void check_breakdwn(int& f, float& t, int& idd);

    // ---- rule events (a failing rule shows its message and clears run_OK) ----
    void action_on_Input();
    void action_on_Output();
    void action_on_Start();
    void action_on_Finish();
    void action_on_setupStart(int idd);
    void action_on_setupResume(int idd);
    void action_on_breakStart(int idd);
    void action_on_breakResume(int idd);

    // ---- script-evaluated values (0 after a reported error) ----
    int input_Num();
    int output_Num();
    float get_CT();
    // The cycle-time text's value unchecked: a conveyor's base machine keeps the band's speed there.
    float ct_Value();
    float get_setupT(int idd);
    float get_setupValue(int idd);
    float get_brkBTW(int idd);
    float get_brkCT(int idd);
    // The name of the first part of the input queue, which becomes cur_Part; empty when none.
    QString PartName();

    // ---- life cycle: the handlers of classes 1, 5 and 6 ----
    // A start attempt (class 1, sub-kind 1): the pull rule, the inputs, the start of the operation.
    HandlerResult Start_Action();
    // The end of a cycle (class 1, sub-kind 3): the finish work, the push rule, the output.
    HandlerResult Finish_action();
    // The end of a setup (kind 5) or of a breakdown (kind 6) of an entry; a breakdown of entry 0
    // is the end of a pause, after which the cycle goes on.
    void restart_action(EventClass kind, int entry);
    // Stops a busy cycle for length (a station's planned stop): the machine is down meanwhile (the
    // time counts as breakdown) and its finish comes as much later. False, nothing changed, when
    // no cycle is running or it ends now.
    bool pause_Cycle(float length);
    // The after-output bookkeeping when a pull took one of the finished parts: the on-output rule
    // and, once the last has gone, the close of the operation and the next start attempt.
    void after_Taken();

    // ---- start and finish conditions ----
    // Runs the pull rule and sets input_Type / input_Index; flag 0 after the rule's message.
    void S_condition(int& flag);
    // Whether its start attempt, offered now, first runs its pull statement as direct
    // assignments (StatementText::runsDirect), the presets of pull_from, match_any and
    // match_attribute among them: no script can read what those three held before.
    bool start_SetsRuleArraysFirst() const;
    // Runs the push rule and sets output_Type / output_Index; flag 0 after the rule's message.
    void F_condition(int& flag);
    // "wait" for the rule under evaluation (wait_ID 1 the input, 2 the output).
    void Wait();
    // Reads element 0 of a push_to array into output_Type / output_Index (with labour carriers
    // when push_withLabor is set): 1 set, 0 refused after a message. Throws VbError for a text that
    // names nothing (the push rule reports it).
    int push_TO(const Variant& pushTo);
    // Chooses the labour units that carry the output to the node at list position target; carrier
    // stays empty when too few are available.
    void assign_pushWithLabor(int target, std::shared_ptr<Part>& carrier);

    // ---- pull rules (1 the input is set, 0 refused after a message; VbError for a text that
    // names nothing, which the pull rule reports) ----
    int pull_from(const Variant& sources);
    int match_any(const Variant& pairs);
    int match_attribute(const Variant& args);
    // Single-source matches by a part field (code 1 equal, 2 greater, 3 less than value).
    void match_inout(int code, float value, const QString& source, int quantity);
    void match_shipID(int code, float value, const QString& source, int quantity);
    void match_tanker(int code, float value, const QString& source, int quantity);
    // Triples of part source full name, source full name and quantity.
    void match_byname(const Variant& triples);

    // ---- labour ----
    // 1 when every requirement has its units at its work place, called by this machine.
    int check_Labor() const;
    // The answering pass of a Labor group's answer machine; false after its message when a work
    // place or camp of the group's tables names no node (the run stops).
    bool Answer_calling();
    // Frees the units of the operation that ended (they stay at their work places).
    void release_Labor();
    // The cycle of a machine whose units are all present: Busy, the labour wait booked, a fresh
    // cycle time, the finish event and the typed on-start rule; false when that rule failed.
    bool start_WithLabor();

    // ---- statistics and copy ----
    static QString trans_statusID(int code);
    // Appends this machine's row to the machine statistics table (nothing at clock 0).
    void get_machineSta();
    // Appends this machine's rows (name, state, queue by part type) to the general table.
    void get_staExplode();
    // The modeller's settings into target (not identity, translations, run state or counters).
    void copy_Data(machine& target) const;

    // ---- parts put in: every path (a source's or a buffer's push, a pull, a machine's push) ----
    // A part-change setup found while the inputs of one handler call came in: the last part
    // decides.
    struct PartSetup {
        int f = 0;
        float t = 0.0f;
        int idd = 0;
    };
    // Puts a part into the input queue: arrival time, part-change test, cur_prt, the on-input
    // rule and the first input of the operation.
    void put_Part(const std::shared_ptr<Part>& part, PartSetup& s);
    // A part source's start once the inputs are complete: the finish event at the clock plus the
    // cycle time the last input drew, Busy, the on-start rule, the waiting time, start_T; a part
    // change sets up first, as at the machine's own start.
    void start_FromSource(const PartSetup& s);
    // A buffer's start: the on-start rule, the waiting time, then (unless it waits for
    // labour) Busy, start_T and the finish event; a part change sets up first. Without the
    // waiting time and start_T the machine report of a machine fed by a buffer's push showed it
    // neither waiting nor, while a cycle ran at the report, working for the time it did.
    void start_FromBuffer(const PartSetup& s);

private:
    // Whether a start the pull rule left with nothing to take may sleep (SleepingStarts): the rule
    // only assigned constant arrays to pull_from, and each source it tried was an empty buffer.
    struct PullTicket {
        static constexpr int kMaxBuffers = 8;
        bool valid = false;
        int count = 0;
        int buffers[kMaxBuffers] = {};
        void watch(int slot)
        {
            if (count == kMaxBuffers)
                valid = false;
            else
                buffers[count++] = slot;
        }
    };
    void S_condition(int& flag, PullTicket* ticket);
    int pull_From(const Variant& sources, PullTicket* ticket);
    // Inline up to the making: every statement of an event asks for them.
    Statements& statements()
    {
        if (statements_) [[likely]]
            return *statements_;
        return make_Statements();
    }
    Statements& make_Statements();

public:
    // Step 0.. of warming the statements of a coming event (engine/elements/EventWarming.h):
    // their record, then their compiled forms and kept destinations step by step.
    void warm_Statements(int step) const;

private:
    // "元素：" + full name + label + line and the error; run_OK cleared.
    void report_Error(const QString& label, const vbs::ScriptError& err) const;
    float eval_Single(Model_base::StatementText& slot, const QString& variable, const QString& label);
    // What a time is called in its refusal: "机器加工时间CT" ... and the kind of time it must be.
    struct TimeName {
        QString what;
        QString rule;
    };
    // eval_Single of a time: one below 0, beyond the single range, no number, or of a name that
    // holds no value is refused with its message (run_OK cleared) and gives 0.
    float eval_Time(Model_base::StatementText& slot, const QString& variable, const QString& label,
                    const TimeName& name, const QString& expression);
    // "元素：" + full name + " 的" + why, told once in an event; run_OK cleared.
    void refuse_Value(const QString& why);
    // An input quantity below 1, with the value the expression gave.
    void refuse_Count(const Variant& value);
    int eval_Integer(Model_base::StatementText& slot, const QString& variable, const QString& label);
    void run_Event(const QString& text, const QString& label);
    QString own_FullName() const;

    // ---- life cycle steps ----
    // The first input of an operation: input_ID, input_T and the wait up to it.
    void note_FirstInput();
    // The machine's own start of an operation whose inputs are complete.
    void start_Operation(const PartSetup& s);
    // An upstream machine's start of this one: the cycle time drawn anew first.
    void start_Pushed(const PartSetup& s);
    // The cycle (no part change) or the part-change setup before it.
    void start_Cycle(const PartSetup& s);
    HandlerResult take_FromBuffer(PartSetup& s);
    HandlerResult take_FromMachine(PartSetup& s);
    HandlerResult take_FromSource(PartSetup& s);
    // The release of an upstream machine whose last finished part this one took.
    void release_Upstream(machine& m);
    HandlerResult output_Ship();
    HandlerResult output_Buffer();
    HandlerResult output_Machine();
    // The machine's own close of an operation whose last part has left.
    void after_Output();
    // After the last part of an operation left: a setup when one is due, else a breakdown.
    void start_SetupOrBreak();
    void start_Setup(int idd, float t);

    // push_TO with the destination decoded, and its labour step.
    int push_Decoded(const Model_base::PushTarget& t);
    int push_Carried();

    // ---- labour and finish work ----
    void call_Labor();
    void route_firstPath();
    void finish_Work();
    // The part source named by newPrt_Name; nullptr after the message (run_OK cleared).
    Part* new_PartSource(const char* message);

    struct LaborEntry {
        QString name;
        int quantity = 0;
        QString workPlace;
    };

    std::array<LaborEntry, kMaxLabor + 1> labor_;
};

using MachinePtr = std::shared_ptr<machine>;

}  // namespace kova
