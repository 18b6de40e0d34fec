#include "optimisation/OptFile.h"

#include "engine/run/RunControl.h"
#include "optimisation/OptSetup.h"
#include "persistence/ModelCommands.h"
#include "persistence/ModelFiles.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "platform/textfile/TextFile.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace kova {

namespace {

const QString kFilter = QStringLiteral("所有文件(*.KVopt)|*.KVopt");

QString demoFolder()
{
    return textfile::programFolder() + QStringLiteral("/Demo");
}

void setCaption(const QString& path)
{
    frmMDI::window_Caption = QStringLiteral(" 当前文件") + path;
    frmMDI::view_Changed();
}

// The lines of a file in order; false once a line the counts promise is missing.
class Lines {
public:
    explicit Lines(const QStringList& lines) : lines_(lines) {}
    bool next(QString& out)
    {
        if (at_ >= lines_.size())
            return false;
        out = lines_[at_++];
        return true;
    }

private:
    const QStringList& lines_;
    qsizetype at_ = 0;
};

enum class CountRead { Ok, Missing, TooLarge };

// count = the leading number of a line rounded to a 16-bit whole number (a negative one: no rows).
CountRead readCount(Lines& in, int& count)
{
    QString line;
    if (!in.next(line))
        return CountRead::Missing;
    try {
        count = std::max<int>(0, vb::roundToInt16(vb::val(line)));
    } catch (const VbError&) {
        return CountRead::TooLarge;
    }
    return CountRead::Ok;
}

// The whole file into rows; nothing reaches the lists unless every promised line is there.
CountRead readRows(const QStringList& lines, std::vector<Model_base::OptVariableRow>& vars,
                   std::vector<Model_base::OptConstraintRow>& cons)
{
    Lines in(lines);
    int n = 0;
    if (const CountRead r = readCount(in, n); r != CountRead::Ok)
        return r;
    for (int i = 0; i < n; ++i) {
        Model_base::OptVariableRow row;
        for (QString* cell : {&row.name, &row.path, &row.kind, &row.minimum, &row.maximum, &row.step, &row.values})
            if (!in.next(*cell))
                return CountRead::Missing;
        vars.push_back(row);
    }
    int m = 0;
    if (const CountRead r = readCount(in, m); r != CountRead::Ok)
        return r;
    for (int k = 0; k < m; ++k) {
        Model_base::OptConstraintRow row;
        for (QString* cell : {&row.expression, &row.relation, &row.value})
            if (!in.next(*cell))
                return CountRead::Missing;
        cons.push_back(row);
    }
    return CountRead::Ok;
}

// The lines of the file the set-up makes.
QStringList setupLines()
{
    using namespace Model_base;
    QStringList lines;
    lines << vb::numberLineInt(int64_t(opt_varList.size()));
    for (const OptVariableRow& r : opt_varList)
        lines << r.name << r.path << r.kind << r.minimum << r.maximum << r.step << r.values;
    lines << vb::numberLineInt(int64_t(opt_conList.size()));
    for (const OptConstraintRow& r : opt_conList)
        lines << r.expression << r.relation << r.value;
    return lines;
}

// The set-up as its file holds it: the lines last read, written or emptied, and that file ("" when
// it has none). Before any of these, the empty set-up.
struct SavedSetup {
    std::optional<QStringList> lines;
    QString path;
};
SavedSetup g_saved;

// A taken path written, told and named in the title bar.
bool writeSetup(const QString& path)
{
    if (!Model_base::save_OPTfile(path))
        return false;
    setCaption(path);
    desktop().msgBox(QStringLiteral("OPT配置文件保存完成！"));
    return true;
}

// The save dialog of "保存文件", offering the model's name with ".KVopt" (so that opening the
// model finds it); false when cancelled or not written.
bool chooseAndWrite()
{
    const QString& model = Model_base::cur_FilePath;
    const QString offered = model.isEmpty() ? demoFolder() : model.left(model.size() - 6) + QStringLiteral(".KVopt");
    const QString path = frmMDI::ask_SavePath(kFilter, {}, offered);
    return !path.isEmpty() && writeSetup(path);
}

}  // namespace

namespace Model_base {

bool save_OPTfile(const QString& path)
{
    const QStringList lines = setupLines();
    const textfile::FileResult written = textfile::writeLines(path, lines);
    if (!written) {
        desktop().msgBox(QStringLiteral("OPT配置文件保存失败：") + path + QStringLiteral(" ") + written.description()
                         + QStringLiteral("，请核查！"));
        return false;
    }
    mark_SetupSaved(path);
    return true;
}

bool open_OPTfile(const QString& path)
{
    QStringList lines;
    const textfile::FileResult read = textfile::readLines(path, lines);
    if (!read) {
        desktop().msgBox(QStringLiteral("OPT配置文件打开错误：") + path + QStringLiteral(" ") + read.description()
                         + QStringLiteral("，请核查！"));
        return false;
    }
    std::vector<OptVariableRow> vars;
    std::vector<OptConstraintRow> cons;
    switch (readRows(lines, vars, cons)) {
    case CountRead::Ok:
        break;
    case CountRead::Missing:
        desktop().msgBox(QStringLiteral("OPT配置文件不完整，行数少于文件中的变量和约束条件数量：") + path
                         + QStringLiteral("，请核查！"));
        return false;
    case CountRead::TooLarge:
        desktop().msgBox(QStringLiteral("OPT配置文件中的变量或约束条件数量超出范围：") + path + QStringLiteral("，请核查！"));
        return false;
    }
    for (OptVariableRow& r : vars)
        add_OPTvarRow(std::move(r));
    for (OptConstraintRow& r : cons)
        add_OPTconRow(std::move(r));
    opt_numVar = static_cast<int>(vars.size());
    opt_numCon = static_cast<int>(cons.size());
    mark_SetupSaved(path);
    check_OPTvars();
    return true;
}

bool setup_Changed()
{
    if (g_saved.lines)
        return setupLines() != *g_saved.lines;
    return !opt_varList.empty() || !opt_conList.empty();
}

void mark_SetupSaved(const QString& path)
{
    g_saved = {setupLines(), path};
}

void reset_OptFile()
{
    g_saved = {};
}

}  // namespace Model_base

namespace frmMDI {

void Comd13_Click()
{
    const QString path = desktop().openFileName(QString(), kFilter, demoFolder());
    if (path.isEmpty())
        return;
    setCaption(path);
    Model_base::clear_OPTlists();
    // The set-up the user chose to replace is gone; a file that cannot be read leaves none.
    Model_base::mark_SetupSaved(QString());
    if (Model_base::open_OPTfile(path))
        desktop().msgBox(QStringLiteral("OPT配置文件打开完成！"));
}

void Comd14_Click()
{
    chooseAndWrite();
}

bool save_SetupChanges()
{
    return g_saved.path.isEmpty() ? chooseAndWrite() : writeSetup(g_saved.path);
}

}  // namespace frmMDI

}  // namespace kova
