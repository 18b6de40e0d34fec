// kovarun MODEL.KVsim [--until T]: runs a model headless, as the program would after opening it.
// The core starts in a fresh state as the main window's load makes it (default modules from the
// data folder beside the binary), opens the model with the model reader, runs it with the run
// control to its run length (or T), and prints the statistics rows of every machine, buffer and
// part source as the statistics operations fill them, then the clock: one row a line, fields
// separated by tabs. A read or run failure prints the messages (standard error) and exits 1.
#include "shell/Reset.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Part.h"
#include "engine/model/StatTables.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "shell/MainShell.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace kova;
using namespace kova::Model_base;

namespace {

void print(const QStringList& fields)
{
    std::fputs(fields.join(QLatin1Char('\t')).toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

// The columns each statistics operation fills.
constexpr int kPartColumns = 4;
constexpr int kBufferColumns = 7;
constexpr int kMachineColumns = 7;

// The rows the single-value statistics table got, each after the element's kind and name.
void printMacRows(const char* kind, const QString& name, int columns)
{
    for (int r = 1; r <= n_staMacRow; ++r) {
        QStringList fields{QString::fromLatin1(kind), name};
        for (int c = 1; c <= columns; ++c)
            fields << vb::formatSingle(sta_MacCell(r, c));
        print(fields);
    }
}

// The rows of the text table (the element's name is its first cell).
void printTextRows(const char* kind, int columns)
{
    for (int r = 1; r <= n_staRow; ++r) {
        QStringList fields{QString::fromLatin1(kind)};
        for (int c = 1; c <= columns; ++c)
            fields << sta_Cell(r, c);
        print(fields);
    }
}

// A machine's row, by the machine record's statistics operation (compiled in where the record
// has one).
template <typename M>
void machineRow(M& m, const QString& name)
{
    if constexpr (requires { m.get_machineSta(); }) {
        m.get_machineSta();
        printMacRows("machine", name, kMachineColumns);
    }
}

void printStatistics()
{
    for (int32_t i = 1; i <= n_Node; ++i) {
        const model& node = *all_Node[i];
        if (node.ele_ID < 1)
            continue;
        reset_StatTables();
        if (node.type_ID == NodeKind::Machine) {
            if (machine* m = machine_At(node.ele_ID))
                machineRow(*m, node.fullName());
        } else if (node.type_ID == NodeKind::Part) {
            if (Part* p = part_At(node.ele_ID)) {
                p->get_prtSta();
                printMacRows("part", node.fullName(), kPartColumns);
            }
        } else if (node.type_ID == NodeKind::Buffer) {
            if (buffer* b = buffer_At(node.ele_ID)) {
                b->get_bufferSta();
                printTextRows("buffer", kBufferColumns);
            }
        }
    }
    reset_StatTables();
    print({QStringLiteral("clock"), vb::formatSingle(simu_Clock)});
}

bool runFailed(frmMDI::RunEnd end)
{
    return end == frmMDI::RunEnd::PrepareFailed || end == frmMDI::RunEnd::HandlerStop
           || end == frmMDI::RunEnd::RetryStop || run_OK == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString until;
    if (const qsizetype at = args.indexOf(QStringLiteral("--until")); at >= 0 && at + 1 < args.size()) {
        until = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        std::fputs("usage: kovarun MODEL.KVsim [--until T]\n", stderr);
        return 2;
    }
    reset_All();
    if (const auto failure = frmMDI::load_Model()) {
        desktop().msgBox(frmMDI::load_FailureText(failure->description, failure->number, failure->source));
        return 1;
    }
    frmMDI::open_ModelFile(args.front());
    if (file_ErrID == 1)
        return 1;
    if (!until.isEmpty())
        frmMDI::Text2_Change(until);
    const RunDriver::Result result = RunDriver::run_ToEnd();
    if (runFailed(result.end))
        return 1;
    printStatistics();
    return 0;
}
