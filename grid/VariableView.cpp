/*
 * Turns an array variable into a list of texts and starts its export. dis_Array fills the shared
 * columns and rows, and Command1_Click later counts those rows, so the display has to be filled
 * before an export. The chooser receives just a path and a caption; the number of rows to export
 * is left for it in num_Line.
 */
#include "grid/VariableView.h"

#include "datatables/Mdata.h"
#include "engine/script/NodeValues.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

namespace kova::init_VARview {

QString Label1;
std::vector<Column> columns;
std::vector<QStringList> rows;
int num_col = 0;
int32_t num_Line = 0;
int varView_OpenID = 0;
std::function<void(const QString& path, const QString& caption)> chooser_Call;

namespace {

// Appends to the list, so the "序号" column must already be there; num_col leaves that column out.
void valueColumns(int n)
{
    for (int k = 1; k <= n; ++k)
        columns.push_back({QStringLiteral("列 ") + QString::number(k), 1000});
    num_col = n;
}

bool endsWith(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

}  // namespace

void dis_Array(const model& node)
{
    columns.clear();
    rows.clear();
    columns.push_back({QStringLiteral("序号"), 650});
    Label1 = QStringLiteral("数组变量名：") + node.fullName();
    const Mdata* d = node.data.get();
    if (!d)
        return;
    if (d->n_Dim == 2) {
        valueColumns(d->n_Dim1);
        // A list has no row dimension, so its values form a single row numbered 1; three values
        // give four texts.
        QStringList row{QStringLiteral("1")};
        for (int k = 1; k <= d->n_Dim1; ++k)
            row << vb::formatSingle(Model_base::get_NodeValueDim1(node, k));
        rows.push_back(row);
    } else if (d->n_Dim == 3) {
        valueColumns(d->n_Dim2);
        for (int i = 1; i <= d->n_Dim1; ++i) {
            QStringList row{QString::number(i)};
            for (int j = 1; j <= d->n_Dim2; ++j)
                row << vb::formatSingle(Model_base::get_NodeValueDim2(node, i, j));
            rows.push_back(row);
        }
    }
}

int32_t export_RowCap(const QString& path, int32_t lines)
{
    // "book.xlsx" does not end in "xls", so the two tests cannot overlap. Exactly 65000 lines pass
    // without a message, and a path with another ending is not capped.
    if (endsWith(path, "xls")) {
        if (lines > 65000) {
            desktop().msgBox(QStringLiteral("数据行数超限， Excel 2003/2007版本最大行数超限，只存储 65000行以内的数据！"));
            return 65000;
        }
    } else if (endsWith(path, "xlsx") || endsWith(path, "xlam")) {
        if (lines > 1000000) {
            desktop().msgBox(QStringLiteral("数据行数超限, Excel 2007及以上版本 ，只存储 1000000行以内的数据！"));
            return 1000000;
        }
    }
    return lines;
}

void Command1_Click()
{
    if (!chooser_Call)
        return;
    num_Line = static_cast<int32_t>(rows.size());
    const QString path = desktop().openFileName(QString(), QStringLiteral("所有文件(*.xls,*.xlsx,*.xlam)|*.xls;*.xlsx;*.xlam"));
    if (path.isEmpty())
        return;
    // Must precede the chooser call. With 70000 rows and an ".xls" path num_Line becomes 65000,
    // while rows itself stays complete.
    num_Line = export_RowCap(path, num_Line);
    chooser_Call(path, QStringLiteral("仿真实验数据导出："));
}

void reset_VariableView()
{
    Label1.clear();
    columns.clear();
    rows.clear();
    num_col = 0;
    num_Line = 0;
    varView_OpenID = 0;
}

}  // namespace kova::init_VARview
