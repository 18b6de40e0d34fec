// The rule editor's word list and the station name lists.
#include "ModelTestSupport.h"

#include "engine/model/WordList.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

// Pins the content and growth of the global word list behind is_EditWord, and the lookup of node
// names in two station name tables. The list is shared state, so the plain TEST cases call
// reset_All at both ends, while the ModelTest cases make nodes and look for the words these bring
// in. Seeding appends and does not empty, so a clean list needs a reset first.
TEST(WordList, SeedHoldsTheEightySevenWordsInOrder)
{
    reset_All();
    init_WordList();
    ASSERT_EQ(n_editWord, 87);
    EXPECT_EQ(edit_Word(1), QStringLiteral("dim"));
    EXPECT_EQ(edit_Word(8), QStringLiteral("end if"));
    EXPECT_EQ(edit_Word(76), QStringLiteral("Xor"));
    EXPECT_EQ(edit_Word(77), QStringLiteral("push_to"));
    EXPECT_EQ(edit_Word(87), QStringLiteral("REM"));
    EXPECT_EQ(n_staAttr, 47);
    EXPECT_EQ(n_tstaAttr, 49);
    EXPECT_EQ(sta_AttrName(47), QStringLiteral("num_Receive"));
    EXPECT_EQ(tsta_AttrName(19), QStringLiteral("Plan"));
    init_WordList();  // without emptying: the seed twice
    EXPECT_EQ(n_editWord, 174);
    EXPECT_TRUE(is_EditWord("IF"));
    EXPECT_TRUE(is_EditWord("match_ANY"));
    // The two literals join to "endif", which is not the seeded "end if": case is ignored in a
    // match, the inner blank is not.
    EXPECT_FALSE(is_EditWord("end"  "if"));
    reset_All();
}

TEST_F(ModelTest, NodeWordsFollowTheirKind)
{
    auto arr = make(main(), "a(10,2)", CreateKind::Variable, 1);
    auto sys = make(root(), "System");
    auto vbs = make(*sys, "VBS_Function");
    auto lib = make(*vbs, "Lib");
    auto f = make(*lib, "my_func", CreateKind::Function, 1);
    // A variable's word is its full name with the bounds cut off: "a(10,2)" is found as
    // MM_Model_a.
    EXPECT_TRUE(is_EditWord("mm_model_a"));
    EXPECT_FALSE(is_EditWord("MM_Model_a(10,2)"));
    // A function below Lib is listed by its bare name, as is Lib itself, while VBS_Function above
    // them keeps its full name.
    EXPECT_TRUE(is_EditWord("my_func"));
    EXPECT_FALSE(is_EditWord("MM_System_VBS_Function_Lib_my_func"));
    EXPECT_TRUE(is_EditWord("MM_System_VBS_Function"));
    EXPECT_TRUE(is_EditWord("Lib"));
    (void)arr;
    (void)f;
}

TEST_F(ModelTest, RenamedNodesKeepTheOldWordUntilTheRebuild)
{
    auto m = make(main(), "M");
    m->name = "N";
    m->setFullName("MM_Model_N");
    // Appends the new full name and takes nothing out, so both names match until the rebuild.
    add_WordList(m);
    EXPECT_TRUE(is_EditWord("MM_Model_M"));
    EXPECT_TRUE(is_EditWord("MM_Model_N"));
    rebuild_NodeList();
    EXPECT_FALSE(is_EditWord("MM_Model_M"));
    EXPECT_TRUE(is_EditWord("MM_Model_N"));
}

TEST_F(ModelTest, StationNames)
{
    auto v = make(main(), "NUM_PRODUCT(3)", CreateKind::Variable);
    auto plan = make(main(), "Plan", CreateKind::Variable);
    auto ct = make(main(), "peipan_CT", CreateKind::Variable);
    auto own = make(main(), "mine", CreateKind::Variable);
    EXPECT_EQ(is_StaAttr(*v), 1);
    EXPECT_EQ(is_StaAttr(*plan), 0);
    EXPECT_EQ(is_TStaAttr(*plan), 1);
    EXPECT_EQ(is_StaAttr(*ct), 0);
    EXPECT_EQ(is_TStaAttr(*ct), 1);
    EXPECT_EQ(is_TStaAttr(*own), 0);
}

TEST(WordList, AFullListDropsFurtherWordsWithOneMessage)
{
    reset_All();
    while (n_editWord < kMaxEditWords)
        ASSERT_TRUE(append_EditWord(QStringLiteral("w")));
    // Expected once for two refused appends: the second refusal returns false silently.
    test::desktop().expectMsgBoxContaining(QStringLiteral("规则编辑器词表已满"), vbOK);
    EXPECT_FALSE(append_EditWord("late"));
    EXPECT_FALSE(append_EditWord("later"));
    EXPECT_EQ(n_editWord, kMaxEditWords);
    EXPECT_FALSE(is_EditWord("late"));
    reset_All();
}
