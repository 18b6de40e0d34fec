// The settings of where a search's trials run ("优化试验运行设置"), modal, opened by "运行位置" of
// the run panel: the worker processes of this machine, or a Dask cluster's scheduler with the TLS
// files of the program. The confirm checks them all and keeps them only when they can be used;
// they are the user's, saved for the next start, not the model's.
#pragma once

#include <QDialog>

class QLineEdit;

namespace kova::ui {

class CommandButton;

class init_TrialPlaces : public QDialog {
public:
    init_TrialPlaces();

    QLineEdit* Text1;  // worker processes of this machine (0: one per core)
    QLineEdit* Text2;  // the scheduler's address; empty: this machine
    QLineEdit* Text3;  // the authority's certificate
    QLineEdit* Text4;  // this program's certificate
    QLineEdit* Text5;  // this program's key
    CommandButton* Command4;  // "...": choose the authority's certificate
    CommandButton* Command5;  // "...": choose the program's certificate
    CommandButton* Command6;  // "...": choose the program's key
    CommandButton* Command3;  // "确 认"
    CommandButton* Command1;  // "取 消"

    // The boxes show the settings as they stand.
    void Form_Load();
    void Command3_Click();

private:
    void choose(QLineEdit* box);
};

// Shows the dialog modally with the current settings.
void show_TrialPlaces();

}  // namespace kova::ui
