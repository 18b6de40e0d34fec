// The pie-chart and time-series dialogs ("Piechart 初始化", "Timeseries 初始化"), near twins that
// edit one item's sampler, and the time chart's settings dialog ("时间序列响应曲线定义").
#pragma once

#include "engine/handling/ChartSamplers.h"
#include "ui/dialogs/DialogFrame.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace kova::ui {

class CommandButton;

class ChartDialog : public ElementDialog {
public:
    explicit ChartDialog(Model_base::ChartItem kind);
    Model_base::ChartItem kind() const { return kind_; }
    QLineEdit* Text1;  // the item's name (locked)
    QLineEdit* Text2;  // start time
    QLineEdit* Text4;  // refresh / observation interval
    QLineEdit* Text3;  // watched element / response expression
    CommandButton* Command1;  // "确认"
    CommandButton* Command2;  // "取消"

    void Form_Load();
    void Command1_Click();
    void Command2_Click();

private:
    Model_base::ChartItem kind_;
};

// Opens the item's dialog for a pie-chart or time-series node (cur_EditNode set by the caller).
ChartDialog* open_ChartDialog(const ModelPtr& node, Model_base::ChartItem kind);

class init_Timechart : public QDialog {
public:
    init_Timechart();
    QLineEdit* Text1;  // Y minimum
    QLineEdit* Text2;  // Y maximum
    QLineEdit* Text3;  // Y intervals
    QLineEdit* Text5;  // X points
    QCheckBox* Check1; // "显示网格线"
    CommandButton* Command3;  // "确 认"
    CommandButton* Command1;  // "取 消"

    // The two colour buttons by key ("选择颜色", "坐标轴颜色"): the colour dialog's answer kept.
    void Toolbar_ButtonClick(const QString& key);
    void Command3_Click();
    void Command1_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
};

// The settings dialog, loaded once (hidden) with the defaults; shown modal or not.
init_Timechart* time_Chart();
void show_TimeChart(bool modal);

}  // namespace kova::ui
