// Start-up of the program.
#include "drawing/layout/Redraw.h"
#include "platform/canvas/Canvas.h"
#include "ui/QtDesktop.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kova::ui::QtDesktop qtDesktop; kova::ScopedDesktop useQtDesktop(qtDesktop);
    kova::canvas::installFontSubstitutions();
    kova::Model_drawings::install_Layout();
    QApplication::setFont(QFont(QString::fromUtf8("微软雅黑"), 9));
    // The main window comes with its own work; until then an empty one.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KOVA"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
