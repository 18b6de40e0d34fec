// The queue element of a model: parts wait under a dwell mode and leave by a pull or a timed exit.
#pragma once

#include "engine/model/NodeChain.h"
#include "engine/model/Part.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kova {

namespace Model_base {
struct PushTarget;
}
class model;

// Dwell modes of a buffer (bf_Type; the numbers are the stored ones): how long a part stays.
enum class BufferMode : int {
    Default = 1,
    Min = 2,
    Max = 3,
    Path = 4,
    Conveyor = 5,
};
// Roles of a buffer (used_ID).
namespace BufferRole {
inline constexpr int Ordinary = 0;
inline constexpr int TrackPath = 1;
inline constexpr int WorkPlace = 2;  // a machine's labour work place
inline constexpr int PathPath = 3;
inline constexpr int LaborCamp = 4;  // a Labor group's camp
inline constexpr int StationInput = 5;
inline constexpr int StationPackage = 6;
}  // namespace BufferRole

// Starts on a line: what a part's entry and exit read (up to the rule texts they test) is the
// record's first three lines, whatever the heap hands out.
class alignas(64) buffer {
public:
    buffer();

    // ---- public fields ----
    // First what a run reads at every part that enters or leaves: a few cache lines together,
    // where in the interface's order they were spread over the record. The rest in that order.
    PartPtr head;
    PartPtr tail;  // the last part queued; empty with the queue (the buffer's members keep it)
    int bf_ID = 0;
    BufferMode bf_Type{};
    int used_ID = 0;
    int dest_Type = 0;
    int dest_Index = 0;
    int32_t num_limit = 0;

private:
    // The parts queued behind head, kept by the members that link and unlink them: a push asks
    // for room at every entry, and counting walked every queued part, each out of the cache.
    int32_t queued_ = 0;

public:
    int32_t total_In = 0;
    int32_t total_Out = 0;
    int32_t max_Length = 0;
    float first_VehicleArriveT = 0.0f;
    int icon_ID = 0;

private:
    struct Statements;
    std::shared_ptr<Statements> statements_;  // made on first use; read with the fields about it

public:
    QString actOnInputStr0;
    QString actOnOutputStr0;
    QString pushStr0;
    int N = 1;
    QString thre_T = QStringLiteral("0");
    int sta_ID = 0;
    std::shared_ptr<model> Sta_info;
    std::shared_ptr<model> Peipan_info;
    std::shared_ptr<model> Peipan_INDEX;
    std::shared_ptr<model> prt_Qty;
    std::shared_ptr<model> prt_outQty;
    std::shared_ptr<model> num_Receive;
    std::shared_ptr<model> peipan_Record;
    int num_Mac = 0;
    std::shared_ptr<model> buf_Node;
    Variant buf_Event;
    int now_In = 0;
    float queing_Length = 0.0f;
    float totoal_Move = 0.0f;
    float last_MoveT = 0.0f;
    float cycle_startT = 0.0f;
    float cycle_finishT = 0.0f;
    float work_T = 0.0f;
    QString actOnInputStr;
    QString actOnOutputStr;
    QString pushStr;
    QString pushStr_RTF;
    QString actOnInputStr_RTF;
    QString actOnOutputStr_RTF;

    // ---- machine list of a labour work place ----
    void dim_machineID() { machineIds_.assign(1, 0); num_Mac = 0; }
    // Re-creates the list with entries 1..n, all 0 (num_Mac becomes n).
    void dim_machineID(int n);
    void set_MachineID(int idd, int macId) { set_machineID(idd, macId); }
    void set_machineID(int idd, int macId);
    int get_machineID(int idd) const;

    // ---- queue ----
    // Links part, and any parts behind it, after the last part.
    void add_Node(const PartPtr& part);
    void del_Node(const PartPtr& part);
    void destroy_Node(const PartPtr& part);
    // Unlinks the whole queue and hands it over; the queue is empty after.
    PartPtr take_Queue();
    PartPtr tail_Node() const;
    // The queued part of this type and serial (the first, where serials repeat), or none. A timed
    // exit is mostly the first part's (the line moves), the last's (a dwell of 0) or that of the
    // part behind the one whose exit came last (exits in the order of arrival while the line is
    // blocked): those are looked at first, and only another walks the queue, which in a line that
    // piles up was a walk of every part waiting at each arrival.
    PartPtr queued_Part(int partType, int32_t serial);
    // Inline: every entry asks whether the queue has room.
    int Nparts() const { return queued_; }
    int Nlabor() const;
    int Nparts_exit() const;

    // ---- dwell modes and exits ----
    // The first part a pull may take under the dwell mode (nullptr when none), unlinked; it
    // becomes cur_Part, its pending timed exit is withdrawn (Max, Path) and the output rule
    // event runs.
    PartPtr popup_Node();
    // The first labour unit, unlinked; no rule event, no statistics.
    PartPtr popup_labor();
    // Parts a pull may take now (Min: dwell reached; other modes: all).
    int Npop();
    // Npop() > 0; outside Min mode without a walk over the queue (a cache miss a part).
    bool has_Pop();
    // Parts at the end of a path (travel time elapsed) or a conveyor (arrive_END 1).
    int NParts_END();
    // Timed exit (classes 3 and 4) of the part of this type and serial: Done, Blocked, or Stop
    // when the push rule failed.
    HandlerResult exit_Action(int partType, int32_t serial);
    // Moves every part of reserved buffer 5 with this assembly id into this buffer.
    void release_Part(int32_t assID);
    // Sends every labour unit of this buffer to its next destination.
    void release_Labor();
    // Settings and rule texts (not the translations, role, statistics, icon or queue).
    void copy_Data(buffer& target) const;

    // ---- rules and statistics ----
    // The threshold expression's value, evaluated at every call; 0 after a reported error.
    float get_threT();
    // The threshold of a path or conveyor band, its length: one below 0, no finite number or of a
    // name that holds no value is refused with a message naming the track, conveyor or path
    // (told once an event, run_OK cleared) and reads 0.
    float get_Length();
    // Runs the push rule: 1 it ran (dest_Type / dest_Index set), 0 it failed (message shown).
    int F_condition();
    // Reads a push_to array into dest_Type / dest_Index; 1 valid, 0 refused (message shown).
    // Throws VbError when a destination cannot be decoded (F_condition reports it).
    int push_TO(const Variant& pushTo);
    // The input rule event for cur_Part, which its mover has just appended.
    void action_on_Input();
    // The same for a mover that hands its own hold on that part over (part is cur_Part), instead
    // of the event taking a hold of its own (a count up and one down at every entry).
    void action_on_Input(PartPtr part);
    // The output rule event for cur_Part.
    void action_on_Output();
    // Appends this buffer's rows to the general statistics table.
    void get_bufferSta();
    // For a coming event that reaches this buffer (engine/elements/EventWarming.h): asks for the
    // lines a part's entry and exit read.
    void warm_Record() const;

private:
    // push_TO with the destination already decoded (the rule's head is read once); a node's
    // destination in push_ToNode, so that shipping and waiting take no frame.
    int push_Decoded(const Model_base::PushTarget& t);
    int push_ToNode(const Model_base::PushTarget& t);
    // Inline up to the making: every statement of an event asks for them.
    Statements& statements()
    {
        if (statements_) [[likely]]
            return *statements_;
        return make_Statements();
    }
    Statements& make_Statements();
    void route_nextPath();
    // A kit leaving a station's package buffer goes to the buffer its package_Dest names; false
    // after the message when there is none.
    bool route_Package(const Part& kit);
    void schedule_dwellEvent(Part& part);
    QString own_FullName(const QString& reserved) const;
    // The element a user knows this buffer as: the group of a hidden band, else itself.
    QString shown_FullName() const;
    // A part that enters a path with a speed that is no speed: told (once an event), run_OK
    // cleared, true.
    static bool refuse_Speed(const Part& part);

    std::vector<int> machineIds_{0};
    // The part queued_Part found last while it stays queued (del_Node and take_Queue forget it).
    Part* found_ = nullptr;
};

using BufferPtr = std::shared_ptr<buffer>;

namespace Model_base {
// Parts of reserved buffer 4 (the assembly store) under the carrier's assembly id: a vehicle
// with such parts is loaded.
int count_AssParts(const Part& carrier);
}  // namespace Model_base

}  // namespace kova
