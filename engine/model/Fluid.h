// A fluid source element, or one segment of uniform contents inside a pipe, tank or processor.
#pragma once

#include "platform/automation/Variant.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kova {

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

    // ---- public fields, in interface order ----
    int prt_Type = 0;
    int p_ID = 0;
    int N = 1;
    int cre_ID = 0;
    double Volume = 0.0;
    double head_Pos = 0.0;
    int32_t drawColor = 0;
    int num_point = 0;
    int pipe_drawID = 0;
    float fluid_V = 0.0f;
    Variant num_Vout;
    int num_Mixture = 1;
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
    FluidPtr NextNode;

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

private:
    static bool inList(int k) { return k >= 0 && k <= kListSize; }
    std::array<float, kListSize + 1> pointX_{};
    std::array<float, kListSize + 1> pointY_{};
    std::array<double, kListSize + 1> fluidOut_{};
    std::array<int, kListSize + 1> mixFluidID_{};
    std::array<double, kListSize + 1> mixVolume_{};
};

}  // namespace kova
