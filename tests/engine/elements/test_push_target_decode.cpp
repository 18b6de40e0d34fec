// Destination texts decode to the same answer however often and in whatever order they come
// (the decoder keeps the last texts it read).
#include "shell/Reset.h"
#include "engine/elements/PushTarget.h"
#include "engine/model/ModelTree.h"
#include "platform/automation/VbError.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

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

// A rule's own kept answer (one per rule, thousands in a large model) against a plain model of
// the node list: random decodes of the same few texts through a few rules' slots, as the rules
// hand them over (the same buffers) and as fresh copies, with the node list reordered and nodes
// renamed in between.
TEST(PushTargetDecode, ARulesKeptAnswerFollowsThePlainNodeList)
{
    reset_All();
    constexpr int kNodes = 4;
    std::vector<ModelPtr> nodes;  // the model: position k is nodes[k - 1]
    std::vector<QString> names;
    for (int i = 0; i < kNodes; ++i) {
        nodes.push_back(model::create());
        names.push_back(QStringLiteral("MM_N%1").arg(i));
        nodes.back()->setFullName(names.back());
    }
    auto listThem = [&] {
        all_Node.clear();
        for (const ModelPtr& n : nodes)
            all_Node.append(n);
    };
    listThem();
    // The texts: positions with and without a member, full names, ship and wait.
    struct Text {
        QString text;
        int position = 0;  // 1..kNodes, or 0
        int name = -1;     // index into names, or -1
        int code = 0;
        QString member;
    };
    std::vector<Text> texts;
    for (int k = 1; k <= kNodes; ++k) {
        texts.push_back({QStringLiteral("%1\\").arg(k), k, -1, 0, QString()});
        texts.push_back({QStringLiteral("%1\\m%2").arg(k).arg(k), k, -1, 0, QStringLiteral("m%1").arg(k)});
    }
    for (int i = 0; i < kNodes; ++i)
        texts.push_back({names[size_t(i)], 0, i, 0, QString()});
    texts.push_back({QStringLiteral("-1\\"), 0, -1, -1, QString()});
    texts.push_back({QStringLiteral("-2\\"), 0, -1, -2, QString()});
    std::vector<KeptTarget> rules(3);
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        for (int step = 0; step < 2000; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const unsigned op = rng() % 10;
            if (op == 0) {
                std::shuffle(nodes.begin(), nodes.end(), rng);
                listThem();
                continue;
            }
            if (op == 1) {
                // A node takes another name; an old name then names nothing (or the node that took it).
                const size_t i = rng() % kNodes;
                const size_t j = rng() % kNodes;
                ModelPtr named;
                for (const ModelPtr& n : nodes)
                    if (n->fullName() == names[j])
                        named = n;
                if (named)
                    named->setFullName(names[j] + QStringLiteral("_old"));
                nodes[i]->setFullName(names[j]);
                continue;
            }
            const Text& t = texts[rng() % texts.size()];
            const QString text = rng() % 4 == 0 ? QString(t.text.constData(), t.text.size()) : t.text;
            KeptTarget& slot = rules[rng() % rules.size()];
            ModelPtr expected;
            if (t.position > 0)
                expected = nodes[size_t(t.position - 1)];
            for (const ModelPtr& n : nodes)
                if (t.name >= 0 && n->fullName() == names[size_t(t.name)])
                    expected = n;
            if (t.code == 0 && !expected) {
                EXPECT_THROW(decode_PushTarget(text, slot), VbError) << t.text.toStdString();
                continue;
            }
            const PushTarget& got = decode_PushTarget(text, slot);
            ASSERT_EQ(got.code, t.code) << t.text.toStdString();
            EXPECT_EQ(got.node, expected) << t.text.toStdString();
            EXPECT_EQ(got.memberGiven, !t.member.isEmpty());
            EXPECT_EQ(got.memberText, t.member);
        }
    }
    rules.clear();
    all_Node.clear();
    reset_All();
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
