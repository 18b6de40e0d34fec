// A Labor group as a composite: its run preparation and the installation of its hooks.
#include "engine/handling/Labor.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/handling/HandlingChildren.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Part.h"
#include "engine/run/RunPrepare.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

namespace {

const QString kAlways = QStringLiteral("Always_Available");

void setInteger(Mdata& v, int value)
{
    v.data = static_cast<float>(value);
    v.data_S = QString::number(value);
}

// The children the preparation works on, each with its value or element.
struct Children {
    Mdata* sourceID = nullptr;
    Mdata* answerID = nullptr;
    Mdata* camps = nullptr;
    Mdata* calls = nullptr;
    model* shiftID = nullptr;
    Mdata* shiftName = nullptr;
    Part* units = nullptr;
    int sourceSlot = 0;
    machine* answer = nullptr;
    int answerSlot = 0;
};

// The child of that name with its value (a variable) or element (else); nullptr after the
// message naming the group.
ModelPtr childWith(const model& crew, const char* name)
{
    const QString text = QString::fromLatin1(name);
    ModelPtr child = prepare_Child(crew, text);
    if (!child)
        return nullptr;
    const bool whole = is_VariableKind(child->type_ID)                ? child->data != nullptr
                       : child->type_ID == NodeKind::Part    ? part_At(child->ele_ID) != nullptr
                       : child->type_ID == NodeKind::Machine ? machine_At(child->ele_ID) != nullptr
                                                             : false;
    if (whole)
        return child;
    report_MissingChild(crew, text);
    return nullptr;
}

// Every child of the group, in child order; false at the first that is missing.
bool findChildren(const model& crew, Children& c)
{
    ModelPtr n;
    const auto value = [&](const char* name, Mdata*& out) {
        n = childWith(crew, name);
        out = n ? n->data.get() : nullptr;
        return out != nullptr;
    };
    Mdata* table = nullptr;
    if (!value("labor_prtID", c.sourceID) || !value("answer_macID", c.answerID) || !value("num_Camp", c.camps)
        || !value("camp_INFO(100)", table) || !value("num_Call", c.calls) || !value("calling_INFO(5,500)", table)
        || !value("shift_ID", table))
        return false;
    c.shiftID = n.get();
    if (!value("shift_Name", c.shiftName) || !(n = childWith(crew, "GPBlabor_Prt")))
        return false;
    c.units = part_At(n->ele_ID);
    c.sourceSlot = n->ele_ID;
    if (!childWith(crew, "GPBsort_Mac") || !(n = childWith(crew, "GPBanswer_Mac")))
        return false;
    c.answer = machine_At(n->ele_ID);
    c.answerSlot = n->ele_ID;
    return true;
}

// The slot of the first shift node of that full name; 0 when none.
int shiftSlot(const QString& fullName)
{
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const model& node = *all_Node[pos];
        if (node.type_ID == NodeKind::Shift && node.fullName() == fullName)
            return node.ele_ID;
    }
    return 0;
}

// shift_ID from shift_Name: 0 always on duty, else the shift's slot. A name that names no shift
// stops the run: shift_ID would keep a slot that is no longer that shift.
void prepareShift(const model& crew, model& shiftID, const Mdata& shiftName)
{
    int slot = 0;
    if (shiftName.data_S != kAlways) {
        slot = shiftSlot(shiftName.data_S);
        if (slot == 0) {
            desktop().msgBox(QStringLiteral("Labor：") + crew.fullName() + QStringLiteral(" 的班次名称：")
                             + shiftName.data_S + QStringLiteral(" 有误，没有找到相应的班次节点，请核查！"));
            run_OK = 0;
            return;
        }
    }
    shiftID.initial_Value = static_cast<float>(slot);
    shiftID.initial_ValueS = QString::number(slot);
    setInteger(*shiftID.data, slot);
}

}  // namespace

void init_Labor(model& crew, int32_t position)
{
    Children c;
    if (!findChildren(crew, c))
        return;
    c.sourceID->data = static_cast<float>(c.sourceSlot);
    c.units->name = crew.fullName();
    c.answerID->data = static_cast<float>(c.answerSlot);
    c.answer->model_ID = position;
    // Camps found during an earlier run stay in the table but no longer count.
    setInteger(*c.camps, 1);
    setInteger(*c.calls, 0);
    prepareShift(crew, *c.shiftID, *c.shiftName);
}

void reset_Labor()
{
    ElementHooks& h = element_Hooks();
    h.answerLaborCall = answer_LaborCall;
    h.releaseLaborCall = release_LaborCall;
    prepare_Calls().init_Labor = init_Labor;
}

}  // namespace kova::Model_base
