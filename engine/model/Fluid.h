// A fluid source element, or one segment of uniform contents inside a pipe, tank or processor.
#pragma once

#include "engine/model/RareTable.h"
#include "platform/automation/Variant.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kova {

namespace vbs {
struct ScriptError;
}
namespace Model_base {
class StatementText;
}

// Source kinds (prt_Type).
namespace FluidKind {
inline constexpr int Active = 1;
inline constexpr int Passive = 2;
inline constexpr int File = 3;  // kept and saved; the flow gives it no behaviour
}  // namespace FluidKind

class fluid;
using FluidPtr = std::shared_ptr<fluid>;

class fluid {
public:
    static constexpr int kListSize = 50;
    static constexpr int kMaxOutEntries = 16;

    fluid() = default;
    ~fluid();
    fluid(const fluid&) = delete;
    fluid& operator=(const fluid&) = delete;

    // ---- what the step reads of a segment, first in the record (one cache line) ----
    double Volume = 0.0;
    double head_Pos = 0.0;
    int num_Mixture = 1;
    FluidPtr NextNode;

private:
    std::array<int, kListSize + 1> mixFluidID_{};

public:
    // ---- the other public fields, in interface order ----
    int prt_Type = 0;
    int p_ID = 0;
    int N = 1;
    int cre_ID = 0;
    int32_t drawColor = 0;
    int num_point = 0;
    int pipe_drawID = 0;
    float fluid_V = 0.0f;
    Variant num_Vout;
    float Volume_in = 0.0f;
    float Volume_rejected = 0.0f;
    float Volume_inprocess = 0.0f;
    float first_Arrival = 0.0f;
    QString interval;
    QString name;
    QString BOM;
    Variant prt_Event;
    int32_t serial = 0;
    float arrive_T = 0.0f;
    double Max_num = 0.0;
    int bf_Type = 0;
    int dest_Index = 0;
    QString actOnCre;
    QString actOnExit;
    QString pushStr;
    QString pushStr0;
    QString actOnCre0;
    QString actOnExit0;
    QString pushStr_RTF;
    QString actOnCre_RTF;
    QString actOnExit_RTF;
    float speed = 0.0f;
    int32_t ass_ID = 0;
    float inout = 0.0f;
    float arrive_DockTime = 0.0f;
    float arrive_TIme = 0.0f;
    int biguan_ID = 0;
    float density = 0.0f;
    float finished_TIme = 0.0f;
    float inport_TIme = 0.0f;
    float jetty_ID = 0.0f;
    float load_ID = 0.0f;
    float offDock_finishTime = 0.0f;
    float offDock_TIme = 0.0f;
    float onDock_TIme = 0.0f;
    float outport_TIme = 0.0f;
    float quality = 0.0f;
    int ship_ID = 0;
    float ship_VOL = 0.0f;
    int tanker_Type = 0;
    float tanker_V = 0.0f;
    int TPA_id = 0;
    float tugger_Time = 0.0f;

    // Run-time cap of an Active source near its maximum; none after re_set.
    std::optional<float> cap_Rate;

    void re_set();
    // Output entry k (1..16).
    void set_fluidOut(int k, int dest_ID, double dest_Vout, double dest_Vreal);
    void get_fluidOut(int k, int& dest_ID, double& dest_Out, double& dest_Vreal) const;
    void set_pipePoint(int k, float x, float y);
    void get_pipePoint(int k, float& x, float& y) const;
    void set_mixVolume(int k, double volume);
    void get_mixVolume(int k, double& volume) const;
    void set_mixFluidID(int k, int fluid_ID);
    int get_mixFluidID(int k) const;
    // Takes a volume out of a segment, keeping a mixture's proportions.
    void del_Volume(double mid_V);
    void copy_Data(fluid& target) const;

    // A segment of empty space: one component, of fluid id 0.
    bool is_EmptySpace() const { return num_Mixture == 1 && mixFluidID_[1] == 0; }
    // A new segment of empty space.
    static FluidPtr new_EmptySpace(double volume, double headPos);

    // num_Vout as a number: the output entries of the current step.
    int out_Count() const;
    void set_outCount(int n) { num_Vout = Variant(static_cast<int16_t>(n)); }

    // ---- a source in the continuous step ----
    // The source's rate: cap_Rate when set, else the rate expression (0 after a reported error).
    float get_interval();
    // Status 1 and a class-2 event of this source at the clock.
    int Finish_action();
    // Appends the source's statistics row (nothing at clock 0).
    void get_fluidSta();
    // The output rule: 1 go on, 0 after a message.
    int F_condition();
    int flow_to(const Variant& intNums);
    int connect_with(const Variant& intNums);
    // Real rates of the entries, and again after a destination lowered one.
    void assign_fluidoutV();
    void reassign_fluidoutV();
    // The step's given volume and refused rate into the run totals.
    void sta_Fluid_VolumeIn();
    void cacu_RejectV();
    // A part-style destination choice (bf_Type, dest_Index); 0 after a message.
    int push_TO(const Variant& intNums);
    void action_on_Create() {}
    void action_on_Exit() {}

    // The name messages use: "MM_Mixture" for fluid 1, else name.
    QString display_Name() const;

private:
    struct Statements;
    Statements& statements();
    std::shared_ptr<Statements> statements_;  // made on first use (segments never need it)

    static bool inList(int k) { return k >= 0 && k <= kListSize; }
    // The components' volumes (the ids are first in the record); the output list of a source and
    // the drawing points are made on their first write (a segment never has outputs, most have no
    // points).
    std::array<double, kListSize + 1> mixVolume_{};
    struct Point {
        float x = 0.0f, y = 0.0f;
    };
    RareTable<double, kListSize> fluidOut_;
    RareTable<Point, kListSize> points_;
};

}  // namespace kova
