// An element of a rule array or a service's argument array: the very element for a subscript in
// the bounds of a one-dimensional array, whatever its lower bound; subscript out of range (9) for
// one outside them and for an array of another shape.
#include "engine/elements/ElementScript.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace kova;
using namespace kova::Model_base;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// An array of the given bounds whose elements are 10, 20, 30, ... in storage order (no bounds:
// an array without dimensions).
SafeArray numbered(std::vector<ArrayBound> bounds)
{
    SafeArray a = bounds.empty() ? SafeArray() : SafeArray(std::move(bounds));
    for (size_t k = 0; k < a.data().size(); ++k)
        a.data()[k] = Variant(int32_t(10 * (k + 1)));
    return a;
}

TEST(RuleElements, OneDimensionByItsBoundsAndOtherShapesRaiseSubscriptOutOfRange)
{
    const struct {
        const char* what;
        std::vector<ArrayBound> bounds;
        int32_t subscript;
        int storageIndex;  // the element expected, -1 for error 9
    } cases[] = {
        {"Array(...), first", {{0, 3}}, 0, 0},
        {"Array(...), last", {{0, 3}}, 2, 2},
        {"Array(...), one past the end", {{0, 3}}, 3, -1},
        {"Array(...), below", {{0, 3}}, -1, -1},
        {"from 1, below", {{1, 2}}, 0, -1},
        {"from 1, first", {{1, 2}}, 1, 0},
        {"from 1, last", {{1, 2}}, 2, 1},
        {"from 1, past the end", {{1, 2}}, 3, -1},
        {"from -2", {{-2, 1}}, -2, 0},
        {"from -2, past the end", {{-2, 1}}, -1, -1},
        {"bounds near the top of the range", {{kMax - 2, 2}}, kMax - 1, 1},
        {"lowest subscript against a high bound", {{kMax - 2, 2}}, kMin, -1},
        {"highest subscript against bound 0", {{0, 3}}, kMax, -1},
        {"no elements", {{0, 0}}, 0, -1},
        {"two dimensions, one subscript", {{0, 2}, {0, 2}}, 0, -1},
        {"no dimensions", {}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SafeArray a = numbered(c.bounds);
        const Variant* got = nullptr;
        int error = 0;
        try {
            got = &rule_Element(a, c.subscript);
        } catch (const VbError& e) {
            error = e.number;
        }
        if (c.storageIndex < 0) {
            EXPECT_EQ(got, nullptr);
            EXPECT_EQ(error, vberr::SubscriptOutOfRange);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(error, 0);
            EXPECT_EQ(got, &a.data()[size_t(c.storageIndex)]);  // the element itself, not a copy
            EXPECT_EQ(vb::toInteger(*got), 10 * (c.storageIndex + 1));
        }
    }
}

}  // namespace
