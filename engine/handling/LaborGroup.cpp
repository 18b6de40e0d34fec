// A Labor group as a composite: its build, its dialog's load and confirm without the window, its
// run preparation and the installation of its hooks.
#include "engine/handling/Labor.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/handling/CompositeBuild.h"
#include "engine/handling/HandlingChildren.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/run/RunPrepare.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <optional>

namespace kova::Model_base {

namespace {

const QString kAlways = QStringLiteral("Always_Available");
inline constexpr int kLaborPicture = 30;
// The camp_INFO(100) node's initial value and text, set with the home camp.
inline constexpr int kCampTableMark = 3;

QString pushRule(const QString& destination)
{
    return QStringLiteral("push_to = array(\"") + destination + QStringLiteral("\")\r\n");
}

// The number of units rounded, halves to even; nothing when it is below 1 (a maximum of 0 reads
// as "no limit" and the source would make units without end) or beyond 32 bits.
std::optional<int32_t> unitCount(const QString& text)
{
    try {
        const int32_t n = vb::roundToInt32(vb::val(text));
        if (n >= 1)
            return n;
    } catch (const VbError&) {
    }
    desktop().msgBox(QStringLiteral("Labor数量应该为大于0的数字，请核查！"));
    return std::nullopt;
}

// The buffer of a camp's full name, nullptr when it names none.
buffer* campBuffer(const QString& fullName)
{
    ModelPtr node = node_ByFullName(fullName);
    return node && node->type_ID == NodeKind::Buffer ? buffer_At(node->ele_ID) : nullptr;
}

// One camp, the home camp as entry 1; the camp buffer marked as a camp.
void writeHomeCamp(model& crew, const QString& camp)
{
    set_ChildValue(crew, QStringLiteral("num_Camp"), QStringLiteral("1"));
    ModelPtr table;
    find_ChildByName(crew, QStringLiteral("camp_INFO(100)"), table);
    if (!table || !table->data)
        return;
    table->data->set_Data(7, 2, 1, 0, 0, camp);
    table->initial_Value = static_cast<float>(kCampTableMark);
    table->initial_ValueS = QString::number(kCampTableMark);
    if (buffer* b = campBuffer(camp))
        b->used_ID = BufferRole::LaborCamp;
}


// The home camp a crew names (camp_INFO entry 1), empty when it has none.
QString homeCamp(const model& crew)
{
    ModelPtr table;
    find_ChildByName(crew, QStringLiteral("camp_INFO(100)"), table);
    return table && table->data ? vb::toString(table->data->get_Data(7, 2, 1, 0, 0)) : QString();
}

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

// A camp another crew no longer names loses its mark; one still named by a crew keeps it.
void unmarkCamp(const model& crew, const QString& camp)
{
    buffer* b = campBuffer(camp);
    if (!b || b->used_ID != BufferRole::LaborCamp)
        return;
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const model& other = *all_Node[pos];
        if (&other != &crew && other.type_ID == NodeKind::Module && other.initial_ValueS == QLatin1String("Labor")
            && other.ele_ID == 1 && homeCamp(other) == camp)
            return;
    }
    b->used_ID = BufferRole::Ordinary;
}

// The confirm's checks of the camp box: the camp's full name, or nothing after the message.
std::optional<QString> checkedCamp(const QString& text)
{
    const QString name = QString(text).remove(QLatin1Char(' '));
    if (name.isEmpty()) {
        desktop().msgBox(QStringLiteral("Labor营地名称不能为空，请核查！"));
        return std::nullopt;
    }
    ModelPtr node;
    int16_t found = 0;
    find_Node(name, nullptr, node, found);
    if (found != 1) {
        desktop().msgBox(QStringLiteral("Labor营地名称有误，没有找到相应的模型节点，请核查！"));
        return std::nullopt;
    }
    if (node->type_ID != NodeKind::Buffer) {
        desktop().msgBox(QStringLiteral("只能选择buf元素作为Labor营地，请核查！"));
        return std::nullopt;
    }
    if (node->ele_ID == 0) {
        desktop().msgBox(QStringLiteral("工作地点名:") + name + QStringLiteral("元素实体未建立，请核查！"));
        return std::nullopt;
    }
    return node->fullName();
}

// A built crew takes the dialog's settings; its machines and their rules stay.
void rewriteCrew(model& crew, const LaborForm& f, const QString& camp, int32_t units)
{
    ModelPtr child;
    find_ChildByName(crew, QStringLiteral("GPBlabor_Prt"), child);
    if (Part* p = child ? part_At(child->ele_ID) : nullptr) {
        p->pushStr = pushRule(camp);
        p->Max_num = units;
        p->name = f.Text1;
        p->speed = static_cast<float>(vb::val(f.Text4));
        p->actOnCre = f.actOnCre;
        p->actOnCre_RTF = f.actOnCre_RTF;
    }
    writeHomeCamp(crew, camp);
    set_ChildValue(crew, QStringLiteral("shift_Name"), f.Combo1);
}

}  // namespace

bool create_LaborGroup(model& crew, const LaborSettings& s, bool hideChildren)
{
    const std::optional<int32_t> units = unitCount(s.units);
    if (!units)
        return false;
    GroupBuild b(crew);
    for (const char* name : {"labor_prtID", "answer_macID", "num_Camp"})
        b.variable(QString::fromLatin1(name), VarSub::Integer, {});
    b.variable(QStringLiteral("camp_INFO(100)"), VarSub::Text, {});
    for (const char* name : {"num_Call", "calling_INFO(5,500)", "shift_ID"})
        b.variable(QString::fromLatin1(name), VarSub::Integer, {});
    b.variable(QStringLiteral("shift_Name"), VarSub::Text, {});
    model* source = b.part(QStringLiteral("GPBlabor_Prt"), 1, QStringLiteral("0"), 0.0f, *units,
                           {.onCreate = s.onCreate, .push = pushRule(s.camp)});
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0");
    model* sort = b.machine(QStringLiteral("GPBsort_Mac"), MachineType::Production, zero, one, one);
    model* answer = b.machine(QStringLiteral("GPBanswer_Mac"), MachineType::Production, zero, one, one,
                              {.pull = QStringLiteral("     "), .push = pushRule(b.full(QStringLiteral("GPBsort_Mac")))});
    if (b.ok()) {
        Part& p = *part_At(source->ele_ID);
        p.name = crew.fullName();
        p.used_ID = PartRole::LaborUnit;
        p.speed = static_cast<float>(vb::val(s.speed));
        p.actOnCre_RTF = s.onCreate_RTF;
        machine_At(sort->ele_ID)->used_ID = MachineRole::LaborSort;
        machine_At(answer->ele_ID)->used_ID = MachineRole::LaborAnswer;
        writeHomeCamp(crew, s.camp);
        set_ChildValue(crew, QStringLiteral("shift_Name"), s.shift);
    }
    return b.finish(kLaborPicture, hideChildren);
}

LaborForm labor_Load(const model& crew)
{
    LaborForm f;
    f.Text1 = crew.fullName();
    f.shifts << kAlways;
    walk_Node.clear();
    walk_Node.start(model_Root);
    for (ModelPtr n; next_WalkNode(n);)
        if (n->type_ID == NodeKind::Shift)
            f.shifts << n->fullName();
    f.Combo1 = kAlways;
    ModelPtr child;
    find_ChildByName(crew, QStringLiteral("GPBlabor_Prt"), child);
    const Part* p = crew.ele_ID != 0 && child ? part_At(child->ele_ID) : nullptr;
    if (!p)
        return f;
    f.Text2 = QString::number(p->Max_num);
    f.Text3 = homeCamp(crew);
    f.Text4 = vb::toString(Variant(p->speed));
    f.actOnCre = p->actOnCre;
    f.actOnCre_RTF = p->actOnCre_RTF;
    find_ChildByName(crew, QStringLiteral("shift_Name"), child);
    if (child && child->data && !child->data->data_S.isEmpty())
        f.Combo1 = child->data->data_S;
    return f;
}

bool labor_Confirm(model& crew, const LaborForm& f)
{
    const std::optional<QString> camp = checkedCamp(f.Text3);
    if (!camp)
        return false;
    const std::optional<int32_t> units = unitCount(f.Text2);
    if (!units)
        return false;
    // A speed below 0 would send the units back in time; 0 and expressions are the run's to refuse.
    if (const QString why = typed_Refusal(f.Text4, QStringLiteral("Labor行走速度"), QStringLiteral("行走速度")); !why.isEmpty()) {
        desktop().msgBox(why);
        return false;
    }
    if (crew.ele_ID == 0)
        return create_LaborGroup(crew, {f.Text2, *camp, f.Text4, f.Combo1, f.actOnCre, f.actOnCre_RTF}, false);
    const QString old = homeCamp(crew);
    if (old != *camp)
        unmarkCamp(crew, old);
    rewriteCrew(crew, f, *camp, *units);
    return true;
}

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
