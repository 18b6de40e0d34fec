// What the optimisation window tests share.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QWidget>

namespace kova::test {

// With KOVA_SCREENSHOTS set (under Xvfb with the xcb platform, scripts/opt-screenshots.sh) the
// window's picture goes into that folder.
inline void keepScreenshot(QWidget* w, const char* name)
{
    const QByteArray dir = qgetenv("KOVA_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name)));
}

}  // namespace kova::test
