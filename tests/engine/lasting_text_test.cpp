// Lasting texts: equal to what was given, one kept copy per distinct text, null stays null, and a
// view outlives the text it was made from.
#include "engine/model/LastingText.h"

#include <gtest/gtest.h>

using namespace kova::Model_base;

TEST(LastingText, EqualTextsShareOneKeptCopy)
{
    QString a = QStringLiteral("push_to = array(\"-1\\\")");
    a.detach();
    const QString viewA = lasting_Text(a);
    const QString viewB = lasting_Text(QString(a.constData(), a.size()));
    EXPECT_EQ(viewA, a);
    EXPECT_EQ(viewA.constData(), viewB.constData());
    EXPECT_NE(viewA.constData(), a.constData());

    a.clear();  // the original goes: the view still reads its kept copy
    EXPECT_EQ(viewA, QStringLiteral("push_to = array(\"-1\\\")"));

    QString changed = viewA;
    changed += QLatin1Char('x');  // writing a view copies it; the kept text stays
    EXPECT_EQ(lasting_Text(viewA), QStringLiteral("push_to = array(\"-1\\\")"));

    EXPECT_TRUE(lasting_Text(QString()).isNull());
    EXPECT_FALSE(lasting_Text(QStringLiteral("")).isNull());
    EXPECT_NE(lasting_Text(QStringLiteral("1")).constData(), lasting_Text(QStringLiteral("2")).constData());
}
