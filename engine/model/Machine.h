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
}

namespace MachineStatus {
inline constexpr int WaitingPart = 0;
inline constexpr int Busy = 1;
inline constexpr int Finished = 2;
inline constexpr int Blocked = 3;
inline constexpr int Setup = 4;
inline constexpr int Breakdown = 5;
inline constexpr int WaitingLabor = 6;
}  // namespace MachineStatus
namespace MachineType {
inline constexpr int Production = 1;
inline constexpr int Assembly = 2;
inline constexpr int De_assembly = 3;
inline constexpr int Create = 4;
}  // namespace MachineType

class machine : public SetupBreakTables {
public:
    static constexpr int kMaxLabor = 20;

    machine() = default;

    // ---- public fields, in interface order ----
    int N = 1;
    int mac_ID = 0;
    int used_ID = 0;
    float vehicle_LeaveT = 0.0f;
    int model_ID = 0;
    QString ct;
    QString ct0;
    std::shared_ptr<model> mac_Node;
    Variant mac_Event;
    QString setup_CT;
    float cycle_T = 0.0f;
    float setup_T = 0.0f;
    float break_T = 0.0f;
    float cur_setupT = 0.0f;
    float cur_setupStartT = 0.0f;
    float cur_breakT = 0.0f;
    float cur_brkStartT = 0.0f;
    int icon_ID = 0;
    Variant evt_addr;
    int mac_typeID = 0;
    QString newPrt_Name;
    int input_ID = 0;
    float input_T = 0.0f;
    float finished_T = 0.0f;
    float start_T = 0.0f;
    float last_T = 0.0f;
    float wait_T = 0.0f;
    float wait_laborT = 0.0f;
    float startT_forLabor = 0.0f;
    float endT_forLabor = 0.0f;
    float work_T = 0.0f;
    float block_T = 0.0f;
    QString input_NumStr;
    QString output_NumStr;
    int input_Type = 1;
    int input_Index = 0;
    int output_Type = 1;
    int output_Index = 0;
    int push_withLabor = 0;
    int wait_ID = 0;
    int status_ID = 0;
    int32_t Operation_Num = 0;
    QString actOnInputStr, actOnStartStr, actOnFinishStr, actOnOutputStr, pullStr, pushStr;
    QString pullStr0, pushStr0, actOnInputStr0, actOnStartStr0, actOnFinishStr0, actOnOutputStr0;
    QString pullStr_RTF, pushStr_RTF, actOnInputStr_RTF, actOnStartStr_RTF, actOnFinishStr_RTF,
        actOnOutputStr_RTF;
    int num_Labor = 0;
    int num_Setup = 0;
    int cur_prt = 0;
    int num_Break = 0;
    int num_Answered = 0;

    // Work, blocked, setup and breakdown time up to the clock, each with the running state's
    // share when the machine is in that state (the pie of the layout).
    void get_macPiechartSta(float& work, float& blocked, float& setup, float& breakdown) const;

    // ---- labour list (entries 1..20) ----
    void set_Labor(int idd, const QString& laborName, int quantity, const QString& workPlace);
    void get_Labor(int idd, QString& laborName, int& quantity, QString& workPlace) const;
    void get_LaborInfo(const QString& laborName, int& quantity, QString& workPlace) const;
    int get_LaborNum() const;
    void del_Labor(const QString& laborName);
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
    float get_setupT(int idd);
    float get_setupValue(int idd);
    float get_brkBTW(int idd);
    float get_brkCT(int idd);
    // The name of the first part of the input queue, which becomes cur_Part; empty when none.
    QString PartName();

    // ---- parts pushed in by a source or a buffer ----
    // Appends a pushed part (arrive_T already set) to the input queue, runs the on-input rule and
    // notes the first input of the operation.
    void take_Pushed(const std::shared_ptr<Part>& part);
    // Starts the operation whose inputs a push completed: the finish event at the clock plus the
    // cycle time drawn after the last input, Busy, the on-start rule, the waiting time. The
    // machine life cycle completes this start (labour list, part-change setup).
    void start_Direct();

private:
    struct Statements;
    Statements& statements();
    std::shared_ptr<Statements> statements_;  // made on first use
    // "元素：" + full name + label + line and the error; run_OK cleared.
    void report_Error(const QString& label, const vbs::ScriptError& err) const;
    float eval_Single(Model_base::StatementText& slot, const QString& variable, const QString& label);
    int eval_Integer(Model_base::StatementText& slot, const QString& variable, const QString& label);
    void run_Event(const QString& text, const QString& label);

    struct LaborEntry {
        QString name;
        int quantity = 0;
        QString workPlace;
    };

    std::array<LaborEntry, kMaxLabor + 1> labor_;
};

using MachinePtr = std::shared_ptr<machine>;

}  // namespace kova
