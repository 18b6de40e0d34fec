// The continuous-flow equipment element: a pipe, a tank or a processor (told apart by mac_typeID).
#pragma once

#include "engine/model/RareTable.h"
#include "engine/model/SetupBreakTables.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kova {

enum class EventClass : int;
class fluid;
class in_pipe;
class Variant;
namespace vbs {
struct ScriptError;
}
namespace Model_base {
class StatementText;
}
namespace Model_continuos {
struct FlowGlobal;
struct ValueName;
}

namespace PipeType {
inline constexpr int Pipe = 1;
inline constexpr int Tank = 2;
inline constexpr int Processor = 3;
}  // namespace PipeType

namespace PipeStatus {
inline constexpr int Idle = 0;
inline constexpr int Processing = 1;
inline constexpr int Finished = 2;  // processed contents ready, emptying
inline constexpr int Setup = 4;
inline constexpr int Breakdown = 5;
}  // namespace PipeStatus

// Which connection rule of an element runs (wait_ID).
namespace PipeRule {
inline constexpr int Fill = 1;
inline constexpr int Flow = 2;
}  // namespace PipeRule

// The kinds of out-table entries: the element's own flow rule (1, 2) or a taker's fill rule (3, 4).
namespace OutKind {
inline constexpr int Flow_to = 1;
inline constexpr int Connect_with_to = 2;
inline constexpr int Connect_with_from = 3;
inline constexpr int Flow_from = 4;
}  // namespace OutKind

// Source kinds of in-table entries.
namespace InKind {
inline constexpr int Fluid = 1;
inline constexpr int Element = 2;
}  // namespace InKind

class pipe : public SetupBreakTables {
public:
    static constexpr int kListSize = 50;
    static constexpr int kOutRows = 20;
    static constexpr int kOutCols = 30;
    static constexpr int kMaxDests = 9;    // destinations of one out-table entry
    static constexpr int kMaxInputs = 12;  // in-table entries, four cells each; the sink has no limit

    pipe();

    // ---- public fields, in interface order ----
    int N = 1;
    int mac_ID = 0;
    int mac_typeID = 0;
    QString input_NumStr;
    QString output_NumStr;
    QString newPrt_Name;
    QString ct;
    int input_Type = 0;
    int input_Index = 0;
    int output_Type = 0;
    int output_Index = 0;
    int initial_Fluid = 0;
    int draw_ID = 0;
    int sta_E = 0;
    double V_in = 0.0;
    double V_out = 0.0;
    double pipe_V = 0.0;
    int num_Vin = 0;
    int num_Vout = 0;
    int curfluid_NumMix = 0;
    double curfluid_Vol = 0.0;
    double cur_Level = 0.0;
    float Volume_in = 0.0f;
    float Volume_Out = 0.0f;
    float full_T = 0.0f;
    float empty_T = 0.0f;
    float filling_T = 0.0f;
    float emptying_T = 0.0f;
    float move_T = 0.0f;
    int input_ID = 0;
    float input_T = 0.0f;
    float finished_T = 0.0f;
    float start_Vconts = 0.0f;
    float start_T = 0.0f;
    float last_T = 0.0f;
    QString setup_CT;
    float cycle_T = 0.0f;
    float setup_T = 0.0f;
    float break_T = 0.0f;
    float cur_setupT = 0.0f;
    float cur_setupStartT = 0.0f;
    float cur_breakT = 0.0f;
    float cur_brkStartT = 0.0f;
    float wait_T = 0.0f;
    float work_T = 0.0f;
    float block_T = 0.0f;
    int wait_ID = 0;
    int status_ID = 0;
    int status_fullID = 0;
    int status_flowID = 0;
    int32_t Operation_Num = 0;
    QString pullStr0, pushStr0, actOnInputStr0, actOnStartStr0, actOnFinishStr0, actOnOutputStr0;
    int num_Setup = 0;
    int cur_prt = 0;
    int num_Break = 0;
    int num_Rising = 0;
    int num_Falling = 0;
    // The typed rules (the step runs their translations above), after the fields the step reads.
    QString actOnInputStr, actOnStartStr, actOnFinishStr, actOnOutputStr, pullStr, pushStr;
    QString pullStr_RTF, pushStr_RTF, actOnInputStr_RTF, actOnStartStr_RTF, actOnFinishStr_RTF,
        actOnOutputStr_RTF;

    // Clears the rate fields and tables at the start of every step.
    void init_pipeVinout();
    // Appends this element's row to the machine statistics table (nothing at clock 0): volumes in
    // and out, contents, then the shares of the clock of its kind's states in percent.
    void get_pipeSta() const;

    // ---- level-alarm and inflow lists (entries 1..50; others ignored / read empty) ----
    void set_risingLevelStr(int idd, const QString& v) { if (in(idd)) alarm_.write(idd).risingLevel = v; }
    QString get_risingLevelStr(int idd) const { return alarm_[ix(idd)].risingLevel; }
    void set_fallingLevelStr(int idd, const QString& v) { if (in(idd)) alarm_.write(idd).fallingLevel = v; }
    QString get_fallingLevelStr(int idd) const { return alarm_[ix(idd)].fallingLevel; }
    void set_risingActionStr(int idd, const QString& v) { if (in(idd)) alarm_.write(idd).risingAction = v; }
    QString get_risingActionStr(int idd) const { return alarm_[ix(idd)].risingAction; }
    void set_fallingActionStr(int idd, const QString& v) { if (in(idd)) alarm_.write(idd).fallingAction = v; }
    QString get_fallingActionStr(int idd) const { return alarm_[ix(idd)].fallingAction; }
    void set_risingActionStr0(int idd, const QString& v) { if (in(idd)) alarm_.write(idd).risingAction0 = v; }
    QString get_risingActionStr0(int idd) const { return alarm_[ix(idd)].risingAction0; }
    void set_fallingActionStr0(int idd, const QString& v) { if (in(idd)) alarm_.write(idd).fallingAction0 = v; }
    QString get_fallingActionStr0(int idd) const { return alarm_[ix(idd)].fallingAction0; }
    void set_risingActionStr_RTF(int idd, const QString& v) { if (in(idd)) alarm_.write(idd).risingActionRtf = v; }
    QString get_risingActionStr_RTF(int idd) const { return alarm_[ix(idd)].risingActionRtf; }
    void set_fallingActionStr_RTF(int idd, const QString& v) { if (in(idd)) alarm_.write(idd).fallingActionRtf = v; }
    QString get_fallingActionStr_RTF(int idd) const { return alarm_[ix(idd)].fallingActionRtf; }
    void set_curMixID(int idd, int v) { if (in(idd)) { curMixID_[idd] = v; mixUsed_ = std::max(mixUsed_, idd); } }
    int get_curMixID(int idd) const { return in(idd) ? curMixID_[idd] : 0; }
    void set_curMixVol(int idd, double v) { if (in(idd)) { curMixVol_[idd] = v; mixUsed_ = std::max(mixUsed_, idd); } }
    double get_curMixVol(int idd) const { return in(idd) ? curMixVol_[idd] : 0.0; }

    // ---- in- and out-tables of the current step (cells outside the tables are ignored / read 0) ----
    void set_pipeOut(int rule_ID, int num_Dest, int mm, int type_ID, int dest_ID, double dest_Vout, double dest_Vreal);
    void get_pipeOutDest(int idd, int& num_Dest, int& type_ID) const;
    void get_pipeOutV(int idd, int mm, int& dest_ID, double& dest_Vout, double& dest_Vreal) const;
    void set_pipeIn(int mm, int type_ID, int source_IDD, int idd, int nn);
    void get_pipeIn(int mm, int& type_ID, int& source_IDD, int& idd, int& nn) const;
    // Input mm's connection: the source's output entry it points to.
    void get_inConnection(int mm, int& dest_ID, double& dest_Vout, double& dest_Vreal) const;
    // Cut the requested input / output rates to a total limit, in table order.
    void reset_pipeVin(double new_Vin);
    void reset_pipeVout(double new_Vout);
    // The rate still open for the input from source (in_Type, in_ID); may be negative.
    double target_Left(int in_Type, int in_ID);
    // f_ID 1 and the sum of the assigned rates when all are assigned, else 0 and 0.
    void is_pipeinSet(int& f_ID, double& in_V) const;
    void is_pipeoutSet(int& f_ID, double& out_V) const;
    // What leaves the element in the step, as far as it is known: the assigned total; for a tank
    // whose outputs are not all assigned yet, what they ask (at most its contents).
    double outflow_Expected() const;

    // ---- contents ----
    // The element's queue of segments (all_inPipe at mac_ID), nullptr when it has none; its first
    // segment (at a pipe's outlet, a vessel's top), nullptr when the queue is empty.
    in_pipe* queue() const;
    fluid* first_Segment() const;
    // Builds the initial contents before a run; the queue was emptied by the caller.
    void init_pipeFluid();
    // Run preparation, after the contents: a processor its initial contents fill starts
    // processing (no inflow would ever come to run its full test).
    void start_IfFull();
    double Vconts() const;
    double Vspace() const;   // the first segment's volume when it is empty space
    double VspaceR() const { return Vspace(); }
    double VspaceL() const;  // the last segment's volume when it is empty space
    // The fluid at a volume position counted from the outlet: "Empty", "Mixture", a fluid's name
    // or an empty text; pipes only.
    QString FTYPE(float pos_VOL);
    // The typed settings (not the runnable twins, numbers, state or tables) into p_node.
    void copy_Data(pipe& p_node) const;

    // ---- connection rules: 1 go on, 0 after a message ----
    int S_condition();  // the fill rule
    int F_condition();  // the flow rule
    int flow_to(const Variant& intNums);
    int connect_with(const Variant& intNums);
    int flow_from(const Variant& intNums);

    // ---- rule actions and script-evaluated values (0 after a reported error, run_OK cleared) ----
    void action_on_Input();
    void action_on_Output();
    void action_on_Start();
    void action_on_Finish();
    void action_on_setupStart(int idd);
    void action_on_setupResume(int idd);
    void action_on_breakStart(int idd);
    void action_on_breakResume(int idd);
    void action_on_Rising(int idd);
    void action_on_Falling(int idd);
    double capacity();
    double initial_Vol();
    float input_Num();
    float output_Num();
    float get_CT();
    float get_risingLevel(int idd);
    float get_fallingLevel(int idd);
    float get_setupT(int idd);
    float get_setupValue(int idd);
    float get_brkBTW(int idd);
    float get_brkCT(int idd);
    // The name of the first part in the input queue of the machine of the same id (cur_Part).
    QString PartName();

    // The full name of the element's node (kind mac_typeID + 15), empty when it has none.
    QString node_FullName() const;

    // ---- rates of the step ----
    // Splits an offered outflow over the out-table (Flow_to and Connect_with_to first), each
    // destination taking the least of what is left, what it asked and what it can still accept;
    // nothing while a tank or processor destination has not set its own outputs.
    void assign_pipeoutV(double offer);
    // The same split without the wait; a destination whose rate changed is balanced again.
    void assign_pipeoutV_pipeV(double offer);

    // ---- the step's inflow: its components and total ----
    void cacu_fluidMix();
    // The component slot of fluid f (a new one when f is not yet there); 0 when the 50 are taken.
    void find_mixSlot(int f, int& index);

    // ---- movement of the contents in a step ----
    void flow_Out(double mid_V2);
    void flow_In();
    void flow_Self();

    // ---- setup and breakdown lists, level-alarm lists ----
    // Entry idd (1..count) out of its list, the later ones moving down; other numbers are refused.
    void del_Setup(int idd);
    void del_Break(int idd);
    void del_Rising(int idd);
    void del_Falling(int idd);
    void init_setup();
    void init_brk();
    // Due tests: f_ID 0 when nothing is due, else the entry (IDD) and its duration (time_L).
    void check_setup(int& f_ID, float& time_L, int& IDD);
    void check_setupValuechanged(int& f_ID, float& time_L, int& IDD);
    void check_partSetup(int prt_ID, int& f_ID, float& time_L, int& IDD);
    void check_breakdwn(int& f_ID, float& time_L, int& IDD);

    // ---- events of a processing cycle and of the end of an interruption ----
    int Start_Action();
    int Finish_action();
    void restart_action(int type_ID, int IDD);
    // A setup (ended by an event of class 8) or a breakdown (class 9) of entry idd begins now and
    // lasts duration: its state, its start action and the event that ends it.
    void start_Interruption(EventClass endClass, int idd, float duration);
    void Wait() {}
    // A statistics row of the element's state and the parts waiting in the input queue of the
    // machine of the same number, by kind (kind, count pairs from column 2); nothing at clock 0.
    void get_staExplode(int& num_part);

    // ---- level alarms, and the segments listed in message boxes (a diagnosis) ----
    void check_risingAction(double before_Level, double after_Level);
    void check_fallingAction(double before_Level, double after_Level);
    void dis_info();

    // The interruptions in force, oldest first: the class of the end event, the entry, and the
    // state the element returns to once it ends. Run state: emptied by run preparation and reset.
    struct Interruption {
        EventClass endClass;
        int entry = 0;
        int heldState = 0;
    };
    std::vector<Interruption> interruptions;

private:
    struct Alarm {
        QString risingLevel, risingAction, risingAction0, risingActionRtf;
        QString fallingLevel, fallingAction, fallingAction0, fallingActionRtf;
    };
    static bool in(int k) { return k >= 1 && k <= kListSize; }
    static int ix(int k) { return in(k) ? k : 0; }
    static bool outCell(int row, int col) { return row >= 0 && row <= kOutRows && col >= 0 && col <= kOutCols; }

    struct Statements;
    Statements& statements();
    std::shared_ptr<Statements> statements_;  // made on first use
    double eval_Double(Model_base::StatementText& slot, Model_continuos::FlowGlobal& variable, const QString& label);
    // A value the flow cannot run with (Model_continuos::value_Refused) is told and read as 0.
    double checked(double value, Model_continuos::FlowGlobal& variable, const Model_continuos::ValueName& name,
                   const QString& typed) const;
    const Model_continuos::ValueName& capacity_Name() const;
    float eval_Single(Model_base::StatementText& slot, Model_continuos::FlowGlobal& variable, const QString& label);
    void run_Action(const QString& text, const QString& label);
    void report_Error(const QString& label, const vbs::ScriptError& err) const;
    int run_Condition(const QString& rule, int which);
    void build_Segment(int fluidID, double volume);
    std::shared_ptr<fluid> inflow_Segment();
    bool tail_SameAsInflow(const fluid& tail) const;
    void merge_IntoPipeTail(fluid& tail, double cap);
    void advance_Plug(double v, double cap);
    void merge_IntoLiquid(fluid& liquid);
    // Around every inflow into a vessel's liquid, the first one included: its filling state and
    // flow state before, the empty space, sta_E and the full test after.
    void note_VesselInflow();
    void after_VesselInflow(double v);
    void take_FromVessel(double v);
    void vessel_FillCheck();
    void add_MixComponent(int f, double v);
    // One component of the step's inflow: the sink delivers it (added to shipped), any other
    // element adds it to its component list.
    void take_Component(int f, double v, double& shipped);
    void hold_State(EventClass endClass, int entry, int state);
    void release_State(EventClass endClass, int entry);

    // The step's tables, the small ones first: with the fields above, what a step reads of an
    // element lies together (the out-table's rows in use are its first ones).
    std::array<int, kListSize + 1> pipeIn_{};
    std::array<int, kListSize + 1> curMixID_{};
    std::array<double, kListSize + 1> curMixVol_{};
    std::array<std::array<double, kOutCols + 1>, kOutRows + 1> pipeOut_{};
    // Level alarms are rare: their list is made on its first entry.
    RareTable<Alarm, kListSize> alarm_;
    // The highest row, cell and component written since the tables were last emptied: only those
    // can hold anything but 0, so the step's reset clears no more (clearing the whole tables of
    // every element took about a tenth of a step of 1000 elements, benchmarks/bench_flow).
    int outUsed_ = -1, inUsed_ = -1, mixUsed_ = -1;
    // The sink's inputs after the twelfth: it takes what any number of elements ship.
    std::vector<std::array<int, 4>> moreIn_;
};

using PipePtr = std::shared_ptr<pipe>;

}  // namespace kova
