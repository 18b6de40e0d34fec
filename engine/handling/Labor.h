// Labor groups: a crew of identical units that wait in camps, answer the labour calls of
// machines, walk the path network to the work place and go back home or on to the next call.
// The group is a composite module node whose children hold its calls and camps (LaborTables.h),
// its shift and its hidden labour source, answer machine and sort machine.
#pragma once

#include "engine/model/Model.h"

#include <QString>
#include <QStringList>

namespace kova {

class Part;

namespace Model_base {

// Takes the group's free units standing in one camp for one call, at most needed of them, while
// the group is on duty: each is assigned to the caller, registered at the destination (a list
// position) as a camp of the group and routed there. Answers how many are still missing. A need
// of 0 or less answers nothing.
int answer_LaborCall(model& crew, model& camp, int needed, int destination, int callerID, int callerKind);
// A unit arrived with parts at a buffer: it takes the first open call of its group, or, with none,
// is freed and sent back to the home camp; its route starts at that buffer.
void release_LaborCall(const model& bufferNode, Part& unit);
// Adds a place to the group's camps unless it is there; false (message, run stopped) when the 100
// camps are taken.
bool register_Camp(model& crew, const QString& placeFullName);

// What a Labor group is built with (the palette's defaults) and the action on create of its units.
struct LaborSettings {
    QString units = QStringLiteral("1");
    QString camp;
    QString speed = QStringLiteral("10");
    QString shift = QStringLiteral("Always_Available");
    QString onCreate, onCreate_RTF;
};
// Builds the group's variables and hidden elements (all or nothing); with hideChildren their tree
// entries go. False after the message: a number of units that rounds below 1 (it would read as
// "no limit"), or a build that could not complete.
bool create_LaborGroup(model& crew, const LaborSettings& s, bool hideChildren = true);

// The fields of the crew's definition dialog: Text1 the group's full name, Text2 the number of
// units, Text3 the home camp, Text4 the walking speed, Combo1 the shift and its list.
struct LaborForm {
    QString Text1, Text2 = QStringLiteral("1"), Text3, Text4 = QStringLiteral("1"), Combo1;
    QStringList shifts;
    QString actOnCre, actOnCre_RTF;
};
// The dialog's fields for a crew: "Always_Available" and every shift node's full name in the list;
// a built crew's settings.
LaborForm labor_Load(const model& crew);
// The dialog's confirm: checks the camp (and the number of units), then builds a new crew or
// writes a built one. False, with nothing stored, after the message of the failed check.
bool labor_Confirm(model& crew, const LaborForm& f);

// The labour statistics of a group: one line of sta_Table per unit (1 the group, 2 the place, 3
// its serial, 4 jobs, 5 working time, 6 used working time), from its camps in camp-list order and
// then from the path buffer of every Path group; a unit working at the machine that called it
// counts its job so far. Nothing is written past the table's 1000 rows (message, run stopped).
void get_campSta(const model& crew);

// Run preparation of a Labor group (its list position): the element ids of its source and answer
// machine, the source's name, the answer machine's group, one camp, no calls, the shift's slot.
void init_Labor(model& crew, int32_t position);

// Installs the group's element hooks and run preparation (reset_All).
void reset_Labor();

}  // namespace Model_base
}  // namespace kova
