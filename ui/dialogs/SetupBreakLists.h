// The setup and breakdown tabs of the machine dialog and of the pipe, tank and processor dialog:
// each tab lists the entries of the element's table, shows one, and adds, modifies and deletes
// entries in the element at once (the dialog's confirm and cancel neither store nor undo them).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace kova {
class SetupBreakTables;
}

namespace kova::ui {

class CommandButton;
class ElementDialog;

class SetupBreakLists {
public:
    // Which element the tabs edit: its modes, how a mode is stored, the quantity of the Part
    // changed check.
    // A conveyor's sensors are its base machine's setup entries, its breakdowns its pull
    // machine's.
    enum class Kind { Machine, PipeOrTank, Processor, Conveyor };

    // The element's tables and counts; null while the node has no element (a conveyor not built).
    struct Access {
        SetupBreakTables* setup = nullptr;
        int* numSetup = nullptr;
        std::function<void(int)> delSetup;
        SetupBreakTables* breaks = nullptr;
        int* numBreak = nullptr;
        std::function<void(int)> delBreak;
        // The element's input quantity (a pipe's capacity) now; failed when the evaluation
        // reported an error.
        std::function<double(bool& failed)> inputQuantity;
    };

    SetupBreakLists(ElementDialog& dialog, Kind kind, QWidget* setupPage, QWidget* breakPage,
                    std::function<Access()> access);

    // Controls of the setup tab.
    QLabel* setupListLabel;
    QComboBox* Combo6;  // entries
    QComboBox* Combo7;  // mode
    QLineEdit* Text6;   // value expression
    QLineEdit* Text2;   // setup time (also the element's setup time text of the general data)
    CommandButton* Command11;
    CommandButton* Command12;
    CommandButton* Command10;  // add
    CommandButton* Command17;  // modify
    CommandButton* Command9;   // delete
    CommandButton* setupExit;  // Command21 (machine), Command27 (pipe)
    // Controls of the breakdown tab.
    QComboBox* Combo9;
    QComboBox* Combo8;
    QLineEdit* Text7;  // interval
    QLineEdit* Text5;  // repair time
    CommandButton* Command13;
    CommandButton* Command14;
    CommandButton* Command16;
    CommandButton* Command18;
    CommandButton* Command15;
    CommandButton* breakExit;  // Command22, Command28

    // Working copies of the entry shown or composed (rule numbers 7 to 10).
    QString setup_onStr, setup_onStr_RTF, setup_resumeStr, setup_resumeStr_RTF;
    QString break_onStr, break_onStr_RTF, break_resumeStr, break_resumeStr_RTF;

    // The element kind of the pipe dialog, known once it loads (a pipe, tank or processor).
    void set_Kind(Kind kind);

    // The tab fills (a visit to the tab), the selection handlers, add, modify and delete.
    void show_setupInfo();
    void show_breakInfo();
    void Combo6_Click();
    void Combo9_Click();
    void Command10_Click();
    void Command17_Click();
    void Command9_Click();
    void Command16_Click();
    void Command18_Click();
    void Command15_Click();

private:
    QStringList setupFillModes() const;
    QStringList setupShownModes() const;
    QStringList breakFillModes() const;
    QStringList breakShownModes() const;
    bool modesLocked() const { return kind_ == Kind::PipeOrTank; }
    bool pipeLike() const { return kind_ == Kind::PipeOrTank || kind_ == Kind::Processor; }
    QString storedMode(const QString& shown) const;
    int elementId() const;
    void resetModes(QComboBox* box, const QStringList& modes, bool locked);
    void listEntries(QComboBox* list, int n);
    void clearSetupCopies();
    void clearBreakCopies();
    bool partChangedRefused(const Access& a);
    // A machine's setup time, or its repair time or interval, typed as a number below 0: told.
    bool setupTimeRefused() const;
    bool breakTimesRefused() const;
    void storeSetup(const Access& a, int k);
    void storeBreak(const Access& a, int k);

    ElementDialog& dialog_;
    Kind kind_;
    std::function<Access()> access_;
};

}  // namespace kova::ui
