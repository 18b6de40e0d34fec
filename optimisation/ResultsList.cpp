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
    num_Line = init_VARview::export_RowCap(path, num_Line);
    chooser_Call(path, QStringLiteral("仿真实验数据导出："));
}

void m_setModel_Click(int row)
{
    using namespace Model_base;
    // A search rewrites the solution at every trial.
    if (row < 0 || row >= int(rows.size()) || frmMDI::opt_PanelView().searching)
        return;
    const ResultRow& r = rows[size_t(row)];
    QStringList set;
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity && i <= int(r.paras.size()); ++i) {
        opt_varValue[size_t(i)] = static_cast<float>(leading_Number(r.paras[i - 1]));
        if (const ModelPtr& node = opt_varNode[size_t(i)])
            set << node->fullName() + QLatin1Char(':') + opt_varName[size_t(i)] + QStringLiteral(" = ")
                       + vb::formatSingle(opt_varValue[size_t(i)]);
    }
    if (!apply_OPTsolution())
        return;
    // What was written into the model, in the status line.
    frmMDI::run_View().panel5 = QStringLiteral("信息提示：")
                                + (row == 0 ? QStringLiteral("已将最优结果（第1行）设置为模型：")
                                            : QStringLiteral("已将结果第%1行设置为模型：").arg(row + 1))
                                + set.join(QStringLiteral("，")) + QStringLiteral("\r\n");
    frmMDI::view_Changed();
}

void reset_ResultsList()
{
    num_Line = 0;
    // chooser_Call belongs to the window that installed it.
}

}  // namespace kova::init_OPTview
