// Destination texts decode to the same answer however often and in whatever order they come
// (the decoder keeps the last texts it read).
#include "shell/Reset.h"
#include "engine/elements/PushTarget.h"
#include "engine/model/ModelTree.h"
#include "platform/automation/VbError.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kova;
using namespace kova::Model_base;

namespace {

struct Case {
    const char* text;
    std::optional<int> code;  // the code, or nothing when decoding throws
    int error = 0;
};

std::optional<int> decodeCode(const QString& text, int& error)
{
    error = 0;
    try {
        return decode_PushTarget(text).code;
    } catch (const VbError& e) {
        error = e.number;
        return std::nullopt;
    }
}

TEST(PushTargetDecode, RepeatedAndInterleavedTextsKeepTheirAnswers)
{
    const Case cases[] = {
        {"-1\\", -1},
        {"-2\\", -2},
        {" -1 \\x", -1},
        {"-2", -2},
        {"0\\", std::nullopt, vberr::SubscriptOutOfRange},
        {"200001\\", std::nullopt, vberr::Overflow},
        {"30000\\", std::nullopt, vberr::ObjectVariableNotSet},
        {"-3\\", std::nullopt, vberr::SubscriptOutOfRange},
        {"&H10000000000000000\\", std::nullopt, vberr::Overflow},
    };
    // Round one fills the kept texts, the others read them back in changing orders, with fresh
    // copies of the texts (so equal text, not equal buffers, must be what counts).
    for (int round = 0; round < 3; ++round) {
        for (size_t n = 0; n < std::size(cases); ++n) {
            const Case& c = cases[round == 1 ? std::size(cases) - 1 - n : (n * 3) % std::size(cases)];
            SCOPED_TRACE(c.text);
            QString text = QString::fromUtf8(c.text);
            int error = 0;
            const std::optional<int> code = decodeCode(text, error);
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(error, c.error);
        }
    }
}

// A kept text answers for the node list it was read against: new positions, and a renamed node,
// are read afresh.
TEST(PushTargetDecode, KeptTextsFollowTheNodeList)
{
    auto named = [](const char* fullName) {
        ModelPtr n = model::create();
        n->setFullName(QString::fromUtf8(fullName));
        return n;
    };
    all_Node.clear();
    ModelPtr a = named("MM_A");
    ModelPtr b = named("MM_B");
    all_Node.append(a);
    all_Node.append(b);
    EXPECT_EQ(decode_PushTarget(QStringLiteral("1\\")).node, a);
    EXPECT_EQ(decode_PushTarget(QStringLiteral("MM_B")).node, b);

    all_Node.clear();
    all_Node.append(b);
    all_Node.append(a);
    EXPECT_EQ(decode_PushTarget(QStringLiteral("1\\")).node, b);

    b->setFullName(QStringLiteral("MM_C"));
    EXPECT_THROW(decode_PushTarget(QStringLiteral("MM_B")), VbError);
    EXPECT_EQ(decode_PushTarget(QStringLiteral("MM_C")).node, b);
    all_Node.clear();
}

// The kept answers are program state: reset_All lets go of the nodes they hold.
TEST(PushTargetDecode, ResetForgetsTheKeptNodes)
{
    reset_All();
    ModelPtr n = model::create();
    n->setFullName(QStringLiteral("MM_N"));
    all_Node.append(n);
    EXPECT_EQ(decode_PushTarget(QStringLiteral("1\\")).node, n);
    std::weak_ptr<model> gone = n;
    n.reset();
    reset_All();
    EXPECT_TRUE(gone.expired());
}

}  // namespace
