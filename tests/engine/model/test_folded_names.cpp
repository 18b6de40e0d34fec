// The flat node list looked up by full name without regard to case.
#include "ModelTestSupport.h"

#include "engine/model/FoldedNames.h"
#include "engine/model/ModelTree.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {
// Where node stands in the flat list, by a plain walk of it (0 when not listed).
int32_t listedAt(const ModelPtr& node)
{
    for (int32_t i = 1; i <= n_Node; ++i)
        if (all_Node[i] == node)
            return i;
    return 0;
}
}  // namespace

TEST_F(ModelTest, FoldedNameLookupAnswersTheFirstInListOrderAndFollowsTheList)
{
    auto alpha = make(main(), "Alpha");
    auto beta = make(main(), "beta");
    ASSERT_GT(listedAt(alpha), 0);
    ASSERT_GT(listedAt(beta), 0);
    EXPECT_EQ(first_ByFoldedName("mm_model_alpha"), listedAt(alpha));
    EXPECT_EQ(first_ByFoldedName("MM_MODEL_BETA"), listedAt(beta));
    EXPECT_EQ(first_ByFoldedName("MM_Model_Alph"), 0);
    EXPECT_EQ(first_ByFoldedName(""), 0);

    // A later node whose full name differs only in case (as a file may hold): the first one wins.
    auto twin = model::create();
    twin->name = "ALPHA";
    twin->setFullName("MM_Model_ALPHA");
    append_NodeList(twin);
    EXPECT_EQ(first_ByFoldedName("MM_Model_ALPHA"), listedAt(alpha));

    // A rename: the old name now names the twin, the new one the renamed node.
    alpha->name = "Delta";
    alpha->setFullName("MM_Model_Delta");
    EXPECT_EQ(first_ByFoldedName("mm_model_alpha"), listedAt(twin));
    EXPECT_EQ(first_ByFoldedName("MM_MODEL_DELTA"), listedAt(alpha));

    // The list made again from the tree: the twin, never linked, is gone.
    rebuild_NodeList();
    EXPECT_EQ(first_ByFoldedName("mm_model_alpha"), 0);
    EXPECT_EQ(first_ByFoldedName("mm_model_delta"), listedAt(alpha));
    EXPECT_EQ(first_ByFoldedName("mm_model_beta"), listedAt(beta));
}
