/*
 * Takes the result rows of a search two ways: out to a workbook, through a chooser the window
 * supplies, and back into the model. For an export the row count is left in num_Line before
 * chooser_Call runs. For the model, a row's texts become numbers in opt_varValue,
 * apply_OPTsolution applies them, and the variables are then sorted by apply_Target to word the
 * status line.
 */
#include "optimisation/ResultsList.h"

#include "engine/run/RunControl.h"
#include "grid/VariableView.h"
#include "optimisation/ApplySolution.h"
#include "optimisation/OptSetup.h"
#include "optimisation/RunPanel.h"
#include "planning/PlanningTables.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

namespace kova::init_OPTview {

int32_t num_Line = 0;
std::function<void(const QString& path, const QString& caption)> chooser_Call;

// With three variables, cell 1 is the result, cells 2 to 4 are paras 0 to 2 and cell 5 is the
// best; other numbers give an empty text.
QString sub_Item(const ResultRow& row, int j)
{
    if (j == 1)
        return row.results;
    if (j >= 2 && j <= int(row.paras.size()) + 1)
        return row.paras[j - 2];
    if (j == int(row.paras.size()) + 2)
        return row.best;
    return {};
}

int sub_ItemCount()
{
    // The columns of the search that made the rows: "序号", "Results", the variables, "Best".
    return columns.size() >= 3 ? int(columns.size()) - 1 : 0;
}

void Command1_Click()
{
    if (!chooser_Call)
        return;
    num_Line = static_cast<int32_t>(rows.size());
    const QString path =
        desktop().openFileName(QString(), QStringLiteral("所有文件(*.xls,*.xlsx,*.xlam)|*.xls;*.xlsx;*.xlam"));
    if (path.isEmpty())
        return;
    // The cap depends on the chosen file, so it has to follow the dialog; a cancelled dialog
    // leaves num_Line at the uncapped count.
    num_Line = init_VARview::export_RowCap(path, num_Line);
    chooser_Call(path, QStringLiteral("仿真实验数据导出："));
}

namespace {

// The variables of a solution by where applying puts their values, each as
// "full name:variable = value".
struct Placed {
    QStringList written;
    QStringList trialRun;
    QStringList nowhere;
};

// Reads the values from opt_varValue, so the row must have been copied there before.
Placed placedValues()
{
    using namespace Model_base;
    Placed out;
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity; ++i) {
        const ModelPtr& node = opt_varNode[size_t(i)];
        if (!node)
            continue;
        const QString text = node->fullName() + QLatin1Char(':') + opt_varName[size_t(i)] + QStringLiteral(" = ")
                             + vb::formatSingle(opt_varValue[size_t(i)]);
        switch (apply_Target(*node, opt_varName[size_t(i)])) {
        case ApplyTarget::Model:
            out.written << text;
            break;
        case ApplyTarget::TrialRun:
            out.trialRun << text;
            break;
        case ApplyTarget::Nowhere:
            out.nowhere << text;
            break;
        }
    }
    return out;
}

QString notSet(const QStringList& values, const QString& why)
{
    // An empty group adds nothing, which lets appliedText append both groups without testing them.
    if (values.isEmpty())
        return {};
    return QStringLiteral("；本命令不能设置：") + values.join(QStringLiteral("，")) + QStringLiteral("（") + why
           + QStringLiteral("）");
}

// The status line after a row was applied: what went into the model, then what could not.
QString appliedText(int row, const Placed& p)
{
    const QString which = row == 0 ? QStringLiteral("最优结果（第1行）") : QStringLiteral("结果第%1行").arg(row + 1);
    QString text = p.written.isEmpty()
                       ? QStringLiteral("信息提示：未将") + which + QStringLiteral("的任何参数设置为模型")
                       : QStringLiteral("信息提示：已将") + which + QStringLiteral("设置为模型：")
                             + p.written.join(QStringLiteral("，"));
    text += notSet(p.trialRun, QStringLiteral("模型变量的值只在寻优的试验运行中代入，不写入模型"));
    text += notSet(p.nowhere, QStringLiteral("模型中没有接受该参数的元素"));
    return text + QStringLiteral("\r\n");
}

}  // namespace

void m_setModel_Click(int row)
{
    using namespace Model_base;
    // A search rewrites the solution at every trial.
    if (row < 0 || row >= int(rows.size()) || frmMDI::opt_PanelView().searching)
        return;
    const ResultRow& r = rows[size_t(row)];
    // The row may come from a search with another number of variables, so its own cell count
    // limits the loop too; variables beyond it keep their values.
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity && i <= int(r.paras.size()); ++i)
        opt_varValue[size_t(i)] = static_cast<float>(leading_Number(r.paras[i - 1]));
    // On failure the status line stays as it was, though opt_varValue already holds the row's
    // values.
    if (!apply_OPTsolution())
        return;
    frmMDI::run_View().panel5 = appliedText(row, placedValues());
    frmMDI::view_Changed();
}

void reset_ResultsList()
{
    num_Line = 0;
    // chooser_Call belongs to the window that installed it.
}

}  // namespace kova::init_OPTview
