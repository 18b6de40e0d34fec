// Start-up of the program.
#include "platform/canvas/Canvas.h"
#include "platform/textfile/TextFile.h"
#include "ui/Module1.h"
#include "ui/QtDesktop.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    kova::textfile::ignore_FileSizeSignal();
    QApplication app(argc, argv);
    kova::ui::QtDesktop qtDesktop;
    kova::ScopedDesktop useQtDesktop(qtDesktop);
    kova::canvas::installFontSubstitutions();
    // The font is set once the QApplication exists and before Main runs, so windows made there
    // start with it; 9 is the size in points.
    QApplication::setFont(QFont(QString::fromUtf8("微软雅黑"), 9));
    return kova::ui::Module1::Main(app);
}
