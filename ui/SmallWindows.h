// The small windows of the main window: the notice box, the information window with its log, the
// about and support windows, the splash window and the help window.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QWidget>

#include <functional>

class QLabel;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace kova::ui {

class BorderLabel;

// The program's icon (the logo of the product windows).
QIcon program_Icon();

// The notice box "消息框": one line and "确 定".
class message : public QDialog {
public:
    message();
    QLabel* Label1;
    QPushButton* Command1;
};
// Shows a notice modal with its left edge at left and its top at top (twips, the main window's
// coordinates); the caller goes on once it is closed.
void show_Notice(const QString& text, double left, double top);

// The information window "Alert信息": the log of lines written by rules and by the program.
class init_INFO : public QWidget {
public:
    init_INFO();
    QPlainTextEdit* Text1;
    QMenu* m_info;
    // The window's close: the log goes with it (the main window unloads it).
    std::function<void()> onUnload;
    void attach(QMdiSubWindow* window);
    // Shows the log as it stands, the newest line in view.
    void show_Log();
    void m_clear_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Resize();
    QMdiSubWindow* window_ = nullptr;
};

// The product information window, closed by its "  退  出" label.
class about : public QDialog {
public:
    about();
    BorderLabel* Label12;
};

// The technical support window, closed by its close box or by its own "  退  出" (a display
// without a window manager draws no close box).
class support : public QDialog {
public:
    support();
    QPlainTextEdit* Text1;
    BorderLabel* Label12;
};

// The splash window: the timer shows the main window every 2000 ms until the main window's load
// closes the splash; "  退  出" closes it (and ends the program while no main window is loaded).
class startup : public QWidget {
public:
    startup();
    ~startup() override;
    QTimer* Timer1;
    BorderLabel* Label12;
    // Runs at each tick (shows the main window, loading it the first time).
    std::function<void()> onTick;
    // Closes the splash and stops its timer (safe from inside its own tick).
    void close_Splash();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* Image2;
};

// The help pages of the data folder, with their links.
// The help window; its tool bar's "关闭" (and Esc) close it, with or without a window manager.
class HelpWindow : public QWidget {
public:
    HelpWindow();
    QTextBrowser* browser;
    // Opens a page of the help folder; false (with a message) when the page is missing.
    bool open(const QString& page = QStringLiteral("index.html"));
};
// The one help window (made the first time).
HelpWindow& help_Window();

}  // namespace kova::ui
