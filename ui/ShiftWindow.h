// The shift editor init_shift ("变量初始化赋值"): the patterns of a shift node in the paged grid
// with the initial work and rest durations; its logic is grid/ShiftTable.h.
#pragma once

#include "engine/model/Model.h"
#include "ui/GridForm.h"

class QLineEdit;

namespace kova::ui {

class init_shift : public GridForm {
public:
    init_shift();
    QLabel* Label1;
    QLabel* Label4;
    QLineEdit* Text4;
    QLabel* Label5;
    QLineEdit* Text5;
    CommandButton* Command1;  // "增加"
    CommandButton* Command2;  // "删除"
    CommandButton* Command3;  // "重置"
    CommandButton* Command4;  // "导入": the rows of a workbook range
    CommandButton* Confirm;   // "确认" (objectName "确认")
    QAction* m_add;
    QAction* m_copy;
    QAction* m_paste;
    QAction* m_del;
    QAction* m_prepage;
    QAction* m_nextpage;
};

// The shift editor opened on a shift node (the open one closed first, nothing saved).
init_shift& open_ShiftEditor(const ModelPtr& node);
init_shift* shift_Editor();

}  // namespace kova::ui
