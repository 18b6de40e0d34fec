// main() of every test program; with KOVA_TEST_GUI under a QGuiApplication on the offscreen
// platform, with the program's font substitutions, for the programs that draw.
#include "TestDesktop.h"

#include <gtest/gtest.h>

#ifdef KOVA_TEST_GUI
#include "platform/canvas/Canvas.h"

#include <QGuiApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
#ifdef KOVA_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    kova::canvas::installFontSubstitutions();
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(kova::test::makeDesktopListener());
    return RUN_ALL_TESTS();
}
