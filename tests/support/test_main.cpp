// main() of every test program; with KOVA_TEST_GUI under a QGuiApplication on the offscreen
// platform, with the program's font substitutions, for the programs that draw; with
// KOVA_TEST_WIDGETS as well under a QApplication, for the programs that make windows.
#include "TestDesktop.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef KOVA_TEST_GUI
#include "platform/canvas/Canvas.h"

#ifdef KOVA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
    // The user's settings file of a test run is its own, never the developer's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
#ifdef KOVA_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    kova::canvas::installFontSubstitutions();
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(kova::test::makeDesktopListener());
    return RUN_ALL_TESTS();
}
