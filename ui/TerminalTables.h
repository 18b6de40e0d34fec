// The terminal table windows: one paged-grid window per terminal table number, over the
// table's slot of the terminal store (workbook/TerminalStore.h). The table procedures show them
// by number (Terminal::show_TableWindow) and unload them before a project is read; typing goes
// into the window's boxes and the table's cells. No command opens them: the terminal project
// procedures do (tests/ui/test_terminal_tables.cpp opens them as those procedures do).
#pragma once

#include "ui/GridForm.h"

namespace kova::ui {

class init_termTable : public GridForm {
public:
    explicit init_termTable(int k);
    int table() const { return k_; }
    QAction* m_prepage;
    QAction* m_nextpage;

private:
    int k_;
};

// The loaded window of table k (nullptr when none).
init_termTable* terminal_Table(int k);
// The window of table k closed as by its close box.
void close_TerminalTable(int k);
// The table procedures' calls to the windows installed.
void install_TerminalWindows();

}  // namespace kova::ui
