/*
 * Finds the places that name a model node by running the texts and lists of other nodes through
 * templates that report each match to a callback. The callback decides how far the search goes:
 * find_NameUse stops at the first match, while list_nodeRefs answers false and so collects a row
 * for each. check_node_references asks for the names in a subtree and, on a match, fills the table
 * and shows it; disInfo_Command goes straight to the list. Rows and row counts live in the shared
 * statistics table (n_staRow, n_staItem), which both empty before filling it.
 */
#include "explorer/WhereUsed.h"

#include "explorer/ExplorerCalls.h"

#include "datatables/Mdata.h"
#include "drawing/LayoutWindow.h"
#include "engine/model/Buffer.h"
#include "engine/model/CompositeKind.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/Fluid.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/Pipe.h"
#include "engine/model/StatTables.h"
#include "engine/model/TreeMirror.h"
#include "engine/script/Declarations.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

namespace {

// The label is UTF-8 in a narrow literal, so it has to pass through QString::fromUtf8 before it is
// shown.
struct SlotLabel {
    RefSlot code;
    const char* label;
};
// Searched by code, so the order here is free. A code left out would show an empty label.
constexpr SlotLabel kLabels[] = {
    {RefSlot::MacPull, "pull 规则"},
    {RefSlot::MacPush, "push 规则"},
    {RefSlot::MacInputNum, "输入数量"},
    {RefSlot::MacOutputNum, "输出数量"},
    {RefSlot::MacCycle, "CT定义"},
    {RefSlot::MacNewPart, "新零件名"},
    {RefSlot::MacSetup, "setup规则"},
    {RefSlot::MacBreak, "breakdown规则"},
    {RefSlot::BufPush, "Buffer push规则"},
    {RefSlot::BufThreshold, "Buffer thre_T"},
    {RefSlot::PartPush, "Part push 规则"},
    {RefSlot::FuncBody, "函数体定义"},
    {RefSlot::VarValue, "变量值定义"},
    {RefSlot::MacOnInput, "Mac_ on Input"},
    {RefSlot::MacOnOutput, "Mac_on Output"},
    {RefSlot::MacOnStart, "Mac_on Start"},
    {RefSlot::MacOnFinish, "Mac_on Finish"},
    {RefSlot::MacLaborName, "人工列表"},
    {RefSlot::MacLaborPlace, "人工营地"},
    {RefSlot::BufOnInput, "Buf_ on Input"},
    {RefSlot::BufOnOutput, "Buf_on Output"},
    {RefSlot::PartOnCreate, "Prt_on Cre"},
    {RefSlot::PartOnExit, "Prt_on Exit"},
    {RefSlot::PartInterval, "到达间隔、刷新间隔"},
    {RefSlot::PartElement, "输入元素名称或表达式"},
    {RefSlot::ModelInit, "模型初始化"},
    {RefSlot::PipePull, "Fill from 规则"},
    {RefSlot::PipePush, "Flow to 规则"},
    {RefSlot::PipeCapacity, "容量表达式"},
    {RefSlot::PipeMinimum, "最小容量表达式"},
    {RefSlot::PipeRated, "额定流速表达式"},
    {RefSlot::PipeInitial, "初始容量表达式"},
    {RefSlot::PipeSetup, "的Set up 规则"},
    {RefSlot::PipeBreak, "的break Down规则"},
    {RefSlot::PipeOnInput, "Pipe Action On input 规则"},
    {RefSlot::PipeOnOutput, "Pipe Action On output 规则"},
    {RefSlot::PipeOnStart, "Pipe Action on Start 规则"},
    {RefSlot::PipeOnFinish, "Pipe Action On Finish规则"},
    {RefSlot::PipeRising, "Raising Level warning规则"},
    {RefSlot::PipeFalling, "Falling Level warning 规则"},
    {RefSlot::FluidPush, "Flow to规则"},
    {RefSlot::FluidOnCreate, "Fluid Action On Start规则"},
    {RefSlot::FluidOnExit, "Fluid Action On Exit规则"},
    {RefSlot::FluidRate, "到达速率表达式"},
    {RefSlot::PathEnd, "路径元素的端点"},
    {RefSlot::LaborCamp, "Labor元素营地"},
};

// What the slots of one node are tested against: texts hold the base of a full name, labour
// entries and group lists the whole full name.
struct Probe {
    QString find;
    QString full;
    // A case-sensitive substring test, because the texts are expressions in which the name stands
    // among other things: a value of "Buf1 + 2" names Buf1.
    bool text(const QString& t) const { return t.contains(find); }
};

// Whether one of the first entries of a group's text list (as many as its count variable says, else
// limit) is the full name.
bool listHolds(const model& group, const char* countName, const char* listName, int limit, const QString& full)
{
    // A missing list or count child, or one without data, means that the group holds nothing; it
    // is not an error.
    ModelPtr list;
    find_ChildByName(group, QLatin1String(listName), list);
    if (!list || !list->data)
        return false;
    int n = limit;
    if (countName) {
        ModelPtr count;
        find_ChildByName(group, QLatin1String(countName), count);
        if (!count || !count->data)
            return false;
        // The count is stored as a floating value and rounded half to even: 2.5 reads two entries,
        // 3.5 reads four.
        n = static_cast<int>(vb::roundBankers(count->data->data));
    }
    // Entries count from 1, and reading stops at 100 whatever the count variable says. The
    // comparison is of the whole text, case included.
    for (int k = 1; k <= n && k <= 100; ++k)
        if (vb::toString(list->data->get_Data(static_cast<int>(NodeKind::VarText), 2, k, 0, 0)) == full)
            return true;
    return false;
}

bool pathEnd(const model& group, const QString& full)
{
    // The limit of 0 plays no part here: a count name is given, so the count variable replaces it.
    return listHolds(group, "num_Start", "start_INFO(100)", 0, full)
           || listHolds(group, "num_End", "end_INFO(100)", 0, full);
}

bool laborCamp(const model& group, const QString& full)
{
    // Without a count variable the limit of 1 stands, so just the first camp entry is compared.
    return listHolds(group, nullptr, "camp_INFO(100)", 1, full);
}

// One hit per slot that names the probe, in the slots' order; hit answers true to stop.
template <class E, class Hit>
bool setupBreakSlots(const E& e, const Probe& p, RefSlot setup, RefSlot brk, Hit& hit)
{
    // The texts of one entry are joined by ||, so an entry gives one hit even when several of them
    // name the probe, but two matching entries give two. The counts are capped at the table sizes
    // to keep the index within the tables.
    for (int k = 1; k <= e.num_Setup && k <= SetupBreakTables::kMaxSetup; ++k)
        if ((p.text(e.get_setupOn(k)) || p.text(e.get_setupResume(k)) || p.text(e.get_setupTime(k))
             || p.text(e.get_valueStr(k)))
            && hit(setup))
            return true;
    for (int k = 1; k <= e.num_Break && k <= SetupBreakTables::kMaxBreak; ++k)
        if ((p.text(e.get_breakOn(k)) || p.text(e.get_breakResume(k)) || p.text(e.get_breakTime(k))
             || p.text(e.get_btwStr(k)))
            && hit(brk))
            return true;
    return false;
}

// The pairs hold pointers into the record, so no text is copied and the record must outlive the
// call. hit runs just for a text that matches.
template <class Hit>
bool textSlots(std::initializer_list<std::pair<RefSlot, const QString*>> slots, const Probe& p, Hit& hit)
{
    for (const auto& [code, text] : slots)
        if (p.text(*text) && hit(code))
            return true;
    return false;
}

// Names and places are compared whole instead of searched. One entry can give two hits, one for
// the name and one for the place, if the callback lets the search go on.
template <class Hit>
bool laborSlots(const machine& m, const Probe& p, Hit& hit)
{
    const QString& full = p.full;
    for (int k = 1; k <= m.num_Labor && k <= machine::kMaxLabor; ++k) {
        QString name, place;
        int quantity = 0;
        m.get_Labor(k, name, quantity, place);
        if (name == full && hit(RefSlot::MacLaborName))
            return true;
        if (place == full && hit(RefSlot::MacLaborPlace))
            return true;
    }
    return false;
}

// The machine's order differs between the check (labour last) and the list (labour before the
// actions).
enum class Order { Check, List };

// The order shows in both uses: the check reports the first slot that matches, and the list prints
// its rows in the order of the hits. Labour is tried once in either order.
template <class Hit>
bool machineSlots(const machine& m, const Probe& p, Order order, Hit& hit)
{
    if (textSlots({{RefSlot::MacPull, &m.pullStr},
                   {RefSlot::MacPush, &m.pushStr},
                   {RefSlot::MacInputNum, &m.input_NumStr},
                   {RefSlot::MacOutputNum, &m.output_NumStr},
                   {RefSlot::MacCycle, &m.ct},
                   {RefSlot::MacNewPart, &m.newPrt_Name}},
                  p, hit)
        || setupBreakSlots(m, p, RefSlot::MacSetup, RefSlot::MacBreak, hit))
        return true;
    if (order == Order::List && laborSlots(m, p, hit))
        return true;
    if (textSlots({{RefSlot::MacOnInput, &m.actOnInputStr},
                   {RefSlot::MacOnOutput, &m.actOnOutputStr},
                   {RefSlot::MacOnStart, &m.actOnStartStr},
                   {RefSlot::MacOnFinish, &m.actOnFinishStr}},
                  p, hit))
        return true;
    return order == Order::Check && laborSlots(m, p, hit);
}

// A pipe record has the same member names as a machine but they are reported under other slots:
// input_NumStr as the capacity, output_NumStr as the minimum, ct as the rated flow and newPrt_Name
// as the initial content.
template <class Hit>
bool pipeSlots(const pipe& e, const Probe& p, Hit& hit)
{
    if (textSlots({{RefSlot::PipePull, &e.pullStr},
                   {RefSlot::PipePush, &e.pushStr},
                   {RefSlot::PipeCapacity, &e.input_NumStr},
                   {RefSlot::PipeMinimum, &e.output_NumStr},
                   {RefSlot::PipeRated, &e.ct},
                   {RefSlot::PipeInitial, &e.newPrt_Name}},
                  p, hit)
        || setupBreakSlots(e, p, RefSlot::PipeSetup, RefSlot::PipeBreak, hit)
        || textSlots({{RefSlot::PipeOnInput, &e.actOnInputStr},
                      {RefSlot::PipeOnOutput, &e.actOnOutputStr},
                      {RefSlot::PipeOnStart, &e.actOnStartStr},
                      {RefSlot::PipeOnFinish, &e.actOnFinishStr}},
                     p, hit))
        return true;
    // The level and the action of one warning share a hit, like the texts of a setup entry.
    for (int k = 1; k <= e.num_Rising && k <= pipe::kListSize; ++k)
        if ((p.text(e.get_risingLevelStr(k)) || p.text(e.get_risingActionStr(k))) && hit(RefSlot::PipeRising))
            return true;
    for (int k = 1; k <= e.num_Falling && k <= pipe::kListSize; ++k)
        if ((p.text(e.get_fallingLevelStr(k)) || p.text(e.get_fallingActionStr(k))) && hit(RefSlot::PipeFalling))
            return true;
    return false;
}

// The texts a function or variable node holds itself, the ones a rename rewrites: a function's
// body, a variable's value as typed and as it stands.
template <class Hit>
bool nodeTexts(const model& n, const Probe& p, Hit& hit)
{
    if (is_FunctionKind(n.type_ID))
        return p.text(n.funcStr) && hit(RefSlot::FuncBody);
    // Both value texts belong to one slot and give one hit. A variable may have no data object, so
    // that is tested before its text is read.
    if (is_VariableKind(n.type_ID))
        return (p.text(n.initial_ValueS) || (n.data && p.text(n.data->data_S))) && hit(RefSlot::VarValue);
    return false;
}

// Tells find_NameUse which search applies: a function or variable is tested by nodeTexts alone,
// even if it carries an element id.
bool holdsTexts(const model& n)
{
    return is_FunctionKind(n.type_ID) || is_VariableKind(n.type_ID);
}

// The slots of an element node n (element id 1 or more) by its kind.
template <class Hit>
bool elementSlots(const model& n, const Probe& p, Order order, Hit& hit)
{
    // Each record is looked up by this id. A null result counts as no use, so a node without a
    // record does not end the search.
    const int id = n.ele_ID;
    switch (n.type_ID) {
    case NodeKind::Machine:
        if (const machine* m = machine_At(id))
            return machineSlots(*m, p, order, hit);
        return false;
    // These three kinds share the pipe record and therefore its slots.
    case NodeKind::Pipe:
    case NodeKind::Tank:
    case NodeKind::Processor:
        if (const pipe* e = pipe_At(id))
            return pipeSlots(*e, p, hit);
        return false;
    case NodeKind::Fluid:
        if (const fluid* f = fluid_At(id))
            return textSlots({{RefSlot::FluidPush, &f->pushStr},
                              {RefSlot::FluidOnCreate, &f->actOnCre},
                              {RefSlot::FluidOnExit, &f->actOnExit},
                              {RefSlot::FluidRate, &f->interval}},
                             p, hit);
        return false;
    case NodeKind::Buffer:
        if (const buffer* b = buffer_At(id))
            return textSlots({{RefSlot::BufPush, &b->pushStr},
                              {RefSlot::BufThreshold, &b->thre_T},
                              {RefSlot::BufOnInput, &b->actOnInputStr},
                              {RefSlot::BufOnOutput, &b->actOnOutputStr}},
                             p, hit);
        return false;
    case NodeKind::Part:
        if (const Part* e = part_At(id))
            return textSlots({{RefSlot::PartPush, &e->pushStr},
                              {RefSlot::PartOnCreate, &e->actOnCre},
                              {RefSlot::PartOnExit, &e->actOnExit},
                              {RefSlot::PartInterval, &e->interval},
                              {RefSlot::PartElement, &e->element_Name}},
                             p, hit);
        return false;
    default: break;
    }
    // Kinds handled above have returned by now, so this is for the remaining ones. Group lists are
    // compared with the full name, not searched for the base name.
    switch (composite_Kind(n)) {
    case CompositeKind::Path: return pathEnd(n, p.full) && hit(RefSlot::PathEnd);
    case CompositeKind::Labor: return laborCamp(n, p.full) && hit(RefSlot::LaborCamp);
    default: return false;
    }
}

// A module node without an element id. The check does not look up its name, and the list does not
// search it for texts.
bool plainModule(const model& n)
{
    return n.type_ID == NodeKind::Module && n.ele_ID == 0;
}

// The link to the father is kept as a full name, so it is matched by text, ignoring case.
bool instanceOf(const model& n, const model& node)
{
    return n.instance_Father.compare(node.fullName(), Qt::CaseInsensitive) == 0;
}

// Follows the parent pointers upwards and compares addresses. The top node counts as part of its
// own subtree.
bool inSubtree(const model& n, const model& top)
{
    for (const model* a = &n; a; a = a->parent)
        if (a == &top)
            return true;
    return false;
}

void tell(const char* text)
{
    desktop().msgBox(QString::fromUtf8(text));
}

// Just the two counters go back to 0. Old cells stay until they are overwritten, so a reader must
// go by the counters.
void emptyList()
{
    n_staRow = 0;
    n_staItem = 0;
}

// With no callback installed nothing is shown, but the rows stay in the table.
void showReport(const QString& title)
{
    if (const auto& show = explorer_Calls().show_References)
        show(title);
}
}  // namespace

// RefSlot::None has no entry and gives an empty string, as an unknown code does.
QString refSlot_Label(RefSlot code)
{
    for (const SlotLabel& l : kLabels)
        if (l.code == code)
            return QString::fromUtf8(l.label);
    return {};
}

QString refKind_Label(const model& node)
{
    const NodeKind k = node.type_ID;
    // Variables and functions are recognised by predicate, so they are settled before the switch
    // over single kinds.
    if (is_VariableKind(k))
        return QStringLiteral("变量");
    if (is_FunctionKind(k))
        return QStringLiteral("函数");
    switch (k) {
    case NodeKind::Machine: return QStringLiteral("Machine");
    case NodeKind::Buffer: return QStringLiteral("Buffer");
    case NodeKind::Part: return QStringLiteral("Part");
    case NodeKind::Fluid: return QStringLiteral("Fluid");
    case NodeKind::Pipe: return QStringLiteral("Pipe");
    case NodeKind::Tank: return QStringLiteral("Tank");
    case NodeKind::Processor: return QStringLiteral("Processor");
    default: return {};
    }
}

// The kind of the group is not tested. A group without the two lists gives false.
bool is_PathEnd(const model& group, const model& node)
{
    return pathEnd(group, node.fullName());
}

bool is_LaborCamp(const model& group, const model& node)
{
    return laborCamp(group, node.fullName());
}

RefSlot find_NameUse(const model& node, const QString& name, QString& referrer)
{
    // Cleared first, so that a search without a result does not leave an earlier name with the
    // caller.
    referrer.clear();
    // Labour entries and group lists are compared with the full name under test, so a camp or a
    // path end inside a deleted module is found too.
    const Probe p{base_Name(name), name};
    // The model's initial actions belong to no node, so they are tested apart from the loop and
    // answer with a fixed referrer.
    if (p.text(init_ActionStr)) {
        referrer = QStringLiteral("Model Initialize");
        return RefSlot::ModelInit;
    }
    RefSlot found = RefSlot::None;
    // Answering true ends the slot search at the first match, and the code is kept for the return
    // value.
    auto hit = [&found](RefSlot code) {
        found = code;
        return true;
    };
    // all_Node is read from index 1 up to and including n_Node.
    for (int32_t i = 1; i <= n_Node; ++i) {
        const model& n = *all_Node[i];
        // The node's own subtree (by ancestry, not by the text of its full name) and its instances.
        if (inSubtree(n, node) || instanceOf(n, node))
            continue;
        // A node that bears the very name searched for is not counted as its own user.
        if (n.fullName().compare(name, Qt::CaseInsensitive) == 0)
            continue;
        // What a rename of the node would rewrite names it: a function's body, a variable's value.
        if (holdsTexts(n) ? nodeTexts(n, p, hit) : n.ele_ID >= 1 && elementSlots(n, p, Order::Check, hit)) {
            referrer = n.fullName();
            return found;
        }
    }
    return RefSlot::None;
}

bool check_node_references(const ModelPtr& node)
{
    // A null node counts as unreferenced.
    if (!node)
        return true;
    WalkQueue walk;
    walk.start(node);
    // Each name in the subtree is asked for in turn, but with the top node as the part to leave
    // out, so nodes that would be deleted together do not block each other.
    for (ModelPtr a; walk.next(a);) {
        if (plainModule(*a))
            continue;
        QString referrer;
        if (find_NameUse(*node, a->fullName(), referrer) == RefSlot::None)
            continue;
        emptyList();
        // The rows are those of the top node, whereas the caption names the node that was found
        // used. The table is emptied first because list_nodeRefs appends.
        list_nodeRefs(*node);
        showReport(QStringLiteral("当前待删除节点") + a->fullName()
                   + QStringLiteral("被模型中的下列节点相关，请解除相关才可删除！"));
        return false;
    }
    return true;
}

void add_RefRow(const model& node, const QString& referrer, RefSlot code)
{
    // The table's room ends the list; the check's answer does not depend on it.
    if (n_staRow >= kStaRows)
        return;
    // Raised before the row is written, since rows count from 1.
    ++n_staRow;
    sta_Cell(n_staRow, 1) = node.fullName();
    sta_Cell(n_staRow, 2) = refKind_Label(node);
    sta_Cell(n_staRow, 3) = refSlot_Label(code);
    sta_Cell(n_staRow, 4) = referrer;
}

// Unlike the check, this does not leave out the node's subtree, so uses from inside a module are
// listed too.
void list_nodeRefs(const model& node)
{
    const Probe p{base_Name(node.fullName()), node.fullName()};
    // Remembered to count this node's own rows: with 2 rows present and 3 added, n_staRow - first
    // gives 3 for the group.
    const int first = n_staRow;
    if (p.text(init_ActionStr))
        add_RefRow(node, QStringLiteral("Model Initialize"), RefSlot::ModelInit);
    WalkQueue walk;
    walk.start(model_Root);
    for (ModelPtr n; walk.next(n);) {
        if (instanceOf(*n, node) || plainModule(*n))
            continue;
        // Answering false lets the search run on, so a node with three matching slots gets three
        // rows.
        auto row = [&](RefSlot code) {
            add_RefRow(node, n->fullName(), code);
            return false;
        };
        // A function's own body counts too; a variable's own value does not.
        const bool self = n->fullName().compare(node.fullName(), Qt::CaseInsensitive) == 0;
        if (is_FunctionKind(n->type_ID) || (is_VariableKind(n->type_ID) && !self))
            nodeTexts(*n, p, row);
        else if (!self && n->ele_ID >= 1)
            elementSlots(*n, p, Order::List, row);
    }
    // No row was added, either because nothing names the node or because the table is full; the
    // second test keeps the placeholder inside the table. The placeholder counts as a row, so its
    // group has a length of 1.
    if (n_staRow == first && n_staRow < kStaRows) {
        ++n_staRow;
        sta_Cell(n_staRow, 1) = node.fullName();
        sta_Cell(n_staRow, 2) = refKind_Label(node);
        sta_Cell(n_staRow, 3) = QStringLiteral("Not Referenced");
        sta_Cell(n_staRow, 4) = QStringLiteral(" ");
    }
    // One group length for each call, counted from 1 like the rows. A full group table drops the
    // length.
    if (n_staItem < kStaRows)
        sta_itemLines[size_t(++n_staItem)] = n_staRow - first;
}

void disInfo_Command()
{
    // Emptied before the selection is tested, so a refused command leaves an empty list behind.
    emptyList();
    controls::TreeView& tree = model_tree();
    // The selection is a number counted from 1, so it is tested against the present size of the
    // tree before it is used as an index.
    if (sel_TreeNode < 1 || sel_TreeNode > tree.count()) {
        tell("请点击选择要显示信息的节点！");
        return;
    }
    // The key of a tree entry serves as the node's full name. If it finds no node, the command
    // ends without a message.
    const ModelPtr node = node_ByFullName(tree.key(sel_TreeNode));
    if (!node)
        return;
    list_nodeRefs(*node);
    showReport(QStringLiteral("元素: ") + node->fullName() + QStringLiteral(" 使用信息统计"));
}

// Built on first use and returned by reference, so callbacks can be installed through it whatever
// order the source files are initialised in, and showReport and tree_Notice see them.
ExplorerCalls& explorer_Calls()
{
    static ExplorerCalls calls;
    return calls;
}

// Falls back to a desktop message box when no callback is installed, so the text still reaches the
// user.
void tree_Notice(const QString& text)
{
    if (const auto& notice = explorer_Calls().notice)
        notice(text);
    else
        desktop().msgBox(text);
}

}  // namespace kova::Model_base
