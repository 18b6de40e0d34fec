// The part record at run time: instances made from a source, the attribute table with node-kind
// attributes and its 50-entry limit.
#include "support.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Checks what a part takes over from the source that makes it, and how its attribute table grows,
// answers and fills up. Instances come from make_Part, which advances a counter held per source.
// Table entries go in through set_Attr and come back through get_Attr by name or get_AttrInfo by
// position. A new part already reports 18 entries, so the first one a test adds is number 19. The
// Attribute nodes are created first, because their kind decides how a value is kept.
class Parts : public ElementTest {};
}  // namespace

TEST_F(Parts, InstancesAreNumberedPerTypeAndCarryTheirSource)
{
    Part& a = source(QStringLiteral("A"));
    a.pushStr0 = pushTo(QStringLiteral("-1\\"));
    a.actOnCre0 = QStringLiteral("x = 1\r\n");
    a.speed = 3.0f;
    a.icon_ID = 12;
    Part& b = source(QStringLiteral("B"));
    // The clock is moved before the parts are made, because make_Part stamps it into arrive_T.
    simu_Clock = 2.5f;
    PartPtr a1 = a.make_Part();
    PartPtr b1 = b.make_Part();
    PartPtr a2 = a.make_Part();
    EXPECT_EQ(a1->serial, 1);
    EXPECT_EQ(a2->serial, 2);
    EXPECT_EQ(b1->serial, 1);
    EXPECT_EQ(a2->cre_ID, a.p_ID);
    // An instance has no p_ID of its own; cre_ID is its link back to the source.
    EXPECT_EQ(a2->p_ID, 0);
    EXPECT_EQ(a2->icon_ID, 0);
    EXPECT_EQ(a2->arrive_T, 2.5f);
    EXPECT_EQ(a2->speed, 3.0f);
    EXPECT_EQ(a2->pushStr0, a.pushStr0);
    EXPECT_EQ(a2->num_Attr, 18);
    EXPECT_EQ(cur_Part, a2);
    EXPECT_EQ(prt_Serial[a.p_ID], 2);
}

TEST_F(Parts, AttributesNamedByNodesTakeTheNodeKind)
{
    make(main(), QStringLiteral("Colour"), CreateKind::Attribute, 2);  // text attribute
    make(main(), QStringLiteral("Lot"), CreateKind::Attribute, 0);     // integer attribute
    Part p;
    p.set_Attr(QStringLiteral("MM_Model_Colour"), Variant(QStringLiteral("red")));
    p.set_Attr(QStringLiteral("MM_Model_Lot"), Variant(QStringLiteral("42")));
    EXPECT_EQ(p.num_Attr, 20);
    EXPECT_TRUE(p.get_Attr(QStringLiteral("mm_model_colour")).isString());
    EXPECT_EQ(vb::toString(p.get_Attr(QStringLiteral("MM_Model_Colour"))), QStringLiteral("red"));
    EXPECT_EQ(vb::toSingle(p.get_Attr(QStringLiteral("MM_Model_Lot"))), 42.0f);
    QString name;
    float value = 0;
    p.get_AttrInfo(20, name, value);
    EXPECT_EQ(name, QStringLiteral("MM_Model_Lot"));
    EXPECT_EQ(value, 42.0f);
}

TEST_F(Parts, TheFiftyFirstAttributeIsRefusedAndStopsTheRun)
{
    // 32 nodes, 19 to 50, fill the table exactly: 18 + 32 = 50.
    for (int i = 19; i <= 50; ++i)
        make(main(), QStringLiteral("A") + QString::number(i), CreateKind::Attribute, 1);
    make(main(), QStringLiteral("A51"), CreateKind::Attribute, 1);
    Part p;
    for (int i = 19; i <= 50; ++i)
        p.set_Attr(QStringLiteral("MM_Model_A") + QString::number(i), Variant(double(i)));
    EXPECT_EQ(p.num_Attr, 50);
    EXPECT_EQ(run_OK, 1);
    test::desktop().expectMsgBoxContaining(QStringLiteral("零件属性数量已达上限50个，属性名：MM_Model_A51"), vbOK);
    p.set_Attr(QStringLiteral("MM_Model_A51"), Variant(51.0));
    EXPECT_EQ(p.num_Attr, 50);
    EXPECT_EQ(run_OK, 0);
    // The refused name leaves no entry behind, so reading it gives an empty value.
    EXPECT_TRUE(p.get_Attr(QStringLiteral("MM_Model_A51")).isEmpty());
    // An existing entry can still be written.
    p.set_Attr(QStringLiteral("MM_Model_A50"), Variant(5.0));
    EXPECT_EQ(vb::toSingle(p.get_Attr(QStringLiteral("MM_Model_A50"))), 5.0f);
}
