// The continuous-flow equipment element: a pipe, a tank or a processor (told apart by mac_typeID).
#pragma once

#include "engine/model/SetupBreakTables.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace kova {

namespace PipeType {
inline constexpr int Pipe = 1;
inline constexpr int Tank = 2;
inline constexpr int Processor = 3;
}  // namespace PipeType

class pipe : public SetupBreakTables {
public:
    static constexpr int kListSize = 50;
    static constexpr int kOutRows = 20;
    static constexpr int kOutCols = 30;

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
    QString actOnInputStr, actOnStartStr, actOnFinishStr, actOnOutputStr, pullStr, pushStr;
    QString pullStr0, pushStr0, actOnInputStr0, actOnStartStr0, actOnFinishStr0, actOnOutputStr0;
    QString pullStr_RTF, pushStr_RTF, actOnInputStr_RTF, actOnStartStr_RTF, actOnFinishStr_RTF,
        actOnOutputStr_RTF;
    int num_Setup = 0;
    int cur_prt = 0;
    int num_Break = 0;
    int num_Rising = 0;
    int num_Falling = 0;

    // Clears the rate fields and tables at the start of every step.
    void init_pipeVinout();

    // ---- level-alarm and inflow lists (entries 1..50; others ignored / read empty) ----
    void set_risingLevelStr(int idd, const QString& v) { if (in(idd)) alarm_[idd].risingLevel = v; }
    QString get_risingLevelStr(int idd) const { return alarm_[ix(idd)].risingLevel; }
    void set_fallingLevelStr(int idd, const QString& v) { if (in(idd)) alarm_[idd].fallingLevel = v; }
    QString get_fallingLevelStr(int idd) const { return alarm_[ix(idd)].fallingLevel; }
    void set_risingActionStr(int idd, const QString& v) { if (in(idd)) alarm_[idd].risingAction = v; }
    QString get_risingActionStr(int idd) const { return alarm_[ix(idd)].risingAction; }
    void set_fallingActionStr(int idd, const QString& v) { if (in(idd)) alarm_[idd].fallingAction = v; }
    QString get_fallingActionStr(int idd) const { return alarm_[ix(idd)].fallingAction; }
    void set_risingActionStr0(int idd, const QString& v) { if (in(idd)) alarm_[idd].risingAction0 = v; }
    QString get_risingActionStr0(int idd) const { return alarm_[ix(idd)].risingAction0; }
    void set_fallingActionStr0(int idd, const QString& v) { if (in(idd)) alarm_[idd].fallingAction0 = v; }
    QString get_fallingActionStr0(int idd) const { return alarm_[ix(idd)].fallingAction0; }
    void set_risingActionStr_RTF(int idd, const QString& v) { if (in(idd)) alarm_[idd].risingActionRtf = v; }
    QString get_risingActionStr_RTF(int idd) const { return alarm_[ix(idd)].risingActionRtf; }
    void set_fallingActionStr_RTF(int idd, const QString& v) { if (in(idd)) alarm_[idd].fallingActionRtf = v; }
    QString get_fallingActionStr_RTF(int idd) const { return alarm_[ix(idd)].fallingActionRtf; }
    void set_curMixID(int idd, int v) { if (in(idd)) curMixID_[idd] = v; }
    int get_curMixID(int idd) const { return in(idd) ? curMixID_[idd] : 0; }
    void set_curMixVol(int idd, double v) { if (in(idd)) curMixVol_[idd] = v; }
    double get_curMixVol(int idd) const { return in(idd) ? curMixVol_[idd] : 0.0; }

    // ---- in- and out-tables (filled by the step; read here for the reset) ----
    int pipeIn_cell(int k) const { return in(k) ? pipeIn_[k] : 0; }
    double pipeOut_cell(int row, int col) const;

private:
    struct Alarm {
        QString risingLevel, risingAction, risingAction0, risingActionRtf;
        QString fallingLevel, fallingAction, fallingAction0, fallingActionRtf;
    };
    static bool in(int k) { return k >= 1 && k <= kListSize; }
    static int ix(int k) { return in(k) ? k : 0; }

    std::array<Alarm, kListSize + 1> alarm_;
    std::array<int, kListSize + 1> pipeIn_{};
    std::array<std::array<double, kOutCols + 1>, kOutRows + 1> pipeOut_{};
    std::array<int, kListSize + 1> curMixID_{};
    std::array<double, kListSize + 1> curMixVol_{};
};

using PipePtr = std::shared_ptr<pipe>;

}  // namespace kova
