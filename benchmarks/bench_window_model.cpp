// The main window on a model of 2 000 elements, each with its picture and name label on the
// layout (benchmarks/make_line_models.py --layout writes it): the program started as its main()
// starts it, on the offscreen platform, and each step a user takes timed as the user meets it,
// the window painted at its end:
//   open    文件 > 打开 with the file (read, tree, layout drawn);
//   draw    the view bar's "重置显示" (the whole layout drawn again);
//   run     the fast run to T (the run length typed into its box, then the fast-run button);
//   tick    the model's entry ticked in the model tree (every element below it marked);
//   report  the report bar's "机器报表" (every machine's row, the first page shown).
// Each pass opens the file again; the figures are the best of the passes, wall and processor
// time. The first pass's report must hold the rows kovarun (beside this program) prints for the
// same file and run length.
//   bench_window_model FILE [--until T] [--passes N]     (T 10, N 3 when not given)
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/run/RunControl.h"
#include "grid/GridWindow.h"
#include "grid/ReportGrids.h"
#include "ui/Module1.h"
#include "ui/QtDesktop.h"
#include "ui/R_Layout.h"
#include "ui/ReportWindows.h"
#include "ui/SmallWindows.h"
#include "ui/frmMDI.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMdiArea>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>

using namespace kova;

namespace {

enum Step { Open, Draw, Run, Tick, Report, kSteps };
constexpr std::array<const char*, kSteps> kStepNames{"open", "draw", "run", "tick", "report"};

// The program's own desktop, but for the answers a user would give: the file in the open
// dialog, "否" to saving the model, "确定" to anything else (which is told, and fails the run).
class AnsweringDesktop : public ui::QtDesktop {
public:
    explicit AnsweringDesktop(QString file) : file_(std::move(file)) {}
    int msgBox(const QString& prompt, int flags, const QString&) override
    {
        if (prompt.contains(QStringLiteral("是否保存对模型的修改")))
            return vbNo;
        std::fprintf(stderr, "bench_window_model: message: %s\n", qPrintable(prompt));
        told = true;
        return (flags & 7) == vbYesNo || (flags & 7) == vbYesNoCancel ? vbNo : vbOK;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return file_; }
    bool told = false;

private:
    QString file_;
};

// Lets the window system deliver what is pending, then paints the window as the screen shows it.
void settleAndPaint(ui::frmMDI& window)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    window.grab();
}

// Wall and processor seconds of a step: on a shared machine the processor's are the steadier.
struct Seconds {
    double wall = 1e9;
    double cpu = 1e9;
};

double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Seconds timed(ui::frmMDI& window, const std::function<void()>& step)
{
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuNow();
    step();
    settleAndPaint(window);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), cpuNow() - c0};
}

// The machine rows kovarun prints for the file run to T: full name to figures.
std::map<QString, QStringList> kovarunMachines(const QString& file, const QString& until)
{
    QProcess run;
    run.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kovarun"), {file, QStringLiteral("--until"), until});
    std::map<QString, QStringList> rows;
    if (!run.waitForFinished(-1) || run.exitCode() != 0)
        return rows;
    for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() > 2 && fields[0] == QLatin1String("machine") && fields[1].startsWith(QLatin1String("MM_Model_")))
            rows[fields[1]] = fields.mid(2);
    }
    return rows;
}

// The report's rows (all pages) against kovarun's: how many differ or are missing.
int differences(const std::map<QString, QStringList>& printed)
{
    const grid::GridWindow& g = ui::report_Window(ReportKind::Machines)->Picture1->grid();
    const std::vector<QString>& names = report_Grids::row_Names(ReportKind::Machines);
    int wrong = 0;
    for (size_t r = 1; r < names.size(); ++r) {
        QStringList cells;
        for (int c = 1; c <= g.num_col; ++c)
            cells << g.slot().cell(c, int(r));
        const auto found = printed.find(QStringLiteral("MM_Model_") + names[r]);
        wrong += found == printed.end() || found->second != cells ? 1 : 0;
    }
    return wrong;
}

QAction* action(ui::frmMDI& window, const std::function<bool(const QAction&)>& is)
{
    for (QAction* a : window.findChildren<QAction*>())
        if (is(*a))
            return a;
    return nullptr;
}

int machinesInModel()
{
    int n = 0;
    for (int32_t i = 1; i <= Model_base::n_Node; ++i) {
        const model& node = *Model_base::all_Node[i];
        n += node.type_ID == NodeKind::Machine && node.ele_ID > 0 && node.fullName().startsWith(QStringLiteral("MM_Model_"))
                 ? 1
                 : 0;
    }
    return n;
}

// One pass; false when a step could not be taken or the report is not every machine's.
bool pass(ui::frmMDI& window, const QString& until, std::array<Seconds, kSteps>& seconds)
{
    QAction* open = action(window, [](const QAction& a) { return a.objectName() == QLatin1String("m_12"); });
    QAction* reset = action(window, [](const QAction& a) { return a.data().toString() == QStringLiteral("重置显示"); });
    if (!open || !reset) {
        std::fputs("bench_window_model: the open command or the view bar's reset is missing\n", stderr);
        return false;
    }
    seconds[Open] = timed(window, [&] { open->trigger(); });
    const int machines = machinesInModel();
    seconds[Draw] = timed(window, [&] { reset->trigger(); });
    seconds[Run] = timed(window, [&] {
        window.Text2->setText(until);
        window.Comd8->click();
    });
    QTreeView* tree = window.model_tree;
    const QModelIndexList model = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                       QStringLiteral("Model"), 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (model.size() != 1) {
        std::fputs("bench_window_model: no model entry in the tree\n", stderr);
        return false;
    }
    seconds[Tick] = timed(window, [&] { tree->model()->setData(model.front(), Qt::Checked, Qt::CheckStateRole); });
    seconds[Report] = timed(window, [&] { window.Label3[3]->onClick(3); });
    const ui::ReportWindow* report = ui::report_Window(ReportKind::Machines);
    const bool shown = report && report->isVisible() && window.mdiArea->activeSubWindow() == report->window();
    const int rows = report ? static_cast<int>(report_Grids::row_Names(ReportKind::Machines).size()) - 1 : 0;
    std::printf("  %d machines in the model, %d rows in the report%s, clock %s\n", machines, rows,
                shown ? "" : " (not shown)", qPrintable(frmMDI::clock_Text(Model_base::simu_Clock)));
    return shown && rows == machines && machines > 0;
}

// The figures of the window's report are those kovarun prints for the same file and run length.
bool sameAsKovarun(const QString& file, const QString& until)
{
    const std::map<QString, QStringList> printed = kovarunMachines(file, until);
    const int wrong = printed.empty() ? -1 : differences(printed);
    std::printf("  the report's rows against kovarun's %d machine rows: %d differ\n", int(printed.size()), wrong);
    return wrong == 0;
}

// The steps of every pass in the running program, then the program closed.
void journey(const QString& file, const QString& until, int passes, std::array<Seconds, kSteps>& best, bool& ok)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = dynamic_cast<ui::startup*>(w); s && s->isVisible())
            s->onTick();
    ui::frmMDI* window = ui::main_Window();
    ok = window != nullptr;
    for (int p = 1; ok && p <= passes; ++p) {
        std::array<Seconds, kSteps> seconds{};
        ok = pass(*window, until, seconds) && (p > 1 || sameAsKovarun(file, until));
        std::printf("pass %d:", p);
        for (int s = 0; s < kSteps; ++s) {
            const Seconds& t = seconds[size_t(s)];
            std::printf(" %s %.3f s (cpu %.3f s)", kStepNames[size_t(s)], t.wall, t.cpu);
            best[size_t(s)].wall = std::min(best[size_t(s)].wall, t.wall);
            best[size_t(s)].cpu = std::min(best[size_t(s)].cpu, t.cpu);
        }
        std::printf("\n");
    }
    if (window)
        window->close();
}

// Runs f once the entry procedure's event loop runs.
void inTheEventLoop(std::function<void()> f)
{
    QTimer::singleShot(0, [f = std::move(f)]() mutable {
        if (QThread::currentThread()->loopLevel() == 0)
            inTheEventLoop(std::move(f));
        else
            f();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString until = QStringLiteral("10");
    int passes = 3;
    bool usage = argc < 2;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--until") == 0)
            until = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--passes") == 0)
            passes = std::atoi(argv[i + 1]);
        else
            usage = true;
    }
    if (usage || argc % 2 != 0 || passes < 1 || until.toDouble() <= 0) {
        std::fputs("usage: bench_window_model FILE [--until T] [--passes N] (FILE written by "
                   "benchmarks/make_line_models.py --layout)\n",
                   stderr);
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (!QFileInfo::exists(file)) {
        std::printf("missing model file %s\n", qPrintable(file));
        return 1;
    }
    AnsweringDesktop answers(file);
    ScopedDesktop useIt(answers);
    QTemporaryDir lock;
    std::array<Seconds, kSteps> best;
    bool ok = false;
    inTheEventLoop([&] { journey(file, until, passes, best, ok); });
    const int code = ui::Module1::Main(app, lock.filePath(QStringLiteral("kova.lock")));
    if (!ok || answers.told || code != 0) {
        std::printf("%s could not be opened, run and reported in the window\n", qPrintable(file));
        return 1;
    }
    std::printf("window on %s, run to T = %s, best of %d:", qPrintable(QFileInfo(file).fileName()), qPrintable(until),
                passes);
    for (int s = 0; s < kSteps; ++s)
        std::printf(" %s %.3f s (cpu %.3f s)", kStepNames[size_t(s)], best[size_t(s)].wall, best[size_t(s)].cpu);
    std::printf("\n");
    return 0;
}
