// The paged grid on screen. GridCanvas is a grid window's canvas (Picture1): it paints the page
// of a grid::GridWindow (header box, column heads, row heads with their numbers or names, cell
// frames with their texts or pictures, row marks) at the twips the grid gives, and lets the user
// type into a cell through one editor ("Text1") that stands over the cell being edited. GridForm
// is the form around it: the canvas with the form's buttons and labels on it, the two scroll bars
// that slide the canvas, the mouse wheel, the pop-up menu and the hover colours of the buttons.
// Every table window (table editor, shift table, reports, icon libraries) is a GridForm; its own
// logic lives below the windows (grid/) and is called from the handlers set here.
#pragma once

#include "ui/Controls.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <vector>

class QMdiSubWindow;
class QMenu;
class QScrollBar;

namespace kova::grid {
class GridWindow;
}

namespace kova::ui {

class GridCanvas : public Surface {
public:
    GridCanvas(grid::GridWindow& grid, QWidget* parent);
    grid::GridWindow& grid() const { return grid_; }

    // The canvas takes the page's size and repaints; the editor follows its cell.
    void refresh();
    // Cells may be typed into (the report windows' typing is never stored; the picture cells
    // take no typing).
    bool editable = true;
    // The header box's caption (Label2) and its font.
    QString headCaption = QStringLiteral("序号");

    // The cell being typed into (0 none) and its editor.
    int editedCell() const { return edited_; }
    QLineEdit* editor() const { return editor_; }
    // Puts the editor over cell k (0: takes it away).
    void editCell(int k);
    // The cell at a point (twips of the canvas): 0 when none; inText: within its text box.
    int cellAt(double x, double y, bool* inText = nullptr) const;
    int markAt(double x, double y) const;

    std::function<void(int k, const QString& text)> onTextChanged;  // typing in cell k
    std::function<void(int k)> onCellFocus;       // cell k got the editor
    std::function<void(int k)> onCellMove;        // the pointer inside cell k's text box
    std::function<void()> onFrameMove;            // the pointer over a frame, off its text
    std::function<void()> onCanvasMove;           // the pointer elsewhere on the canvas
    std::function<void(Qt::MouseButton)> onPress; // a press off the cells and marks
    std::function<void(int k)> onMarkClick;       // mark k toggled
    // Picture windows: a press and a double click on the picture of cell k (Image2), and the cell
    // painted selected (0 none).
    std::function<void(int k, Qt::MouseButton)> onPicturePress;
    std::function<void(int k)> onPictureDoubleClick;
    std::function<int()> selectedCell;
    // The picture of cell k at a point (twips of the canvas): 0 when none.
    int pictureAt(double x, double y) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeEditor();
    grid::GridWindow& grid_;
    QLineEdit* editor_;
    int edited_ = 0;
    bool filling_ = false;
};

class GridForm : public QWidget {
public:
    GridForm(grid::GridWindow& grid, const QString& caption, const QString& name);
    ~GridForm() override;

    GridCanvas* Picture1;
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;
    QMenu* m_edit;
    std::vector<CommandButton*> buttons;  // hover-coloured together

    // A button on the canvas (twips) whose click runs f.
    CommandButton* addButton(const QString& name, const QString& caption, double left, double top, double width,
                             std::function<void()> f);
    // An item of the pop-up menu (separators between items).
    QAction* addMenuItem(const QString& name, const QString& caption, std::function<void()> f);
    // A label on the canvas.
    QLabel* addLabel(const QString& name, const QString& text, const QRectF& twips, double pointSize);

    // Both scroll bars back to 0 (the canvas at its origin).
    void scrollHome();
    // The page shown again after the grid changed.
    void refresh() { Picture1->refresh(); }

    // The sub-window that holds the form, once attached.
    void attach(QMdiSubWindow* window);
    QMdiSubWindow* window() const { return window_; }
    // Runs when the window is closed, before it goes (the form's query-unload).
    std::function<void()> onQueryUnload;
    // Runs whenever the sub-window becomes the active one.
    std::function<void()> onActivate;
    std::function<void()> onDeactivate;
    // Runs after a close, when the window is gone (the owner forgets it).
    std::function<void()> onUnloaded;
    // The window closed as by its close box: the query-unload runs and the window goes.
    void unload();

protected:
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void Form_Resize();
    void hover(CommandButton* over);

private:
    void slideCanvas();
    // The query-unload and the owner's notice, once.
    void closed();
    QMdiSubWindow* window_ = nullptr;
    bool unloaded_ = false;
};

// The main window's work area takes a form (its sub-window shown maximised); the form's
// close-box closes it through its query-unload. Nothing happens without a main window.
bool show_Form(GridForm& form, bool maximised = true);

}  // namespace kova::ui
