// What parts, queues and machines ask of the continuous flow, the material handling elements and
// planning: the continuous flow step of reserved source 2, the conveyor entry test and step, the
// labour call answers and releases, the station receipt, the route links and route search, and
// the shift status. Each installs its own function when it starts; an unset hook does what a model
// without such elements needs.
#pragma once

#include <cstdint>
#include <functional>

namespace kova {

class model;
class Part;
class buffer;
class machine;

namespace Model_base {

struct ElementHooks {
    // One step of the continuous-flow model: 1 go on, 0 after a reported error. Unset: 1.
    std::function<int()> continuousStep;
    // The animation refresh interval of the run settings (reserved source 1). Unset: anim_Interval.
    std::function<float()> animInterval;
    // The current continuous step length (the interval of reserved source 2). Unset: 1.0.
    std::function<double()> stepLength;
    // 1 when the conveyor's path buffer may take a part now. Unset: 1 when it has room.
    std::function<int(int pathBuffer, int baseMachine)> checkConveyorEntry;
    // One move step and the sensor scan of the conveyor whose monitor part was just created.
    std::function<void(const model& conveyor)> conveyorStep;
    // Frees or re-assigns a labour unit at a buffer and gives it its next destination and route.
    std::function<void(const model& bufferNode, Part& unit)> releaseLaborCall;
    // Answers one labour call of a Labor group from one camp buffer: takes the group's free units
    // there for the destination (a work place's list position) and the caller (element id and
    // kind, 2 a machine), counting n_laborCall before the first; answers how many are still
    // missing. Unset: wanted (a model without Labor groups has no units).
    std::function<int(model& group, model& camp, int wanted, int destination, int callerID, int callerKind)>
        answerLaborCall;
    // Searches the route over the path network from one node to another for a labour unit,
    // writes its links in travel order into the unit's route row (Part.path_IDD) and answers
    // their number (0: none needed, none found, or refused with a message naming the unit's
    // crew). Unset: 0.
    std::function<int(const model& from, const model& to, const Part& unit)> findRoute;
    // 1 while the shift in a slot is on duty. Unset: 1 (no shift calendars: always on duty).
    std::function<int(int shiftSlot)> shiftStatus;
    // Books a kit delivered to a station's input buffer into the station's record, kitting and
    // material tables (after the station check). Unset: nothing is booked.
    std::function<void(buffer& stationInput, Part& kit)> stationReceipt;
    // A start attempt of a station's work machine: the part source of the order it works next
    // (pulled as by its pull rule), 0 to wait (the attempt is retried), -1 to drop the attempt (the
    // machine is not free), -2 to stop the run after a message. Unset: 0.
    std::function<int(machine& work)> stationStart;
    // A station's work machine has finished its order (before its on-finish rule). Unset: nothing.
    std::function<void(machine& work)> stationFinish;
    // The route link (path_Links row) of step `step` of route `route`, and the Path group node
    // position of a link: what a travelling unit needs to find its next path buffer. Unset: 0.
    std::function<int(int step, int route)> routeLink;
    std::function<int(int link)> linkPathNode;
};

ElementHooks& element_Hooks();
// The serial of the last labour call that took a unit (the call answers count it). A model reset
// keeps it; reset_ElementHooks starts it again.
extern int32_t n_laborCall;
// The animation refresh interval of the settings dialog ("路径动画刷新间隔", 1 at start).
extern float anim_Interval;
// The animation refresh interval: the installed hook's, anim_Interval when none is installed.
float animation_Interval();
// Back to the unset hooks (reset_All).
void reset_ElementHooks();

}  // namespace Model_base
}  // namespace kova
