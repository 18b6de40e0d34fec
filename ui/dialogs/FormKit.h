// Controls of the dialogs' forms, made with their names and placed in twips as the forms were
// drawn.
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QWidget;

namespace kova::ui {

class CommandButton;

namespace form {

inline constexpr double kRowHeight = 315.0;
inline constexpr double kButtonHeight = 375.0;

QLabel* label(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
              double height = kRowHeight);
QLineEdit* textBox(QWidget* parent, const char* name, const QString& text, double left, double top, double width,
                   double height = kRowHeight);
CommandButton* button(QWidget* parent, const char* name, const QString& caption, double left, double top,
                      double width, double height = kButtonHeight);
// A list box of its form: editable (its text can be typed) or a drop-down list.
QComboBox* combo(QWidget* parent, const char* name, bool editable, double left, double top, double width);
QCheckBox* check(QWidget* parent, const char* name, const QString& caption, double left, double top, double width);
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
                 double height);
QListWidget* list(QWidget* parent, const char* name, double left, double top, double width, double height);
QTabWidget* tabs(QWidget* parent, const char* name, const QStringList& captions);
// The page of a tab.
QWidget* page(QTabWidget* tabs, int index);

}  // namespace form
}  // namespace kova::ui
