// The node record: defaults, the element-id list and the parameter lists.
#include "engine/model/Model.h"

#include <QStringList>

#include <gtest/gtest.h>

using kova::model;

TEST(ModelNode, NewNodeHasItsDefaults)
{
    auto n = model::create();
    EXPECT_EQ(n->N, 1);
    EXPECT_EQ(n->Qty, 1);
    EXPECT_TRUE(n->instance_Father.isEmpty());
    EXPECT_EQ(n->num_var, 0);
    EXPECT_EQ(n->num_Dis, 0);
    EXPECT_EQ(n->num_Child, 0);
    EXPECT_EQ(n->id, 0);
    EXPECT_EQ(n->parent, nullptr);
    EXPECT_EQ(n->NextNode, nullptr);
    // A childless node still has a head entry: Child_Head is there with nothing after it, so a
    // walk of the children starts at Child_Head->NextNode and ends at once.
    ASSERT_NE(n->Child_Head, nullptr);
    EXPECT_EQ(n->Child_Head->NextNode, nullptr);
    EXPECT_EQ(n->data, nullptr);
}

TEST(ModelNode, ElementIdListAnswersDecimalText)
{
    auto n = model::create();
    // A position never written answers the text "0", so it cannot be told from a stored 0.
    EXPECT_EQ(n->get_eleID(5), QStringLiteral("0"));
    n->set_eleID(12, 3);
    EXPECT_EQ(n->get_eleID(3), QStringLiteral("12"));
    // Positions outside the list's 200 entries are never written.
    n->set_eleID(7, 201);
    n->set_eleID(7, 0);
    EXPECT_EQ(n->get_eleID(201), QStringLiteral("0"));
    EXPECT_EQ(n->get_eleID(0), QStringLiteral("0"));
    n->set_eleID(9, 200);
    EXPECT_EQ(n->get_eleID(200), QStringLiteral("9"));
    // The first position and the ones after it each keep their own.
    EXPECT_EQ(n->get_eleID(1), QStringLiteral("0"));
    n->set_eleID(4, 1);
    n->set_eleID(6, 2);
    EXPECT_EQ(n->get_eleID(1), QStringLiteral("4"));
    EXPECT_EQ(n->get_eleID(2), QStringLiteral("6"));
    EXPECT_EQ(n->get_eleID(3), QStringLiteral("12"));
    auto single = model::create();
    single->set_eleID(8, 1);
    EXPECT_EQ(single->get_eleID(1), QStringLiteral("8"));
    EXPECT_EQ(single->get_eleID(2), QStringLiteral("0"));
}

namespace {
// Joins the name and type of each position up to num_var, as in "a:A", so that a name moved
// without its type shows up as a pair such as "c:B".
QStringList params(const model& n)
{
    QStringList out;
    for (int i = 1; i <= n.num_var; ++i)
        out << n.get_varStr(i) + QLatin1Char(':') + n.get_varType(i);
    return out;
}
}  // namespace

TEST(ModelNode, DelVarMovesNamesAndTypesTogether)
{
    struct Case {
        int count;
        int remove;
        QStringList left;
    };
    // Removing 2 of 3 brings c with its type C down to position 2 and leaves num_var at 2.
    // Positions 0 and 4 lie outside 1 to 3 and must change neither the lists nor the count.
    const Case cases[] = {
        {3, 2, {"a:A", "c:C"}},
        {3, 3, {"a:A", "b:B"}},
        {3, 1, {"b:B", "c:C"}},
        {1, 1, {}},
        {3, 0, {"a:A", "b:B", "c:C"}},
        {3, 4, {"a:A", "b:B", "c:C"}},
    };
    for (const Case& c : cases) {
        auto n = model::create();
        const char* names[] = {"a", "b", "c"};
        const char* types[] = {"A", "B", "C"};
        for (int i = 0; i < c.count; ++i) {
            n->set_varStr(QLatin1String(names[i]), i + 1);
            n->set_varType(QLatin1String(types[i]), i + 1);
        }
        // The count is set by hand once the lists are filled. params reads no further than
        // num_var, so del_Var has to lower it as well as shift the entries.
        n->num_var = c.count;
        n->del_Var(c.remove);
        EXPECT_EQ(params(*n), c.left) << "remove " << c.remove << " of " << c.count;
    }
}

TEST(ModelNode, FullNameChangesThroughItsSetter)
{
    auto n = model::create();
    n->setFullName(QStringLiteral("MM_Model_x"));
    EXPECT_EQ(n->fullName(), QStringLiteral("MM_Model_x"));
}
