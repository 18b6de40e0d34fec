// A Labor group built in code for the labour tests (its call and camp variables, its answer and
// sort machines, its units in camps) and a stand-in for the group's answer of one call from one
// camp, as the material handling elements give it: free units of the group at the camp are taken
// for the caller, the call counted, the destination registered as a camp. No path network: a unit
// goes straight to its work place.
#pragma once

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"

#include <gtest/gtest.h>

namespace kova::test {

// The data table of a Labor group's variable child.
inline Mdata& group_Table(const model& group, const char* child)
{
    ModelPtr c;
    Model_base::find_ChildByName(group, QString::fromLatin1(child), c);
    return *c->data;
}
inline int group_Camps(const model& group)
{
    return vb::roundToInt16(group_Table(group, "num_Camp").data);
}
inline QString group_Camp(const model& group, int entry)
{
    return vb::toString(group_Table(group, "camp_INFO(100)").get_Data(7, 2, entry, 0, 0));
}
inline void add_GroupCamp(const model& group, const QString& campName)
{
    Mdata& n = group_Table(group, "num_Camp");
    n.data += 1.0f;
    group_Table(group, "camp_INFO(100)").set_Data(7, 2, vb::roundToInt16(n.data), 0, 0, campName);
}

struct LaborGroup {
    ModelPtr node;
    machine* answer = nullptr;
    machine* sort = nullptr;
    Part* units = nullptr;  // the part source of its units

    Mdata& table(const char* child) const { return group_Table(*node, child); }
    int calls() const { return vb::roundToInt16(table("num_Call").data); }
    int camps() const { return group_Camps(*node); }
    QString call(int column, int row) const
    {
        return vb::toString(table("calling_INFO(5,500)").get_Data(7, 3, column, row, 0));
    }
    QString camp(int entry) const { return group_Camp(*node, entry); }
    void addCamp(const model& campNode) const { add_GroupCamp(*node, campNode.fullName()); }
    // A free unit standing in a buffer.
    PartPtr unitIn(buffer& b) const
    {
        PartPtr u = units->make_Part();
        u->used_ID = PartRole::LaborUnit;
        u->name = node->fullName();
        b.add_Node(u);
        return u;
    }
};

// The group under parent, with typed rules for its machines (translated by a run preparation, or
// given translated by the caller).
inline LaborGroup make_LaborGroup(model& parent, const QString& name)
{
    using namespace Model_base;
    LaborGroup g;
    EXPECT_TRUE(create_Node(parent, name, CreateKind::Labor, 0, {}, g.node));
    model& n = *g.node;
    n.ele_ID = 1;  // built, as the builder marks it
    ModelPtr child;
    for (const char* var : {"num_Call", "num_Camp", "shift_ID"})
        EXPECT_TRUE(create_Node(n, QString::fromLatin1(var), CreateKind::Variable, 1, QStringLiteral("0"), child));
    for (const char* var : {"calling_INFO(5,500)", "camp_INFO(100)"})
        EXPECT_TRUE(create_Node(n, QString::fromLatin1(var), CreateKind::Variable, 2, {}, child));
    EXPECT_TRUE(create_Node(n, QStringLiteral("GPBlabor_Prt"), CreateKind::Part, 0, {}, child));
    EXPECT_TRUE(create_PartEle(*child, n.fullName(), 2, QStringLiteral("1"), 0.0f, 0, {}, {}, {}));
    g.units = all_Part[child->ele_ID].get();
    g.units->used_ID = PartRole::LaborUnit;
    ModelPtr sortNode;
    EXPECT_TRUE(create_Node(n, QStringLiteral("GPBsort_Mac"), CreateKind::Machine, 0, {}, sortNode));
    EXPECT_TRUE(create_MachineEle(*sortNode, 1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), {}, {}, {},
                                  {}, {}, {}));
    EXPECT_TRUE(create_Node(n, QStringLiteral("GPBanswer_Mac"), CreateKind::Machine, 0, {}, child));
    EXPECT_TRUE(create_MachineEle(*child, 1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), {}, {}, {}, {},
                                  QStringLiteral("' the group's calls, answered"),
                                  QStringLiteral("push_to = array(") + sortNode->fullName() + QStringLiteral(")")));
    g.answer = all_Machine[child->ele_ID].get();
    g.answer->used_ID = 3;
    g.sort = all_Machine[sortNode->ele_ID].get();
    g.sort->used_ID = 4;
    return g;
}

// The answer of one call from one camp.
inline int answer_Call(model& group, model& camp, int wanted, int destination, int callerID, int callerKind)
{
    using namespace Model_base;
    buffer* b = buffer_At(camp.ele_ID);
    int taken = 0;
    for (Part* p = b ? b->head->NextNode.get() : nullptr; p && taken < wanted; p = p->NextNode.get()) {
        if (p->name != group.fullName() || p->occupied_ID != 0)
            continue;
        if (taken == 0)
            ++n_laborCall;
        p->occupied_ID = 1;
        p->destination_ID = destination;
        ++p->num_Jobs;
        p->on_dutyT = simu_Clock;
        p->calling_IDD = callerID;
        p->calling_typeID = callerKind;
        p->calling_Serial = n_laborCall;
        p->num_Path = 0;
        ++taken;
    }
    const ModelPtr& place = all_Node[destination];
    if (taken > 0 && place) {
        bool listed = false;
        for (int j = 1; j <= group_Camps(group); ++j)
            listed = listed || group_Camp(group, j) == place->fullName();
        if (!listed)
            add_GroupCamp(group, place->fullName());
    }
    return wanted - taken;
}

inline void install_LaborAnswers()
{
    Model_base::element_Hooks().answerLaborCall = answer_Call;
}

}  // namespace kova::test
