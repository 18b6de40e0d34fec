// Start-up of the program.
#include "drawing/Redraw.h"
#include "platform/canvas/Canvas.h"
#include "ui/Module1.h"
#include "ui/QtDesktop.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kova::ui::QtDesktop qtDesktop;
    kova::ScopedDesktop useQtDesktop(qtDesktop);
    kova::canvas::installFontSubstitutions();
    kova::Model_drawings::install_Layout();
    QApplication::setFont(QFont(QString::fromUtf8("微软雅黑"), 9));
    return kova::ui::Module1::Main(app);
}
