// The record of a part source, a moving part, a queue head and the special parts (vehicle,
// conveyor monitor, chart samplers, labour unit), told apart by used_ID.
#pragma once

#include "platform/automation/Variant.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kova {

namespace Model_base {
struct PushTarget;
}
namespace vbs {
struct ScriptError;
}
class model;
class Part;
using PartPtr = std::shared_ptr<Part>;
enum class HandlerResult : int;  // engine/model/EventCalendar.h

// Roles of a part (used_ID).
namespace PartRole {
inline constexpr int Ordinary = 0;
inline constexpr int Vehicle = 1;
inline constexpr int ConveyorMonitor = 2;
inline constexpr int PieSampler = 3;
inline constexpr int SeriesSampler = 4;
inline constexpr int LaborUnit = 5;
}  // namespace PartRole

class Part {
public:
    static constexpr int kMaxAttr = 50;
    static constexpr int kTextAttr = 21;

    Part();
    // A new part of source, as new_Part hands it out: source's settings as copy_Data copies them,
    // its type, serial and arrival; every other field its default. The settings are initialised
    // once here, where a default part given copy_Data wrote them twice and assigned each text.
    Part(const Part& source, int32_t serial, float arriveT);
    ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // ---- public fields ----
    // First what a part's every move reads, its queue link among them (which stood 770 bytes
    // into the record): one line of memory.
    PartPtr NextNode;
    int prt_Type = 0;  // 1 Active, 2 Passive, 3 File
    int used_ID = 0;
    int cre_ID = 0;
    int32_t serial = 0;
    float arrive_T = 0.0f;
    int exit_ID = 0;
    int num_Attr = 0;
    int arrive_END = 0;
    double head_Pos = 0.0;
    float Length = 1.0f;
    int start_DelayID = 0;
    // Then what a new part takes from its source (copy_Data) and what a part freed lets go of,
    // together: in a model of many sources an arrival reads its source's settings, and a part
    // freed its texts and counted pointers, from lines out of the cache, where they were spread
    // over the whole record (docs/benchmarks.md). The settings' texts first, in interface order.
    QString interval;
    QString name;
    QString BOM;
    QString element_Name;
    QString actOnCre;
    QString actOnExit;
    QString pushStr;
    QString actOnCre0;
    QString actOnExit0;
    QString pushStr0;
    QString actOnCre_RTF;
    QString actOnExit_RTF;
    QString pushStr_RTF;
    float first_Arrival = 0.0f;
    int32_t Max_num = 0;
    int bf_Type = 0;
    int dest_Index = 0;
    float width = 1.0f;
    float height = 1.0f;
    float Weight = 1.0f;
    float Volume = 1.0f;
    float density = 1.0f;
    float quality = 1.0f;
    float speed = 1.0f;
    float capacity = 1.0f;
    // What an arrival reads of its source besides, and the picture a part shipped gives back.
    int p_ID = 0;
    int N = 1;
    int cur_Batch = 0;
    int icon_ID = 0;
    int32_t image_ID = 0;  // image slots go to 50000, so wider than 16 bits
    std::shared_ptr<model> prt_Node;
    QString image_iconStr;
    QString NameStr;
    QString package_Dest;
    Variant evt_addr;

private:
    // The attribute table: entries 1..num_Attr at positions 0..num_Attr-1, at most kMaxAttr.
    struct AttrEntry {
        QString attr_Name;
        float attr_Value = 0.0f;
        QString attr_Text;
        int attr_Kind = 0;
    };
    // Empty until the first write: the part reads the shared table of built-in attributes.
    QList<AttrEntry> attrs_;
    // The statements a source builds from its rule and expression texts, made on first use (parts
    // that are no source never need them). Defined with the element statements they hold; shared
    // ownership lets a part be destroyed where that type is unknown.
    struct Statements;
    std::shared_ptr<Statements> statements_;

public:
    // The rest in interface order.
    int model_ID = 0;
    float X = 0.0f;
    float Y = 0.0f;
    int source_drawID = 0;
    int source_TYPE = 0;
    int32_t oberserve_Num = 0;
    int32_t ass_ID = 0;
    int source_ID = 0;
    int peipan_ID = 0;
    int peipan_destID = 0;
    int package_Type = 0;
    float unload_Speed = 1.0f;
    float loaded_Speed = 1.0f;
    float start_Delay = 0.0f;
    float stop_Delay = 0.0f;
    int destination_ID = 0;
    int calling_IDD = 0;
    int calling_typeID = 0;
    int32_t calling_Serial = 0;
    int32_t num_Jobs = 0;
    int occupied_ID = 0;
    int path_IDD = 0;
    int num_Path = 0;
    int cur_Path = 0;
    float on_dutyT = 0.0f;
    float work_T = 0.0f;
    float used_workT = 0.0f;
    int with_Prt = 0;
    float load_T = 0.0f;
    float unload_T = 0.0f;
    float vehicle_arrivedT = 0.0f;
    float on_trackT = 0.0f;
    // Receiving-terminal ship data: carried, never given a value by the system.
    float inout = 0.0f;
    float arrive_DockTime = 0.0f;
    float arrive_TIme = 0.0f;
    int biguan_ID = 0;
    float finished_TIme = 0.0f;
    float inport_TIme = 0.0f;
    float jetty_ID = 0.0f;
    float load_ID = 0.0f;
    float offDock_finishTime = 0.0f;
    float offDock_TIme = 0.0f;
    float onDock_TIme = 0.0f;
    float outport_TIme = 0.0f;
    int ship_ID = 0;
    float ship_VOL = 0.0f;
    int tanker_Type = 0;
    float tanker_V = 0.0f;
    int TPA_id = 0;
    float tugger_Time = 0.0f;

    // ---- attribute table ----
    // Sets one attribute (built-in field names also write the field). A name that is neither a
    // built-in nor a node's full name, or a 51st name, is refused with a message and clears run_OK.
    void set_Attr(const QString& attName, const Variant& value);
    Variant get_Attr(const QString& attName) const;
    void get_AttrInfo(int index, QString& attName, float& attValue) const;
    int get_AttrKind(int index) const;

    // Copies this source's settings into target (not its ids, counters or attribute table).
    void copy_Data(Part& target) const;

    // ---- a part source at run time ----
    // Arrival (class 2, sub-kind 1): makes a batch and places it by the push rule; Done, or Stop
    // when the push rule failed. Blocked only for a vehicle whose destination has no room: the
    // arrival is retried, the batch goes on from the part it stopped at (cur_Batch).
    HandlerResult Start_Action();
    // End of the inter-arrival interval (class 2, sub-kind 3): the next arrival now; always Done.
    HandlerResult Finish_action();
    // Time to the next arrival.
    float get_interval();
    // Whether the next arrival may come after interval: negative, not a number or infinite, or
    // the kMaxSameInstantArrivals-th interval in a row that leaves the clock where it is (0, or
    // one too small for the single-precision clock to move by: 1E-30 at 0.5, 0.0004 at 8192), is
    // refused with a message naming the source and run_OK cleared.
    static constexpr int kMaxSameInstantArrivals = 32767;
    bool interval_Runs(float interval);
    // The observed value of a time-series sampler.
    float get_Observe();
    // A chart sampler's element_Name is its watched element or observed expression, not a batch
    // expression: it makes one part per arrival.
    bool is_ChartSampler() const { return used_ID == PartRole::PieSampler || used_ID == PartRole::SeriesSampler; }
    // Appends this source's row to the machine statistics table (nothing at clock 0).
    void get_prtSta();

    // ---- rules ----
    // Runs the push rule and sets bf_Type / dest_Index; 1 the arrival may go on, 0 failed
    // (message shown).
    int F_condition();
    // Reads a push_to array into bf_Type / dest_Index; 1 valid, 0 refused (message shown).
    // Throws VbError when a destination cannot be decoded (F_condition reports it).
    int push_TO(const Variant& pushTo);
    void action_on_Create();
    void action_on_Exit();

    // A new part of this source: defaults, copy_Data, type, next serial, clock; it becomes
    // cur_Part and its on-create action runs. Not placed anywhere.
    PartPtr make_Part();
    // A part of this source as make_Part makes it, before it becomes cur_Part.
    PartPtr new_Part(int32_t serial, float arriveT) const;

private:
    // One part of a batch shipped as it is made: made, its on-exit action run; or, when nothing
    // but cur_Part can see it, held by cur_Part until something reads it.
    void ship_Part();
    // No rule on create or exit, no role (the reserved animation and flow sources step on
    // create) and no layout to draw it: a part shipped at once is seen through cur_Part alone.
    bool ships_Unseen() const;
    // push_TO with the destination already decoded (the rule's head is read once); a node's
    // destination in push_ToNode, so that shipping, what most rules answer, takes no frame.
    int push_Decoded(const Model_base::PushTarget& t);
    int push_ToNode(const Model_base::PushTarget& t);
    // interval_Runs for an interval that does not move the clock, is below 0 or no finite number
    // (out of line: an interval that moves it is answered without the messages' frame).
    bool interval_Stalls(float interval);
    // Whether a part that finds its destination full waits (a vehicle) rather than being refused.
    bool waits_ForRoom() const;
    // A vehicle source whose capacity is not above 0 or whose delays are below 0: told (once an
    // event), run_OK cleared, true.
    bool vehicle_Refused() const;
    // F_condition and get_interval with the error record they tell a failure from (the one kept
    // with the source's statements, which the arrival's three statements share).
    int F_condition(vbs::ScriptError& err);
    float get_interval(vbs::ScriptError& err);
    // The source's name in messages: its node's full name, or the reserved-source text.
    QString source_FullName() const;
    void store_Attr(const QString& attName, int kind, const Variant& value);
    // A vehicle's settings are attributes as well: each goes to the field and the table.
    void carry_VehicleSettings(const Part& source);

    // The source's statements (statements_), inline up to the making: every statement of an event
    // asks for them.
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
    // For a source's coming event, after its first line is warmed: asks for the rest of its
    // record that a new part copies and an arrival reads.
    void warm_Settings() const;
    // For a source's coming event, after warm_Settings: asks for the shared storage of the
    // settings' texts, whose counts a new part raises.
    void warm_SettingTexts() const;
    // For a part about to be freed: first its record through what its release reads, then (at
    // the next call, 1) the storage of its texts, whose counts the release lowers.
    void warm_Release(int step) const;

private:
    static const QList<AttrEntry>& builtIn_Attrs();
    const QList<AttrEntry>& attrs_Read() const { return attrs_.isEmpty() ? builtIn_Attrs() : attrs_; }
    QList<AttrEntry>& attrs_ForWrite();
};

namespace Model_base {
inline constexpr int kMaxPartTypes = 1000;
// Per part type (slots 1..1000): parts created (the last serial), shipped, refused.
extern std::vector<int32_t> prt_Serial;
extern std::vector<int32_t> prt_Shipped;
extern std::vector<int32_t> prt_Refused;
// Per source: arrivals in a row at one instant, each after an interval that left the clock as it was.
extern std::vector<int32_t> prt_SameInstant;
// The part most recently created, added to a queue or taken from one, read as a PartPtr. A part
// its source shipped unseen (ship_Part) is held as its source and arrival, and made as it was at
// its arrival when something reads it: the reserved tick source ships one every time unit, and
// nothing reads most of them before the next part replaces them. The run loop makes a held one
// at its end, since the model may be edited between runs.
class CurrentPart {
public:
    CurrentPart& operator=(const PartPtr& part)
    {
        held_.source = nullptr;
        part_ = part;
        return *this;
    }
    CurrentPart& operator=(PartPtr&& part)
    {
        held_.source = nullptr;
        part_ = std::move(part);
        return *this;
    }
    void reset()
    {
        held_.source = nullptr;
        part_.reset();
    }
    // Holds the part source has just shipped: its serial, the clock and the destination it was
    // pushed to (the source's next push rule rewrites its own).
    void hold_Shipped(const Part& source, int32_t serial, float arriveT)
    {
        part_.reset();
        held_ = Held{&source, serial, arriveT, source.bf_Type, source.dest_Index};
    }
    // Makes a held part.
    void settle() const
    {
        if (held_.source)
            make_Held();
    }

    operator const PartPtr&() const { return settled(); }
    Part* get() const { return settled().get(); }
    Part* operator->() const { return get(); }
    Part& operator*() const { return *get(); }
    explicit operator bool() const { return held_.source || part_; }
    // A held part is none of the parts made so far.
    friend bool operator==(const CurrentPart& c, const PartPtr& part) { return !c.held_.source && c.part_ == part; }

private:
    struct Held {
        const Part* source = nullptr;
        int32_t serial = 0;
        float arrive_T = 0.0f;
        int bf_Type = 0;
        int dest_Index = 0;
    };
    const PartPtr& settled() const
    {
        settle();
        return part_;
    }
    void make_Held() const;
    mutable Held held_;
    mutable PartPtr part_;
};
extern CurrentPart cur_Part;
// Makes part cur_Part; when it is already, the counted pointer is left alone (two atomic counts
// for nothing on every queue entry).
inline void set_CurPart(const PartPtr& part)
{
    if (cur_Part != part)
        cur_Part = part;
}
extern int labor_UnitCount;
}  // namespace Model_base

}  // namespace kova
