/*
 * Writes and reads the part of a node's record that depends on its kind: shift, variable table,
 * machine, pipe family, buffer, part or fluid. kind_Record chooses the layout for both directions,
 * and each writer has a reader that takes the fields in the same order, so the two must change
 * together. A read puts the element into a new slot behind those in use, gives the node that slot
 * as its ele_ID and notes the old number where a table exists for it. The readers expect the
 * rich-text copies of the rules, which the writers put out only with withRtf. Bad counts, ids and
 * full tables end a read by throwing ReadStop.
 */
#include "persistence/ElementRecords.h"

#include "datatables/Mdata.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Shift.h"
#include "persistence/FileLines.h"
#include "persistence/ReadContext.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "engine/script/WorkbookVars.h"

namespace kova {

namespace Model_base {
// Indexed by the element number stored in the file, these give the slot the element was read into;
// 0 means none was noted. They have one entry more than the limit because numbering starts at 1.
// Pipes and shifts have no such table, and fluids use tx.fluidIds.
std::vector<int> mac_NewID(kMaxMachines + 1, 0);
std::vector<int> buf_NewID(kMaxBuffers + 1, 0);
std::vector<int> prt_NewID(kMaxParts + 1, 0);
}  // namespace Model_base

namespace Model_files {

using namespace Model_base;
using files::LineReader;
using files::LineWriter;
using files::ReadStop;

// Works from type_ID and ele_ID alone, so both must be in the node before its record is read. It
// has to be asked before a reader replaces ele_ID with the new slot. A variable needs no element
// number; the other kinds have no record when ele_ID is 0 or less.
KindRecord kind_Record(const model& node)
{
    const NodeKind k = node.type_ID;
    const bool element = node.ele_ID > 0;
    if (k == NodeKind::Shift && element)
        return KindRecord::Shift;
    if (is_VariableKind(k))
        return KindRecord::Variable;
    if (k == NodeKind::Machine && element)
        return KindRecord::Machine;
    if ((k == NodeKind::Pipe || k == NodeKind::Tank || k == NodeKind::Processor) && element)
        return KindRecord::PipeFamily;
    if (k == NodeKind::Buffer && element)
        return KindRecord::Buffer;
    if (k == NodeKind::Part && element)
        return KindRecord::Part;
    if (k == NodeKind::Fluid && element)
        return KindRecord::Fluid;
    return KindRecord::None;
}

namespace {

// ================================================================= writing

// The value line of a table row: every cell followed by "\"; a cell can hold neither "\" (it
// would split the cell) nor a line break, so they are written as "/" and a blank.
QString cellText(QString text)
{
    // The change is one way: a cell "A\B" is written "A/B" and comes back as "A/B". Left alone, it
    // would count as two cells and push the rest of the row one column on.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return files::single_Line(text);
}

QString numberCell(const Variant& v, int typeID)
{
    // Type 5 is written as a whole number, the others as singles. A value that will not convert
    // becomes 0 rather than ending the save, so the row keeps its number of cells.
    try {
        if (typeID == 5)
            return vb::numberLineInt(vb::toLong(v));
        return vb::numberLineSingle(vb::toSingle(v));
    } catch (const VbError&) {
        return vb::numberLineInt(0);
    }
}

// Cell (i, j) as its value line holds it: text tables (and name tables, which keep their names
// as texts) and mode-2 tables as text, the other tables in the number-line form.
QString tableCell(const Mdata& t, bool asText, int i, int j)
{
    Variant v;
    // The kind passed is 7 when the cell is wanted as text, else the table's own type. A refused
    // read leaves v empty, and a text row then gets an empty cell in that place instead of losing
    // it.
    try {
        v = t.get_Data(asText ? 7 : t.type_ID, t.n_Dim, i, j, 0);
    } catch (const VbError&) {
        v = Variant();
    }
    return asText ? cellText(v.isEmpty() ? QString() : vb::toString(v)) : numberCell(v, t.type_ID);
}

template <typename Get>
int safeGet(Get get)
{
    // The count has been written before the entries are fetched. With a count of 4 and a third
    // entry the table refuses, a 0 still takes the third place and the fourth stays fourth.
    try {
        return get();
    } catch (const VbError&) {
        return 0;
    }
}

void writeValueLines(LineWriter& w, const model& node, const Mdata& t)
{
    // Only modes 2 and 3 with n_Dim 2 or 3 have value lines. readValueLines makes the same test;
    // if the two differed, the reader would take the next field for a row of cells, or the
    // reverse.
    const float mode = node.initial_Value;
    if ((mode != 3.0f && mode != 2.0f) || (t.n_Dim != 2 && t.n_Dim != 3))
        return;
    const bool asText = mode == 2.0f || t.type_ID == 7 || t.type_ID == 8;
    // n_Dim 2 is a single row of n_Dim1 cells: with n_Dim1 = 3 and the texts a, b and c the line
    // is "a\b\c\".
    if (t.n_Dim == 2) {
        QString line;
        for (int i = 1; i <= t.n_Dim1; ++i)
            line += tableCell(t, asText, i, 0) + QLatin1Char('\\');
        w.line(line);
        return;
    }
    // The number of rows comes from all_Chuguan, not n_Dim1, while the columns come from n_Dim2.
    // The reader counts its lines by the same field, which was written ahead of them.
    for (int r = 1; r <= t.all_Chuguan; ++r) {
        QString line;
        for (int c = 1; c <= t.n_Dim2; ++c)
            line += tableCell(t, asText, r, c) + QLatin1Char('\\');
        w.line(line);
    }
}

void writeVariable(LineWriter& w, const model& node)
{
    // A node without a table is written from one shared empty table, so the header lines are there
    // for the reader all the same.
    static const std::shared_ptr<Mdata> none = Mdata::create();
    const Mdata& t = node.data ? *node.data : *none;
    w.single(t.data);
    w.text(t.data_S);
    w.text(t.name);
    w.number(t.type_ID);
    w.number(t.n_Dim);
    w.number(t.n_Dim1);
    w.number(t.n_Dim2);
    w.number(t.n_Dim3);
    // The record ends here for a table with n_Dim of 1 or less; the reader leaves out the same
    // block on the same test.
    if (t.n_Dim <= 1)
        return;
    w.number(t.beng_ID);
    w.number(t.sec_NUM);
    w.number(t.cur_Sect);
    w.number(t.all_Chuguan);
    w.number(t.num_Sect);
    for (int s = 1; s <= t.num_Sect; ++s) {
        // The file holds the first row, then the last; the table answers the last first.
        int last = 0, first = 0;
        try {
            t.get_splitSE(Variant(s), last, first);
        } catch (const VbError&) {
            // Both are cleared, since the call may have set one of them before it threw.
            last = first = 0;
        }
        w.number(first);
        w.number(last);
    }
    w.number(t.num_Guan);
    for (int g = 1; g <= t.num_Guan; ++g)
        w.number(safeGet([&] { return t.get_guanBeng(Variant(g)); }));
    w.number(t.num_Col);
    for (int c = 1; c <= t.num_Col; ++c) {
        QString name;
        int flag = 0;
        try {
            t.get_colItem(Variant(c), name, flag);
        } catch (const VbError&) {
            // Reset together for the same reason as the section bounds, so a half-filled column is
            // not written.
            name.clear();
            flag = 0;
        }
        w.text(name);
        w.number(flag);
    }
    writeValueLines(w, node, t);
}

void writeShift(LineWriter& w, const Shift& s)
{
    // A shift record has no marker line and no id of its own, unlike the machine, pipe, buffer,
    // part and fluid records. Only section 1 is kept, as its first and last number.
    w.single(s.initial_WorkT);
    w.single(s.initial_resetT);
    w.number(s.num_Shift);
    w.number(s.num_guan);
    int first = 0, last = 0;
    s.get_sectSE(1, first, last);
    w.number(first);
    w.number(last);
    for (int t = 1; t <= s.num_Shift; ++t) {
        QString a, b, c, d;
        s.get_Sift(t, a, b, c, d);
        w.text(a);
        w.text(b);
        w.text(c);
        w.text(d);
    }
}

// Setups and breakdowns, shared by machines and the pipe family.
void writeSetups(LineWriter& w, const SetupBreakTables& e, int numSetup, int numBreak, bool withRtf)
{
    // The count comes first, then entries numbered from 1. A setup has five fields, or seven with
    // rich text, so two setups take 10 or 14 after the count; breakdowns are laid out likewise.
    // The rich-text pair follows its own entry and is not gathered at the end.
    w.number(numSetup);
    for (int s = 1; s <= numSetup; ++s) {
        w.text(e.get_modeStr(s));
        w.text(e.get_setupTime(s));
        w.text(e.get_valueStr(s));
        w.escaped(e.get_setupOn(s));
        w.escaped(e.get_setupResume(s));
        if (withRtf) {
            w.escaped(e.get_setupOn_RTF(s));
            w.escaped(e.get_setupResume_RTF(s));
        }
    }
    w.number(numBreak);
    for (int b = 1; b <= numBreak; ++b) {
        w.text(e.get_modeBreak(b));
        w.text(e.get_breakTime(b));
        w.text(e.get_btwStr(b));
        w.escaped(e.get_breakOn(b));
        w.escaped(e.get_breakResume(b));
        if (withRtf) {
            w.escaped(e.get_breakOn_RTF(b));
            w.escaped(e.get_breakResume_RTF(b));
        }
    }
}

// The six rule texts of machines and the pipe family, then their rich-text copies.
template <typename E>
void writeSixRules(LineWriter& w, const E& e, bool withRtf)
{
    // All plain texts come before the first rich-text copy. readSixRules holds the same twelve in
    // one list, so the order of both lists here is the file's order.
    for (const QString* t : {&e.actOnInputStr, &e.actOnOutputStr, &e.actOnStartStr, &e.actOnFinishStr, &e.pullStr,
                             &e.pushStr})
        w.escaped(*t);
    if (!withRtf)
        return;
    for (const QString* t : {&e.actOnInputStr_RTF, &e.actOnOutputStr_RTF, &e.actOnStartStr_RTF,
                             &e.actOnFinishStr_RTF, &e.pullStr_RTF, &e.pushStr_RTF})
        w.escaped(*t);
}

void writeThreeRules(LineWriter& w, std::initializer_list<const QString*> rules, std::initializer_list<const QString*> rtf,
                     bool withRtf)
{
    // Takes the fields as pointers, so buffers, parts and fluids can share it though their rules
    // have different names. The caller's lists set the order in the file.
    for (const QString* t : rules)
        w.escaped(*t);
    if (withRtf)
        for (const QString* t : rtf)
            w.escaped(*t);
}

void writeMachine(LineWriter& w, const machine& m, bool withRtf)
{
    // The marker makes the place easy to find in the text, as "保存机器3" for machine 3. The reader
    // passes over it without checking it.
    w.line(QStringLiteral("保存机器") + vb::numberLineInt(m.mac_ID));
    w.number(m.mac_ID);
    w.number(m.used_ID);
    w.number(m.model_ID);
    w.number(m.N);
    w.number(m.icon_ID);
    w.number(m.push_withLabor);
    w.single(m.block_T);
    w.text(m.ct);
    w.number(m.input_Index);
    w.text(m.input_NumStr);
    w.number(m.input_Type);
    w.number(m.mac_typeID);
    w.text(m.newPrt_Name);
    w.number(m.output_Index);
    w.text(m.output_NumStr);
    w.number(m.output_Type);
    w.text(m.setup_CT);
    writeSixRules(w, m, withRtf);
    w.number(m.num_Labor);
    // Three values for each labour entry, in the order name, quantity, place. get_Labor fills them
    // through references, so they are declared afresh in each turn and nothing carries over from
    // the entry before.
    for (int l = 1; l <= m.num_Labor; ++l) {
        QString name, place;
        int quantity = 0;
        m.get_Labor(l, name, quantity, place);
        w.text(name);
        w.number(quantity);
        w.text(place);
    }
    writeSetups(w, m, m.num_Setup, m.num_Break, withRtf);
}

// Pipes, tanks and processors share one class and one layout; only this marker differs. What kind
// the element is comes back from the node's type_ID, not from here.
QString pipeMarker(NodeKind k)
{
    if (k == NodeKind::Tank)
        return QStringLiteral("保存Tank");
    if (k == NodeKind::Processor)
        return QStringLiteral("保存Processor");
    return QStringLiteral("保存管道");
}

void writePipe(LineWriter& w, const pipe& p, NodeKind kind, bool withRtf)
{
    w.line(pipeMarker(kind) + vb::numberLineInt(p.mac_ID));
    w.number(p.mac_ID);
    w.number(p.N);
    w.single(p.block_T);
    w.text(p.ct);
    w.number(p.input_Index);
    w.text(p.input_NumStr);
    w.number(p.input_Type);
    w.number(p.mac_typeID);
    w.text(p.newPrt_Name);
    w.number(p.output_Index);
    w.text(p.output_NumStr);
    w.number(p.output_Type);
    w.text(p.setup_CT);
    writeSixRules(w, p, withRtf);
    writeSetups(w, p, p.num_Setup, p.num_Break, withRtf);
    // Rising and falling levels are two separate counted lists. An entry is the level text, its
    // action and, with rich text, the copy of that action.
    w.number(p.num_Rising);
    for (int a = 1; a <= p.num_Rising; ++a) {
        w.text(p.get_risingLevelStr(a));
        w.escaped(p.get_risingActionStr(a));
        if (withRtf)
            w.escaped(p.get_risingActionStr_RTF(a));
    }
    w.number(p.num_Falling);
    for (int a = 1; a <= p.num_Falling; ++a) {
        w.text(p.get_fallingLevelStr(a));
        w.escaped(p.get_fallingActionStr(a));
        if (withRtf)
            w.escaped(p.get_fallingActionStr_RTF(a));
    }
    w.number(p.initial_Fluid);
    w.number(p.draw_ID);
}

void writeBuffer(LineWriter& w, const buffer& b, bool withRtf)
{
    w.line(QStringLiteral("保存库存") + vb::numberLineInt(b.bf_ID));
    w.number(b.bf_ID);
    w.number(b.N);
    w.number(b.icon_ID);
    // Stored as the enum's number, so renumbering BufferMode would change what saved models mean.
    w.number(static_cast<int>(b.bf_Type));
    w.number(b.dest_Index);
    w.number(b.dest_Type);
    w.number(b.num_limit);
    w.text(b.thre_T);
    w.number(b.used_ID);
    writeThreeRules(w, {&b.actOnInputStr, &b.actOnOutputStr, &b.pushStr},
                    {&b.actOnInputStr_RTF, &b.actOnOutputStr_RTF, &b.pushStr_RTF}, withRtf);
}

void writePart(LineWriter& w, const Part& p, bool withRtf)
{
    w.line(QStringLiteral("保存零件") + vb::numberLineInt(p.p_ID));
    // The name stands before the id here and in fluids, while machines, pipes and buffers start
    // with the id. readPart follows this order.
    w.text(p.name);
    w.number(p.p_ID);
    w.number(p.N);
    w.number(p.icon_ID);
    w.text(p.BOM);
    w.text(p.element_Name);
    w.number(p.prt_Type);
    w.number(p.used_ID);
    w.number(p.bf_Type);
    w.number(p.dest_Index);
    w.single(p.first_Arrival);
    w.text(p.interval);
    w.number(p.Max_num);
    // Six unnamed singles in a row: swapping two here without doing so in readPart would exchange,
    // say, a speed and a delay with no error.
    for (float v : {p.speed, p.unload_Speed, p.loaded_Speed, p.start_Delay, p.stop_Delay, p.capacity})
        w.single(v);
    writeThreeRules(w, {&p.actOnCre, &p.actOnExit, &p.pushStr}, {&p.actOnCre_RTF, &p.actOnExit_RTF, &p.pushStr_RTF},
                    withRtf);
}

void writeFluid(LineWriter& w, const fluid& f, bool withRtf)
{
    w.line(QStringLiteral("保存Fluid") + vb::numberLineInt(f.p_ID));
    w.text(f.name);
    w.number(f.p_ID);
    w.number(f.N);
    w.number(f.prt_Type);
    w.number(f.bf_Type);
    w.number(f.dest_Index);
    w.single(f.first_Arrival);
    w.text(f.interval);
    // A double for fluids, where a part's Max_num is a whole number; the readers use dbl and int32
    // to match.
    w.dbl(f.Max_num);
    writeThreeRules(w, {&f.actOnCre, &f.actOnExit, &f.pushStr}, {&f.actOnCre_RTF, &f.actOnExit_RTF, &f.pushStr_RTF},
                    withRtf);
    w.dbl(f.Volume);
    w.dbl(f.head_Pos);
    w.number(f.drawColor);
    w.number(f.pipe_drawID);
    w.number(f.num_point);
    // Points and mixture ids are both counted lists, and reading refuses a count above
    // fluid::kListSize in either.
    for (int j = 1; j <= f.num_point; ++j) {
        float x = 0.0f, y = 0.0f;
        f.get_pipePoint(j, x, y);
        w.single(x);
        w.single(y);
    }
    w.number(f.num_Mixture);
    for (int m = 1; m <= f.num_Mixture; ++m)
        w.number(f.get_mixFluidID(m));
}

// ================================================================= reading

int bounded(LineReader& r, int high)
{
    // Accepts 0 to high, both included: with high = 20, the counts 0 and 20 pass while -1 and 21
    // stop the read. Callers assign the result to a member and then loop on it, so a refused count
    // leaves that member as it was and no entry is set out of range.
    const int v = r.int16();
    if (v < 0 || v > high)
        throw ReadStop{files::count_OutOfRange(v, high)};
    return v;
}

// The slot after the highest in use of a kind: the arrays keep the elements of the model, and a
// read only ever appends. Counters change only once the slot is known to fit.
template <typename T>
int takeSlot(ReadContext& tx, std::vector<std::shared_ptr<T>>& arr, std::vector<int>& used, int& last, int& high,
             const char* kind)
{
    // Slots free below the highest are not filled again: with high = 7 the new slot is 8, whatever
    // is empty before it. An array of 101 entries has 100 as its last slot, as entry 0 is not
    // used, so slot 101 is refused and the message names 100.
    const int slot = high + 1;
    if (slot >= static_cast<int>(arr.size()))
        throw ReadStop{QString::fromUtf8(kind) + QStringLiteral("元素数量超过系统上限")
                       + QString::number(arr.size() - 1)};
    // Both calls must come before the changes below, so that the context is given the slot and its
    // flag as they stood before this read.
    tx.keep(arr, slot);
    tx.keep_Flag(used, slot);
    high = last = slot;
    used[size_t(slot)] = 1;
    arr[size_t(slot)] = std::make_shared<T>();
    return slot;
}

QString storedIdOutOfRange(int stored)
{
    return QStringLiteral("存储的元素编号 ") + QString::number(stored) + QStringLiteral(" 超出范围");
}

void mapStored(std::vector<int>& table, int stored, int slot)
{
    // Stored number 3 read into slot 12 sets table[3] = 12. Entry 0 stands for no mapping, so a
    // stored 0 is refused like one past the end. If a number occurs twice, the later slot replaces
    // the earlier.
    if (stored < 1 || stored >= static_cast<int>(table.size()))
        throw ReadStop{storedIdOutOfRange(stored)};
    table[size_t(stored)] = slot;
}

void checkStored(const std::vector<int>& table, int stored)
{
    // The same test as in mapStored, made before takeSlot: a number out of range then stops the
    // read before a slot is taken or a counter moved.
    if (stored < 1 || stored >= static_cast<int>(table.size()))
        throw ReadStop{storedIdOutOfRange(stored)};
}

void scheduleStart(EventClass c, int slot, float time, int32_t extra)
{
    // The start goes into the event list and the initial event list with the same values. The
    // second insertion is tried only when the first has succeeded, and a failure of either stops
    // the read.
    if (!insert_Event(c, slot, 1, time, extra) || !insert_InitEvent(c, slot, 1, time, extra))
        throw ReadStop{QStringLiteral("事件表已满")};
}

void readSetups(LineReader& r, SetupBreakTables& e, int& numSetup, int& numBreak, bool withRtf)
{
    // Here numSetup and numBreak are the element's own counters, passed by reference. A statement
    // inside the loops reads one value, so their order is the file order and must follow
    // writeSetups.
    numSetup = bounded(r, SetupBreakTables::kMaxSetup);
    for (int s = 1; s <= numSetup; ++s) {
        e.set_modeStr(s, r.text());
        e.set_setupTime(s, r.text());
        e.set_valueStr(s, r.text());
        e.set_setupOn(s, r.escaped());
        e.set_setupResume(s, r.escaped());
        if (withRtf) {
            e.set_setupOn_RTF(s, r.escaped());
            e.set_setupResume_RTF(s, r.escaped());
        }
    }
    numBreak = bounded(r, SetupBreakTables::kMaxBreak);
    for (int b = 1; b <= numBreak; ++b) {
        e.set_modeBreak(b, r.text());
        e.set_breakTime(b, r.text());
        e.set_btwStr(b, r.text());
        e.set_breakOn(b, r.escaped());
        e.set_breakResume(b, r.escaped());
        if (withRtf) {
            e.set_breakOn_RTF(b, r.escaped());
            e.set_breakResume_RTF(b, r.escaped());
        }
    }
}

template <typename E>
void readSixRules(LineReader& r, E& e)
{
    // Twelve texts are taken without condition: six plain, then six rich-text copies. A record
    // written without the copies would lose its place here.
    for (QString* t : {&e.actOnInputStr, &e.actOnOutputStr, &e.actOnStartStr, &e.actOnFinishStr, &e.pullStr,
                       &e.pushStr, &e.actOnInputStr_RTF, &e.actOnOutputStr_RTF, &e.actOnStartStr_RTF,
                       &e.actOnFinishStr_RTF, &e.pullStr_RTF, &e.pushStr_RTF})
        *t = r.escaped();
}

void readMachine(LineReader& r, model& node, ReadContext& tx)
{
    checkStored(mac_NewID, node.ele_ID);
    const int slot = takeSlot(tx, all_Machine, used_MachineID, n_Machine, max_MachineID, "机器");
    // The in_buffer at the same slot number belongs to the machine and is made with it. It is
    // handed to the context first, as takeSlot does for the machine itself.
    tx.keep(all_inBuffer, slot);
    all_inBuffer[size_t(slot)] = std::make_shared<in_buffer>();
    // Must come before the next line, which overwrites ele_ID; afterwards the stored number would
    // be gone and the slot would be mapped to itself.
    mapStored(mac_NewID, node.ele_ID, slot);
    node.ele_ID = slot;
    machine& m = *all_Machine[size_t(slot)];
    // Marker and id are read only to get past them. The stored number used for the mapping is the
    // node's ele_ID, and mac_ID becomes the new slot.
    r.text();  // marker
    r.int16();  // the stored id
    m.mac_ID = slot;
    m.used_ID = r.int16();
    m.model_ID = r.int16();
    m.N = r.int16();
    m.icon_ID = r.int16();
    m.push_withLabor = r.int16();
    m.block_T = r.single();
    // One stored text fills both ct and ct0; the file has no line of its own for ct0.
    m.ct = m.ct0 = r.text();
    m.input_Index = r.int16();
    m.input_NumStr = r.text();
    m.input_Type = r.int16();
    m.mac_typeID = r.int16();
    m.newPrt_Name = r.text();
    m.output_Index = r.int16();
    m.output_NumStr = r.text();
    m.output_Type = r.int16();
    m.setup_CT = r.text();
    readSixRules(r, m);
    m.num_Labor = bounded(r, machine::kMaxLabor);
    for (int l = 1; l <= m.num_Labor; ++l) {
        const QString name = r.text();
        const int quantity = r.int16();
        const QString place = r.text();
        m.set_Labor(l, name, quantity, place);
    }
    readSetups(r, m, m.num_Setup, m.num_Break, true);
    // A machine gets its start event at time 0 once its whole record has been read. Pipes and
    // buffers get none here.
    scheduleStart(EventClass::Machine, slot, 0.0f, 0);
}

void readPipe(LineReader& r, model& node, ReadContext& tx)
{
    // Pipes, tanks and processors draw from one array and so share one limit. Their stored number
    // is neither checked nor noted, so nothing here leads from it to the new slot.
    const int slot = takeSlot(tx, all_Pipe, used_PipeID, n_Pipe, max_PipeID, "管道、储罐和处理器");
    tx.keep(all_inPipe, slot);
    all_inPipe[size_t(slot)] = std::make_shared<in_pipe>();
    node.ele_ID = slot;
    pipe& p = *all_Pipe[size_t(slot)];
    r.text();
    r.int16();
    p.mac_ID = slot;
    p.N = r.int16();
    p.block_T = r.single();
    p.ct = r.text();
    p.input_Index = r.int16();
    p.input_NumStr = r.text();
    p.input_Type = r.int16();
    p.mac_typeID = r.int16();
    p.newPrt_Name = r.text();
    p.output_Index = r.int16();
    p.output_NumStr = r.text();
    p.output_Type = r.int16();
    p.setup_CT = r.text();
    readSixRules(r, p);
    readSetups(r, p, p.num_Setup, p.num_Break, true);
    // The limit is the pipe's list size for rising and falling levels alike, and it is checked
    // before the first level is set.
    p.num_Rising = bounded(r, pipe::kListSize);
    for (int a = 1; a <= p.num_Rising; ++a) {
        p.set_risingLevelStr(a, r.text());
        p.set_risingActionStr(a, r.escaped());
        p.set_risingActionStr_RTF(a, r.escaped());
    }
    p.num_Falling = bounded(r, pipe::kListSize);
    for (int a = 1; a <= p.num_Falling; ++a) {
        p.set_fallingLevelStr(a, r.text());
        p.set_fallingActionStr(a, r.escaped());
        p.set_fallingActionStr_RTF(a, r.escaped());
    }
    p.initial_Fluid = r.int16();
    p.draw_ID = r.int16();
}

void readBuffer(LineReader& r, model& node, ReadContext& tx)
{
    // Same order as for machines: check the stored number, take the slot, note the mapping, then
    // overwrite ele_ID. A buffer has no companion object.
    checkStored(buf_NewID, node.ele_ID);
    const int slot = takeSlot(tx, all_Buffer, used_BufferID, n_Buffer, max_BufferID, "库存");
    mapStored(buf_NewID, node.ele_ID, slot);
    node.ele_ID = slot;
    buffer& b = *all_Buffer[size_t(slot)];
    r.text();
    r.int16();
    b.bf_ID = slot;
    b.N = r.int16();
    b.icon_ID = r.int16();
    b.bf_Type = static_cast<BufferMode>(r.int16());
    b.dest_Index = r.int16();
    b.dest_Type = r.int16();
    b.num_limit = r.int32();
    b.thre_T = r.text();
    b.used_ID = r.int16();
    for (QString* t : {&b.actOnInputStr, &b.actOnOutputStr, &b.pushStr, &b.actOnInputStr_RTF, &b.actOnOutputStr_RTF,
                       &b.pushStr_RTF})
        *t = r.escaped();
}

void readPart(LineReader& r, model& node, ReadContext& tx)
{
    checkStored(prt_NewID, node.ele_ID);
    const int slot = takeSlot(tx, all_Part, used_PartID, n_Part, max_PartID, "零件");
    mapStored(prt_NewID, node.ele_ID, slot);
    node.ele_ID = slot;
    Part& p = *all_Part[size_t(slot)];
    r.text();
    p.name = r.text();
    r.int16();
    // Both numbers are set to the new slot; the one in the file was read past on the line before.
    p.p_ID = p.cre_ID = slot;
    p.N = r.int16();
    p.icon_ID = r.int16();
    p.BOM = r.text();
    p.element_Name = r.text();
    p.prt_Type = r.int16();
    p.used_ID = r.int16();
    p.bf_Type = r.int16();
    p.dest_Index = r.int16();
    p.first_Arrival = r.single();
    p.interval = r.text();
    p.Max_num = r.int32();
    for (float* v : {&p.speed, &p.unload_Speed, &p.loaded_Speed, &p.start_Delay, &p.stop_Delay, &p.capacity})
        *v = r.single();
    for (QString* t : {&p.actOnCre, &p.actOnExit, &p.pushStr, &p.actOnCre_RTF, &p.actOnExit_RTF, &p.pushStr_RTF})
        *t = r.escaped();
    // Only parts of prt_Type 1 start by themselves: with first_Arrival = 2.5 an event is set for
    // time 2.5. It has to wait until here, since both fields come from the record.
    if (p.prt_Type == 1)
        scheduleStart(EventClass::PartSource, slot, p.first_Arrival, 1);
}

void readFluid(LineReader& r, model& node, ReadContext& tx)
{
    // Kept now because ele_ID is replaced below, while the context's map needs the old number.
    const int stored = node.ele_ID;
    const int slot = takeSlot(tx, all_Fluid, used_FluidID, n_Fluid, max_FluidID, "流体");
    node.ele_ID = slot;
    fluid& f = *all_Fluid[size_t(slot)];
    r.text();
    f.name = r.text();
    r.int16();
    f.p_ID = slot;
    tx.fluidIds.insert(stored, slot);
    f.N = r.int16();
    f.prt_Type = r.int16();
    f.bf_Type = r.int16();
    f.dest_Index = r.int16();
    f.first_Arrival = r.single();
    f.interval = r.text();
    f.Max_num = r.dbl();
    for (QString* t : {&f.actOnCre, &f.actOnExit, &f.pushStr, &f.actOnCre_RTF, &f.actOnExit_RTF, &f.pushStr_RTF})
        *t = r.escaped();
    f.Volume = r.dbl();
    f.head_Pos = r.dbl();
    f.drawColor = r.int32();
    f.pipe_drawID = r.int16();
    f.num_point = bounded(r, fluid::kListSize);
    for (int j = 1; j <= f.num_point; ++j) {
        const float x = r.single();
        const float y = r.single();
        f.set_pipePoint(j, x, y);
    }
    f.num_Mixture = bounded(r, fluid::kListSize);
    // These are still the numbers of the file. A fluid may name one that comes later in the model
    // and has no slot yet, so they are not translated here; tx.fluidIds holds the pairs of stored
    // number and slot.
    for (int m = 1; m <= f.num_Mixture; ++m)
        f.set_mixFluidID(m, r.int16());
}

void readShift(LineReader& r, model& node, ReadContext& tx)
{
    // Shifts do without takeSlot: n_Shift is both their count and their last slot, and there is no
    // table of used flags. The limit is tested before n_Shift moves.
    const int slot = n_Shift + 1;
    if (slot > kMaxShifts)
        throw ReadStop{QStringLiteral("班次数量超过系统上限") + QString::number(kMaxShifts)};
    tx.keep(all_Shift, slot);
    n_Shift = slot;
    all_Shift[size_t(slot)] = std::make_shared<Shift>();
    node.ele_ID = slot;
    Shift& s = *all_Shift[size_t(slot)];
    s.initial_WorkT = r.single();
    s.initial_resetT = r.single();
    s.num_Shift = r.int16();
    s.num_guan = r.int16();
    const int first = r.int16();
    const int last = r.int16();
    s.set_sectSE(1, first, last);
    for (int t = 1; t <= s.num_Shift; ++t) {
        const QString a = r.text();
        const QString b = r.text();
        const QString c = r.text();
        const QString d = r.text();
        s.set_Sift(t, a, b, c, d);
    }
}

// The cells of a value line, from the first on; fewer than needed stops the read.
QStringList cellsOf(const QString& line, int needed)
{
    // Every cell is followed by "\\": the text after the last one is no cell.
    QStringList cells = line.split(QLatin1Char('\\'));
    if (line.endsWith(QLatin1Char('\\')))
        cells.removeLast();
    // Surplus cells are accepted and left unread by the callers. "1\2\" and "1\2" both give two
    // cells, so with needed = 3 either one stops the read.
    if (cells.size() < needed)
        throw ReadStop{QStringLiteral("数值行的单元格少于") + QString::number(needed) + QStringLiteral("个")};
    return cells;
}

void readValueLines(LineReader& r, const model& node, Mdata& t)
{
    const float mode = node.initial_Value;
    if ((mode != 3.0f && mode != 2.0f) || (t.n_Dim != 2 && t.n_Dim != 3))
        return;
    // Name tables keep their names as texts, like text tables.
    const int kind = mode == 2.0f || t.type_ID == 8 ? 7 : t.type_ID;
    if (t.n_Dim == 2) {
        const QStringList cells = cellsOf(r.text(), t.n_Dim1);
        for (int i = 1; i <= t.n_Dim1; ++i)
            t.set_Data(kind, 2, i, 0, 0, cells[i - 1]);
        return;
    }
    // In mode 3 the rows may outnumber n_Dim1, so the text store is sized by all_Chuguan before
    // the first row goes in. Mode 2 keeps the size it has, which is why the loop has to drop rows.
    if (mode == 3.0f)
        t.Redefine_dataStr(t.all_Chuguan, t.n_Dim2);
    for (int row = 1; row <= t.all_Chuguan; ++row) {
        // Read before the row is judged, so that a dropped row still uses up its line. With
        // all_Chuguan = 5 and n_Dim1 = 3 in mode 2, rows 4 and 5 are read and thrown away, and the
        // next record starts where it should.
        const QString line = r.text();
        if (mode == 2.0f && row > t.n_Dim1)
            continue;  // rows beyond the table are read past
        const QStringList cells = cellsOf(line, t.n_Dim2);
        for (int c = 1; c <= t.n_Dim2; ++c)
            t.set_Data(kind, 3, row, c, 0, cells[c - 1]);
    }
}

void readVariable(LineReader& r, model& node)
{
    auto table = Mdata::create();
    node.data = table;
    Mdata& t = *table;
    t.data = r.single();
    t.data_S = r.text();
    t.name = r.text();
    t.type_ID = r.int16();
    t.n_Dim = r.int16();
    t.n_Dim1 = r.int16();
    t.n_Dim2 = r.int16();
    t.n_Dim3 = r.int16();
    if (t.n_Dim > 1) {
        // The table takes its dimensions before sections, columns and cells are put in. A size it
        // refuses throws VbError, which read_KindRecord turns into a ReadStop.
        t.Redefine(static_cast<int>(node.type_ID), t.n_Dim, t.n_Dim1, t.n_Dim2, t.n_Dim3);
        t.beng_ID = r.int16();
        t.sec_NUM = r.int16();
        t.cur_Sect = r.int16();
        t.all_Chuguan = r.int16();
        t.num_Sect = r.int16();
        for (int s = 1; s <= t.num_Sect; ++s) {
            // The file has the first row ahead of the last, but set_splitSE takes the last one
            // first, the mirror of get_splitSE in writeVariable.
            const int first = r.int16();
            const int last = r.int16();
            t.set_splitSE(Variant(s), last, first);
        }
        t.num_Guan = r.int16();
        for (int g = 1; g <= t.num_Guan; ++g)
            t.set_guanBeng(Variant(g), r.int16());
        t.num_Col = r.int16();
        for (int c = 1; c <= t.num_Col; ++c) {
            const QString name = r.text();
            t.set_colItem(c, name, r.int16());
        }
        readValueLines(r, node, t);
    }
    // Neither case has value lines in the file: the first has n_Dim 1, and in the second
    // initial_Value is 1, not 2 or 3. It comes last because the dimensions must be known.
    if ((node.N == 2 && t.n_Dim == 1) || (node.initial_Value == 1.0f && t.n_Dim > 1))
        locate_InitExcel(node);
}

}  // namespace

void write_KindRecord(LineWriter& w, const model& node, bool withRtf)
{
    switch (kind_Record(node)) {
    case KindRecord::Shift: {
        static const Shift none;
        // kind_Record has already made sure that ele_ID is above 0, so only the upper end is
        // tested before the array is indexed.
        const Shift* s = node.ele_ID <= kMaxShifts ? all_Shift[size_t(node.ele_ID)].get() : nullptr;
        writeShift(w, s ? *s : none);
        break;
    }
    case KindRecord::Variable: writeVariable(w, node); break;
    case KindRecord::Machine: {
        // A node whose element is gone is still written as a full record, with the values of a
        // default machine. The reader decides by the node alone and would otherwise take the lines
        // of whatever follows for this record. The other element kinds do the same.
        static const machine none;
        const machine* m = machine_At(node.ele_ID);
        writeMachine(w, m ? *m : none, withRtf);
        break;
    }
    case KindRecord::PipeFamily: {
        static const pipe none;
        const pipe* p = pipe_At(node.ele_ID);
        writePipe(w, p ? *p : none, node.type_ID, withRtf);
        break;
    }
    case KindRecord::Buffer: {
        static const buffer none;
        const buffer* b = buffer_At(node.ele_ID);
        writeBuffer(w, b ? *b : none, withRtf);
        break;
    }
    case KindRecord::Part: {
        static const Part none;
        const Part* p = part_At(node.ele_ID);
        writePart(w, p ? *p : none, withRtf);
        break;
    }
    case KindRecord::Fluid: {
        static const fluid none;
        const fluid* f = fluid_At(node.ele_ID);
        writeFluid(w, f ? *f : none, withRtf);
        break;
    }
    case KindRecord::None: break;
    }
}

void read_KindRecord(LineReader& r, model& node, ReadContext& tx)
{
    // Only VbError is translated; a ReadStop thrown by the readers passes through as it is.
    // Nothing is undone here, so after a stop the slots taken, counters and node fields stay as
    // the reader left them.
    try {
        switch (kind_Record(node)) {
        case KindRecord::Shift: readShift(r, node, tx); break;
        case KindRecord::Variable: readVariable(r, node); break;
        case KindRecord::Machine: readMachine(r, node, tx); break;
        case KindRecord::PipeFamily: readPipe(r, node, tx); break;
        case KindRecord::Buffer: readBuffer(r, node, tx); break;
        case KindRecord::Part: readPart(r, node, tx); break;
        case KindRecord::Fluid: readFluid(r, node, tx); break;
        case KindRecord::None: break;
        }
    } catch (const VbError& e) {
        // The value table refused a size or an index.
        throw ReadStop{QStringLiteral("数据表：") + e.description};
    }
}

}  // namespace Model_files
}  // namespace kova
