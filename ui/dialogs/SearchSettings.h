// The settings dialogs of the genetic and the annealing search ("Genetic算法设定",
// "Annealing算法设定"), modal, opened by choosing the method in the run panel. Their confirm reads
// the boxes in order and stops at the first value outside its range; only when every value passes
// are they stored in the search settings (persistence/SystemDefaults.h), so a refused value never
// reaches a search.
#pragma once

#include <QDialog>

class QLineEdit;

namespace kova::ui {

class CommandButton;

// What both dialogs share: seven boxes in three frames, confirm and cancel.
class SearchSettingsDialog : public QDialog {
public:
    QLineEdit* Text1;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    CommandButton* Command3;  // "确 认"
    CommandButton* Command1;  // "取 消"

    // The boxes show the settings as they stand (percent fields times 100).
    virtual void Form_Load() = 0;
    virtual void Command3_Click() = 0;

protected:
    // frames: three captions; labels: the seven captions in the order Text1, Text8, Text3, Text4,
    // Text6, Text5, Text7 (two per frame for the first two frames, three for the last).
    SearchSettingsDialog(const char* name, const char* caption, const char* const frames[3],
                         const char* const labels[7]);
};

class init_Genetic : public SearchSettingsDialog {
public:
    init_Genetic();
    void Form_Load() override;
    void Command3_Click() override;
};

class init_Annealing : public SearchSettingsDialog {
public:
    init_Annealing();
    void Form_Load() override;
    void Command3_Click() override;
};

// Shows the dialog modally with the current settings.
void show_Genetic();
void show_Annealing();

}  // namespace kova::ui
