// The finish work of a machine by its kind: production passes its parts on as they came, an
// assembly parks its inputs under one assembly id or makes a new part of them, a de-assembly
// brings the parked parts back, a creation turns one input into new parts. Then the on-finish rule.
#include "engine/model/Machine.h"

#include "engine/model/Drawings.h"
#include "engine/elements/ElementHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/elements/PullTakes.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/InBuffer.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

namespace kova {

using namespace Model_base;

namespace {
void removePicture(Part& p)
{
    if (p.image_ID > 0)
        Model_drawings::free_ImageSlot(p.image_ID);
}

// The first part leaves the model: counted as shipped, its on-exit rule, its picture gone.
void consumeFirst(in_buffer& q)
{
    PartPtr p = q.popup_Node();
    if (!p)
        return;
    if (p->cre_ID >= 1 && p->cre_ID <= kMaxPartTypes)
        ++prt_Shipped[p->cre_ID];
    p->action_on_Exit();
    removePicture(*p);
}

void park(in_buffer& q)
{
    Part* first = q.head->NextNode.get();
    if (!first || !first->NextNode)
        return;
    const int32_t ass = first->ass_ID != 0 ? first->ass_ID : ++last_AssID;
    for (Part* p = first; p; p = p->NextNode.get())
        p->ass_ID = ass;
    PartPtr chain = q.take_BehindFirst();
    for (Part* p = chain.get(); p; p = p->NextNode.get()) {
        removePicture(*p);
        p->image_ID = 0;
    }
    if (buffer* store = buffer_At(4)) {
        store->add_Node(chain);
        store->max_Length = std::max(store->max_Length, static_cast<int32_t>(store->Nparts()));
    }
}

void bringBack(in_buffer& q)
{
    const Part* first = q.head->NextNode.get();
    if (!first)
        throw VbError(vberr::ObjectVariableNotSet);  // nothing to take apart
    const int32_t ass = first->ass_ID;
    buffer* store = buffer_At(4);
    while (store) {
        PartPtr p = store->head->NextNode;
        while (p && p->ass_ID != ass)
            p = p->NextNode;
        if (!p)
            break;
        store->del_Node(p);
        q.add_Node(p);
    }
}
}  // namespace

// The part source of the new part's name; nullptr after the message (run_OK cleared) when the
// name is no part node. The name's node is kept while the node list stands as it was: looked up
// at every finish it took 4% of the machine line benchmark.
Part* machine::new_PartSource(const char* message)
{
    Statements& st = statements();
    const QString& name = newPrt_Name;
    const uint64_t generation = all_Node.generation();
    const bool sameName = st.newPartName.constData() == name.constData() || st.newPartName == name;
    if (!st.newPartNode || st.newPartGeneration != generation || !sameName) {
        st.newPartNode = node_ByFullName(name);
        st.newPartName = name;
        st.newPartGeneration = generation;
    }
    const ModelPtr& node = st.newPartNode;
    if (!node || node->type_ID != NodeKind::Part) {
        desktop().msgBox(QString::fromUtf8(message).arg(name));
        run_OK = 0;
        return nullptr;
    }
    Part* source = part_At(node->ele_ID);
    if (!source)
        throw VbError(vberr::SubscriptOutOfRange);
    return source;
}

void machine::finish_Work()
{
    release_Labor();
    in_buffer* q = inBuffer_At(mac_ID);
    if (!q)
        return;
    if (Part* vehicle = q->head->NextNode.get()) {
        if (used_ID == 5)
            vehicle->load_T += cycle_T;
        else if (used_ID == 6)
            vehicle->unload_T += cycle_T;
    }
    switch (mac_typeID) {
    case MachineType::Assembly: {
        if (newPrt_Name.isEmpty()) {
            park(*q);
            break;
        }
        // The name first: a wrong one leaves the inputs where they are.
        Part* source = new_PartSource("Machine元素：装配生成新零件名%1有误模型上没有该Part节点，请核查！");
        if (!source)
            return;
        while (q->head->NextNode)
            consumeFirst(*q);
        q->add_Node(source->make_Part());
        break;
    }
    case MachineType::De_assembly:
        bringBack(*q);
        break;
    case MachineType::Create: {
        Part* source = new_PartSource("Create' 类型Machine元素：生成新零件名%1有误模型上没有该Part节点，请核查！");
        if (!source)
            return;
        consumeFirst(*q);
        const int n = output_Num();
        for (int i = 0; i < n; ++i)
            q->add_Node(source->make_Part());
        break;
    }
    default:
        break;
    }
    if (used_ID == MachineRole::StationWork)
        if (const auto& finished = element_Hooks().stationFinish)
            finished(*this);
    run_Event(actOnFinishStr0, QStringLiteral(" action_on_Finish 规则语法错误，请核查: 错误行号："));
}

void machine::action_on_Finish()
{
    try {
        finish_Work();
    } catch (const VbError& e) {
        report_Error(QStringLiteral(" action_on_Finish 规则语法错误，请核查: 错误行号："),
                     conversion_Error(e.number, e.description, e.source));
    }
}

}  // namespace kova
