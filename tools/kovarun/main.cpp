// kovarun MODEL.KVsim [--until T]: runs a model headless, as the program would after opening it.
// kovarun --trials [--script-timeout MS] MODEL.KVsim: a trial worker of the optimiser (the
// model and the optimisation file beside it read once, trials read from standard input and
// answered on standard output, optimisation/TrialWorker.h); with --fork-server it forks such
// workers on request instead, each from the model read once.
// The core starts in a fresh state as the main window's load makes it (default modules from the
// data folder beside the binary), with the model opened by the model reader in place of the new
// model the window would show (so the default modules are read once), runs it with the run
// control to its run length (or T), and prints the statistics rows of every machine, buffer and
// part source as the statistics operations fill them, each kind after a header of its report's
// column heads, then the clock: one row a line, fields separated by tabs. A read or run failure,
// or a run the run command refused, prints the messages (standard error) and exits 1; a wrong
// command line exits 2.
#include "shell/Reset.h"
#include "engine/model/EventCalendar.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunDriver.h"
#include "engine/script/ScriptHost.h"
#include "optimisation/TrialWorker.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/TextFile.h"
#include "shell/MainShell.h"
#include "shell/StatisticsRows.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <optional>

#include <unistd.h>

using namespace kova;
using namespace kova::Model_base;

namespace {

const char* const kUsage =
    "usage: kovarun MODEL.KVsim [--until T]\n"
    "       kovarun --trials [--fork-server] [--script-timeout MS] MODEL.KVsim\n"
    "Runs a model file headless to its run length (8760, or T) and prints the statistics rows of\n"
    "its machines, buffers and part sources, each kind after a header line, then the clock.\n"
    "Exit code 0 on success, 1 when the model cannot be read or its run fails, 2 for a wrong\n"
    "command line.\n"
    "With --trials it serves the optimiser's trials on the model (one request a line on standard\n"
    "input, one answer a line on standard output) until its input ends; with --fork-server it\n"
    "forks such a worker for each fork line and hands it to the other end.\n";

void print(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

bool runFailed(frmMDI::RunEnd end)
{
    // A run the run command refused (a run length that is no length, or one the clock has
    // reached) did not happen: its message is told, and no rows stand for it.
    return end == frmMDI::RunEnd::PrepareFailed || end == frmMDI::RunEnd::HandlerStop
           || end == frmMDI::RunEnd::RetryStop || end == frmMDI::RunEnd::Refused || run_OK == 0;
}

struct CommandLine {
    QString model;
    QString until;  // empty: the model's own run length
    bool trials = false;
    bool forkServer = false;
    std::optional<int> scriptTimeout;
};

// "--script-timeout MS" taken out of args; false after the message when MS is no whole number.
bool takeTimeout(QStringList& args, CommandLine& line)
{
    const qsizetype at = args.indexOf(QStringLiteral("--script-timeout"));
    if (at < 0)
        return true;
    bool number = false;
    const int ms = at + 1 < args.size() ? args[at + 1].toInt(&number) : 0;
    if (!number) {
        std::fputs("kovarun: --script-timeout needs milliseconds\n", stderr);
        return false;
    }
    line.scriptTimeout = ms;
    args.remove(at, 2);
    return true;
}

// The command line, or nothing after its message (exit 2).
std::optional<CommandLine> parse(QStringList args)
{
    CommandLine line;
    line.trials = args.removeAll(QStringLiteral("--trials")) > 0;
    line.forkServer = args.removeAll(QStringLiteral("--fork-server")) > 0;
    if (line.forkServer && !line.trials) {
        std::fputs(kUsage, stderr);
        return std::nullopt;
    }
    if (!takeTimeout(args, line))
        return std::nullopt;
    if (const qsizetype at = args.indexOf(QStringLiteral("--until")); at >= 0) {
        if (at + 1 >= args.size()) {
            std::fputs("kovarun: --until needs a run length\n", stderr);
            return std::nullopt;
        }
        bool number = false;
        const double t = args[at + 1].toDouble(&number);
        if (!number || !std::isfinite(t)) {
            std::fprintf(stderr, "kovarun: the run length of --until is no number: %s\n",
                         args[at + 1].toLocal8Bit().constData());
            return std::nullopt;
        }
        line.until = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() != 1 || args.front().startsWith(QLatin1String("--"))) {
        std::fputs(kUsage, stderr);
        return std::nullopt;
    }
    line.model = args.front();
    return line;
}

// What the command line asks, after the start-up; its exit code.
int serveOrRun(const CommandLine& line, int answers)
{
    if (line.forkServer)
        return trialworker::serve_Forks(STDIN_FILENO, answers);
    if (line.trials)
        return trialworker::serve(STDIN_FILENO, answers);
    if (!line.until.isEmpty())
        frmMDI::Text2_Change(line.until);
    const RunDriver::Result result = RunDriver::run_ToEnd();
    if (runFailed(result.end))
        return 1;
    for (const QString& row : statistics_Lines())
        print(row);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    textfile::ignore_FileSizeSignal();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::optional<CommandLine> line = parse(args);
    if (!line)
        return 2;
    // A worker answers on a descriptor of its own: whatever else writes to standard output goes
    // to standard error instead.
    const int answers = line->trials ? ::dup(STDOUT_FILENO) : -1;
    if (line->trials)
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    reset_All();
    if (line->scriptTimeout)
        Model_base::set_ScriptTimeout(*line->scriptTimeout);
    int code = 1;
    if (const auto failure = frmMDI::load_ModelFile(line->model))
        desktop().msgBox(frmMDI::load_FailureText(failure->description, failure->number, failure->source));
    else if (file_ErrID != 1)
        code = serveOrRun(*line, answers);
    // The rows are out before what the scripts left to terminate runs (a Timeout of its own).
    std::fflush(stdout);
    // The engines end while the desktop and the model they may call are there: a static
    // object's end comes after theirs.
    const bool closed = Model_function::close_Engines();
    return code != 0 || closed ? code : 1;
}
