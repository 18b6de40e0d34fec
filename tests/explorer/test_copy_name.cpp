// The free sibling name a copied or moved node takes: trailing numbers counting up within three
// digits, a number appended to other names, index lists kept, bases compared with bases.
#include "engine/model/ModelTestSupport.h"

#include "explorer/NodeMove.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

using CopyName = ModelTest;

TEST_F(CopyName, TheNextFreeNameOfEachForm)
{
    const struct {
        const char* name;
        std::vector<const char*> siblings;
        const char* expected;  // nullptr: no free name
    } cases[] = {
        {"M1", {"M1", "M2"}, "M3"},
        {"M19", {"M19"}, "M20"},
        {"M99", {"M99"}, "M100"},
        {"M199", {"M199"}, "M200"},
        {"M999", {"M999"}, nullptr},
        {"M9", {"M9", "M10"}, "M11"},
        {"Line", {"Line"}, "Line1"},
        {"Line", {"Line", "Line1"}, "Line2"},
        // A sibling in another letter case takes the name too.
        {"M1", {"M1", "m2"}, "M3"},
        // Index lists are kept; a sibling variable with the candidate's base takes it whatever its sizes.
        {"x(10)", {"x(10)", "x1(5)"}, "x2(10)"},
        {"t(2,3)", {"t(2,3)"}, "t1(2,3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelPtr parent = make(main(), QStringLiteral("P"));
        for (const char* s : c.siblings) {
            const QString name = QString::fromUtf8(s);
            make(*parent, name, name.contains(QLatin1Char('(')) ? CreateKind::Variable : CreateKind::Module);
        }
        QString out;
        const bool found = next_copyName(QString::fromUtf8(c.name), *parent, out);
        EXPECT_EQ(found, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(out, QString::fromUtf8(c.expected));
        }
        unlink_Node(parent);
        rebuild_NodeList();
    }
}

}  // namespace
