#include "shell/StatisticsRows.h"

#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Part.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"

#include <array>

namespace kova::Model_base {

namespace {

enum class StatKind { Machine, Buffer, Part };

// The kinds in the order they are printed, with the report's row-head caption and column heads
// (the buffer report has no row-head column: its first column is the buffer's name).
struct KindReport {
    StatKind kind;
    const char* word;
    std::vector<const char*> heads;
};

const std::array<KindReport, 3>& reports()
{
    static const std::array<KindReport, 3> r{{
        {StatKind::Machine,
         "machine",
         {"机器名称", "等待零件时间占比", "加工零件时间占比", "输出阻塞时间占比", "等待Labor时间占比", "Setup时间占比",
          "BreakDown时间占比", "已完成加工次数"}},
        {StatKind::Buffer,
         "buffer",
         {"库存名称", "Total in", "Total Out", "Max_Length", "Part Type Now In", "Part Type", "Part Qty"}},
        {StatKind::Part, "part", {"零件名称", "Part Entered", "Part Rejected", "Part in Process", "Part Shiped"}},
    }};
    return r;
}

constexpr int kPartColumns = 4;
constexpr int kBufferColumns = 7;
constexpr int kMachineColumns = 7;

QString joined(const QStringList& fields)
{
    return fields.join(QLatin1Char('\t'));
}

// The rows the single-value statistics table got, each after the element's kind and name.
void macRows(QStringList& out, const char* word, const QString& name, int columns)
{
    for (int r = 1; r <= n_staMacRow; ++r) {
        QStringList fields{QString::fromLatin1(word), name};
        for (int c = 1; c <= columns; ++c)
            fields << vb::formatSingle(sta_MacCell(r, c));
        out << joined(fields);
    }
}

// The lines of the text table (the element's name is its first cell).
void textRows(QStringList& out, const char* word, int columns)
{
    for (int r = 1; r <= n_staRow; ++r) {
        QStringList fields{QString::fromLatin1(word)};
        for (int c = 1; c <= columns; ++c)
            fields << sta_Cell(r, c);
        out << joined(fields);
    }
}

// A machine's rows, by the machine record's statistics operation (compiled in where the record
// has one).
template <typename M>
void machineRows(QStringList& out, M& m, const QString& name)
{
    if constexpr (requires { m.get_machineSta(); }) {
        m.get_machineSta();
        macRows(out, "machine", name, kMachineColumns);
    }
}

// The rows of one node when it is an element of the kind.
void elementRows(QStringList& out, StatKind kind, const model& node)
{
    reset_StatTables();
    switch (kind) {
    case StatKind::Machine:
        if (node.type_ID == NodeKind::Machine)
            if (machine* m = machine_At(node.ele_ID))
                machineRows(out, *m, node.fullName());
        break;
    case StatKind::Part:
        if (node.type_ID == NodeKind::Part)
            if (Part* p = part_At(node.ele_ID)) {
                p->get_prtSta();
                macRows(out, "part", node.fullName(), kPartColumns);
            }
        break;
    case StatKind::Buffer:
        if (node.type_ID == NodeKind::Buffer)
            if (buffer* b = buffer_At(node.ele_ID)) {
                b->get_bufferSta();
                textRows(out, "buffer", kBufferColumns);
            }
        break;
    }
}

}  // namespace

QStringList statistics_Lines()
{
    QStringList out;
    for (const KindReport& report : reports()) {
        QStringList rows;
        for (int32_t i = 1; i <= n_Node; ++i)
            if (const model& node = *all_Node[i]; node.ele_ID >= 1)
                elementRows(rows, report.kind, node);
        if (rows.isEmpty())
            continue;
        QStringList header{QString::fromLatin1(report.word)};
        for (const char* head : report.heads)
            header << QString::fromUtf8(head);
        out << joined(header) << rows;
    }
    reset_StatTables();
    out << joined({QStringLiteral("clock"), vb::formatSingle(simu_Clock)});
    return out;
}

}  // namespace kova::Model_base
