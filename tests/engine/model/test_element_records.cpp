// The element records' defaults and their own small operations.
#include "shell/Reset.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/PartPool.h"
#include "engine/model/StatTables.h"
#include "platform/automation/Convert.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <type_traits>
#include <vector>

using namespace kova;

namespace {
// Checks records of the simulation model by setting fields and comparing what their methods answer
// with values worked out by hand. The queue tests go further: they make random moves on a real
// queue and on a plain vector side by side and compare the two as they go. The statistics tests
// set time counters and the shared clock, ask a record for its row and read the cells back. Parts,
// clock, row count and the per-machine queues live in Model_base and outlast a test, so the
// fixture calls reset_All before and after every test.
class Records : public ::testing::Test {
protected:
    void SetUp() override { reset_All(); }
    void TearDown() override { reset_All(); }
};
}  // namespace

TEST_F(Records, NewPartHasItsEighteenBuiltInAttributes)
{
    Part p;
    EXPECT_EQ(p.num_Attr, 18);
    EXPECT_EQ(p.N, 1);
    EXPECT_EQ(p.bf_Type, 0);
    EXPECT_EQ(p.Length, 1.0f);
    EXPECT_EQ(p.start_Delay, 0.0f);
    QString name;
    // Starts at a value the attribute does not have, so an output left untouched would fail the
    // check below.
    float value = -1;
    p.get_AttrInfo(1, name, value);
    EXPECT_EQ(name, QStringLiteral("speed"));
    EXPECT_EQ(value, 1.0f);
    // Attribute numbers start at 1, so 18 is the last built-in one and equals num_Attr of a new
    // part.
    p.get_AttrInfo(18, name, value);
    EXPECT_EQ(name, QStringLiteral("source_ID"));
    EXPECT_EQ(vb::toString(p.get_Attr("Width")), QStringLiteral("1"));
    EXPECT_TRUE(p.get_Attr("NameStr").isString());
    // An unknown name answers an empty Variant, while NameStr above already answers a string on a
    // new part, so a caller can tell the two apart.
    EXPECT_TRUE(p.get_Attr("nothing").isEmpty());
}

TEST_F(Records, SetAttrWritesBuiltInFieldsAndRefusesUnknownNames)
{
    Part p;
    // The name is matched without regard to case. The write reaches both the speed field and the
    // stored value that get_Attr answers, here 2 in each.
    p.set_Attr("SPEED", Variant(int16_t(2)));
    EXPECT_EQ(p.speed, 2.0f);
    EXPECT_EQ(vb::toString(p.get_Attr("speed")), QStringLiteral("2"));
    p.Length = 5.0f;  // a field written directly is not seen by get_Attr
    EXPECT_EQ(vb::toString(p.get_Attr("length")), QStringLiteral("1"));
    // The expected box has to be announced before the call that raises it.
    test::desktop().expectMsgBox(vbOK, QStringLiteral("属性名：colour不是属性变量，请核查！"));
    p.set_Attr("colour", Variant(int16_t(1)));
    // The refused name sets run_OK to 0 and adds no attribute, so the count stays at the 18
    // built-in ones.
    EXPECT_EQ(Model_base::run_OK, 0);
    EXPECT_EQ(p.num_Attr, 18);
}

// The setup, breakdown and alarm lists are made on their first entry: before it every entry reads
// empty, numbers outside 1..50 are never written, and a copied record has lists of its own.
TEST_F(Records, ListsReadEmptyUntilWrittenAndCopiesHaveTheirOwn)
{
    kova::pipe p;
    EXPECT_EQ(p.get_setupOn(1), QString());
    EXPECT_EQ(p.get_brkInterval(50), 0.0f);
    EXPECT_EQ(p.get_risingLevelStr(3), QString());
    p.set_setupOn(2, QStringLiteral("a"));
    p.set_brkInterval(50, 4.5f);
    p.set_risingLevelStr(3, QStringLiteral("7"));
    // The values 0 and 51 lie just outside the range at either end, and -1 is a negative number.
    // Writes there must vanish without disturbing entry 2, which is read again after the loop.
    for (int outside : {0, 51, -1}) {
        p.set_setupOn(outside, QStringLiteral("x"));
        p.set_fallingLevelStr(outside, QStringLiteral("x"));
        EXPECT_EQ(p.get_setupOn(outside), QString()) << outside;
        EXPECT_EQ(p.get_fallingLevelStr(outside), QString()) << outside;
    }
    EXPECT_EQ(p.get_setupOn(2), QStringLiteral("a"));
    EXPECT_EQ(p.get_setupOn(1), QString());
    // Rising and falling levels are separate lists: entry 3 was written in the rising one and must
    // not show up here.
    EXPECT_EQ(p.get_fallingLevelStr(3), QString());

    // Writing to the copy must leave p as it was. Entry 50, which the copy never writes, shows
    // that the contents came along too.
    kova::pipe copy = p;
    copy.set_setupOn(2, QStringLiteral("b"));
    copy.set_risingLevelStr(3, QStringLiteral("8"));
    EXPECT_EQ(p.get_setupOn(2), QStringLiteral("a"));
    EXPECT_EQ(p.get_risingLevelStr(3), QStringLiteral("7"));
    EXPECT_EQ(copy.get_brkInterval(50), 4.5f);
    // Assignment differs from the copy above in that p already has lists of its own, and these
    // must give way to the values of copy.
    p = copy;
    EXPECT_EQ(p.get_setupOn(2), QStringLiteral("b"));
    EXPECT_EQ(p.get_risingLevelStr(3), QStringLiteral("8"));

    fluid segment;
    float x = -1.0f, y = -1.0f;
    // A point never written answers 0, 0 and overwrites the -1 in both outputs.
    segment.get_pipePoint(4, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    segment.set_pipePoint(4, 1.5f, 2.5f);
    segment.get_pipePoint(4, x, y);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
}

TEST_F(Records, VehicleCopiesBringTheirDelays)
{
    Part source;
    source.used_ID = PartRole::Vehicle;
    source.start_Delay = 2.0f;
    source.stop_Delay = 3.0f;
    source.speed = 4.0f;
    Part instance;
    source.copy_Data(instance);
    EXPECT_EQ(instance.used_ID, PartRole::Vehicle);
    // The 18 built-in attributes plus two more make 20. Number 19 is start_Delay with the source's
    // 2.0, so code that walks a copied vehicle's attributes must go up to num_Attr and not stop at
    // 18.
    EXPECT_EQ(instance.num_Attr, 20);
    QString name;
    float value = 0;
    instance.get_AttrInfo(19, name, value);
    EXPECT_EQ(name, QStringLiteral("start_Delay"));
    EXPECT_EQ(value, 2.0f);
    instance.get_AttrInfo(1, name, value);
    // The source's speed was written straight into the field, and the copy still lists 4.0 as
    // attribute 1.
    EXPECT_EQ(value, 4.0f);
}

TEST_F(Records, InputQueueIsFirstInFirstOut)
{
    in_buffer q;
    EXPECT_EQ(q.Nparts(), 0);
    EXPECT_EQ(q.tail_Node(), nullptr);
    auto a = std::make_shared<Part>(), b = std::make_shared<Part>(), c = std::make_shared<Part>();
    q.add_Node(a);
    // The head is a node in front of the first part and not a part in the queue, so the first part
    // is head->NextNode.
    EXPECT_EQ(q.head->NextNode, a);
    EXPECT_EQ(q.tail_Node(), a);
    q.add_Node(b);
    q.add_Node(c);
    EXPECT_EQ(q.Npop(), 3);
    EXPECT_EQ(q.popup_Node(), a);
    EXPECT_EQ(Model_base::cur_Part, a);
    // A popped part gives up its link. If it kept it, it would still hold b and everything queued
    // behind it.
    EXPECT_EQ(a->NextNode, nullptr);
    EXPECT_EQ(q.popup_Node(), b);
    EXPECT_EQ(q.popup_Node(), c);
    EXPECT_EQ(q.tail_Node(), nullptr);
    // After the last pop tail still points to c, while tail_Node answers null. Whether an input
    // queue is empty must therefore be asked of tail_Node or Nparts, not of tail.
    EXPECT_EQ(q.tail, c);
    EXPECT_EQ(q.popup_Node(), nullptr);
    EXPECT_EQ(q.thre_T, QStringLiteral("0"));
}

TEST_F(Records, BufferDefaultsAndQueueCounts)
{
    buffer b;
    EXPECT_EQ(b.N, 1);
    EXPECT_EQ(b.thre_T, QStringLiteral("0"));
    EXPECT_EQ(b.dest_Type, 0);
    EXPECT_EQ(b.num_limit, 0);
    auto worker = std::make_shared<Part>();
    worker->used_ID = PartRole::LaborUnit;
    auto done = std::make_shared<Part>();
    done->exit_ID = 1;
    b.add_Node(worker);
    b.add_Node(done);
    // Two parts were queued at once, so the longest length seen is 2. Nlabor counts the worker by
    // its used_ID, and Nparts_exit counts done by its exit_ID.
    EXPECT_EQ(b.max_Length, 2);
    EXPECT_EQ(b.Nlabor(), 1);
    EXPECT_EQ(b.Nparts_exit(), 1);
    // The worker is the first of two, so the removal must unlink it from the front and leave the
    // tail on done.
    b.del_Node(worker);
    EXPECT_EQ(b.Nparts(), 1);
    EXPECT_EQ(worker->NextNode, nullptr);
    EXPECT_EQ(b.tail, done);
}

namespace {
// Random appends (of chains of parts linked beforehand too), removals (from anywhere, of parts not
// queued too), pops and the whole queue taken, checked against a plain list: the queue holds the
// very parts in order with their serials and attributes and counts them, tail_Node is the last
// one, cur_Part is the part last appended or popped, and a part nobody holds any more is gone. A
// buffer's tail is the last part queued after every move. An input queue's tail is the part last
// appended (the first of a chain), after a removal the last one queued, and a pop or a take
// leaves it; an input queue also gives up every part behind its first.
template <class Queue>
void checkRandomMoves(Queue& q, unsigned seed)
{
    constexpr bool isBuffer = std::is_same_v<Queue, buffer>;
    PartPtr appended;  // an input queue's tail as its members keep it
    std::mt19937 gen(seed);
    std::vector<PartPtr> model;
    // Weak pointers record the parts that left without keeping them alive, which lets the end of
    // the run see whether something else still does.
    std::vector<std::weak_ptr<Part>> dropped;
    int32_t serial = 0;
    const auto make = [&] {
        auto p = std::make_shared<Part>();
        p->serial = ++serial;
        // Quarters of small whole numbers are exact in a float, so the walk below can compare with
        // equality: serial 6 gives 1.5.
        p->set_Attr(QStringLiteral("weight"), Variant(static_cast<float>(serial) / 4));
        return p;
    };
    for (int step = 0; step < 3000; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 19)(gen);
        const std::string at = "step " + std::to_string(step);
        // An empty list forces an append, so the branches below can rely on at least one queued
        // part when they use front() or shrink the list to one.
        if (op < 9 || model.empty()) {
            PartPtr p = make();
            q.add_Node(p);
            model.push_back(p);
            appended = p;
            ASSERT_EQ(q.tail, p) << at;
            ASSERT_EQ(Model_base::cur_Part, p) << at;
        } else if (op < 11) {
            // Two to four parts linked beforehand go in behind the last one.
            const int n = std::uniform_int_distribution<int>(2, 4)(gen);
            PartPtr first = make();
            model.push_back(first);
            for (int i = 1; i < n; ++i) {
                model.back()->NextNode = make();
                model.push_back(model.back()->NextNode);
            }
            q.add_Node(first);
            appended = first;
            // With three linked parts an input queue's tail is the first of them while tail_Node
            // answers the third. A buffer's tail is the third as well.
            ASSERT_EQ(q.tail, isBuffer ? model.back() : first) << at;
            ASSERT_EQ(Model_base::cur_Part, first) << at;
        } else if (op == 19) {
            PartPtr chain = q.take_Queue();
            for (const PartPtr& p : model) {
                ASSERT_EQ(chain, p) << at;
                // Moving the link out both steps along the chain and unlinks p, so the parts taken
                // no longer hold one another. The list still owns p while chain lets go of it.
                chain = std::move(p->NextNode);
                dropped.push_back(p);
            }
            ASSERT_EQ(chain, nullptr) << at;
            model.clear();
        } else if (op == 18 && !isBuffer) {
            // The condition above is an ordinary run-time test, so the call also has to be kept
            // out of the buffer's instantiation. For a buffer, op 18 falls through to the pop at
            // the end.
            if constexpr (!isBuffer) {
                PartPtr chain = q.take_BehindFirst();
                for (size_t i = 1; i < model.size(); ++i) {
                    ASSERT_EQ(chain, model[i]) << at;
                    chain = std::move(model[i]->NextNode);
                    dropped.push_back(model[i]);
                }
                ASSERT_EQ(chain, nullptr) << at;
                model.resize(1);
                appended = model.front();
                ASSERT_EQ(q.tail, appended) << at;
            }
        } else if (op < 16) {
            // Mostly a queued part, sometimes one that is not queued (nothing changes then).
            const size_t i = std::uniform_int_distribution<size_t>(0, model.size())(gen);
            PartPtr p = i < model.size() ? model[i] : make();
            q.del_Node(p);
            if (i < model.size())
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
            ASSERT_EQ(p->NextNode, nullptr) << at;
            ASSERT_EQ(q.tail, model.empty() ? nullptr : model.back()) << at;
            // A removal brings an input queue's tail back to the last part queued, even when the
            // part was not in the queue, so the expected tail is taken over here. The pop below
            // leaves it alone.
            appended = q.tail;
            dropped.push_back(p);
        } else {
            PartPtr p = q.popup_Node();
            ASSERT_EQ(p, model.front()) << at;
            ASSERT_EQ(Model_base::cur_Part, p) << at;
            ASSERT_EQ(p->NextNode, nullptr) << at;
            model.erase(model.begin());
            dropped.push_back(p);
        }
        size_t n = 0;
        // The walk uses plain pointers and so takes no ownership. The bound is checked before the
        // list is indexed, which also ends the walk if the links ever form a ring.
        for (const Part* p = q.head->NextNode.get(); p; p = p->NextNode.get(), ++n) {
            ASSERT_LT(n, model.size()) << at;
            ASSERT_EQ(p, model[n].get()) << at;
            ASSERT_EQ(vb::toSingle(p->get_Attr(QStringLiteral("weight"))), static_cast<float>(p->serial) / 4) << at;
        }
        ASSERT_EQ(n, model.size()) << at;
        ASSERT_EQ(q.Nparts(), static_cast<int>(model.size())) << at;
        ASSERT_EQ(q.tail_Node(), model.empty() ? nullptr : model.back()) << at;
        ASSERT_EQ(q.tail, isBuffer ? (model.empty() ? nullptr : model.back()) : appended) << at;
    }
    // Out of the queue, out of the list and no longer current: nothing else may hold a part.
    Model_base::cur_Part.reset();
    q.tail.reset();
    appended.reset();
    for (const std::weak_ptr<Part>& w : dropped)
        EXPECT_TRUE(w.expired());
}
}  // namespace

TEST_F(Records, QueuesKeepTheirPartsInOrderThroughRandomMoves)
{
    // Fixed seeds make a failing run repeatable, and the trace names the seed it came from.
    for (unsigned seed : {1u, 37u, 2026u}) {
        SCOPED_TRACE(seed);
        buffer b;
        checkRandomMoves(b, seed);
        in_buffer q;
        checkRandomMoves(q, seed);
    }
}

TEST_F(Records, ABufferFindsAQueuedPartByTypeAndSerialAsAWalkOfItsQueueDoes)
{
    // Parts of types 1 and 2, each type counting its own serials, and untyped parts (type 0,
    // serial 0 or 1: serials that repeat) come, leave from anywhere, are popped and taken all
    // at once; between the moves the exits look parts up as a blocked line does (the first, the
    // last, the one behind the part found last) and at random, also parts no longer queued. The
    // answer is always the first match of a plain walk over the queue.
    std::mt19937 gen(71);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    buffer b;
    std::vector<PartPtr> model;
    int32_t serials[3] = {0, 0, 0};
    // Serials of type 1 start at 1, so type 1 with serial 0 matches nothing until a lookup has
    // been made.
    std::pair<int, int32_t> lastFound{1, 0};
    auto firstMatch = [&model](int type, int32_t serial) {
        const auto it = std::find_if(model.begin(), model.end(),
                                     [&](const PartPtr& p) { return p->cre_ID == type && p->serial == serial; });
        return it == model.end() ? PartPtr() : *it;
    };
    for (int step = 0; step < 4000; ++step) {
        const std::string at = "step " + std::to_string(step);
        const int op = pick(0, 19);
        if (op < 7 || model.empty()) {
            auto p = std::make_shared<Part>();
            p->cre_ID = pick(0, 2);
            p->serial = p->cre_ID == 0 ? pick(0, 1) : ++serials[p->cre_ID];
            b.add_Node(p);
            model.push_back(p);
        } else if (op < 10) {
            const size_t i = static_cast<size_t>(pick(0, static_cast<int>(model.size()) - 1));
            b.del_Node(model[i]);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (op == 10) {
            ASSERT_EQ(b.popup_Node(), model.front()) << at;
            model.erase(model.begin());
        } else if (op == 11 && pick(0, 9) == 0) {
            b.take_Queue();
            model.clear();
        } else {
            std::pair<int, int32_t> key;
            const PartPtr* known = nullptr;
            const int how = pick(0, 4);
            if (how == 0)
                known = &model.front();
            else if (how == 1)
                known = &model.back();
            else if (how == 2) {
                // The part found last may have left since. Then firstMatch answers null, or
                // another part with the same key, and without a successor in the list the key is
                // drawn at random.
                const PartPtr found = firstMatch(lastFound.first, lastFound.second);
                const auto it = std::find(model.begin(), model.end(), found);
                if (it != model.end() && std::next(it) != model.end())
                    known = &*std::next(it);
            }
            if (known)
                key = {(*known)->cre_ID, (*known)->serial};
            else
                key = {pick(0, 2), pick(0, serials[1] + serials[2] + 1)};
            ASSERT_EQ(b.queued_Part(key.first, key.second), firstMatch(key.first, key.second))
                << at << " type " << key.first << " serial " << key.second;
            lastFound = key;
        }
        ASSERT_EQ(b.Nparts(), static_cast<int>(model.size())) << at;
    }
}

TEST_F(Records, MachineDefaultsAndTables)
{
    machine m;
    EXPECT_EQ(m.input_Type, 1);
    EXPECT_EQ(m.output_Type, 1);
    EXPECT_EQ(m.N, 1);
    m.num_Setup = 3;
    for (int i = 1; i <= 3; ++i) {
        m.set_setupOn(i, QStringLiteral("on%1").arg(i));
        m.set_modeStr(i, QStringLiteral("Noofoperation"));
        m.set_setupOn0(i, QStringLiteral("run%1").arg(i));
    }
    // Deleting setup 1 moves the later ones down by one: on2 becomes entry 1 and on3 entry 2, and
    // num_Setup drops to 2.
    m.del_Setup(1);
    EXPECT_EQ(m.num_Setup, 2);
    EXPECT_EQ(m.get_setupOn(1), QStringLiteral("on2"));
    EXPECT_EQ(m.get_setupOn(2), QStringLiteral("on3"));
    EXPECT_EQ(m.get_setupOn0(1), QStringLiteral("run1"));  // runnable columns are rebuilt later
    m.set_setupOn(51, "past the end");
    EXPECT_TRUE(m.get_setupOn(51).isEmpty());

    m.set_Labor(1, "MM_Model_L", 2, "MM_Model_W1");
    m.set_Labor(2, "MM_Model_L", 3, "MM_Model_W2");
    m.num_Labor = 2;
    EXPECT_EQ(m.get_LaborNum(), 5);
    // Two rows carry the same labor name. One call removes the first of them, so the row with 3 at
    // MM_Model_W2 is the one left.
    m.del_Labor("MM_Model_L");
    ASSERT_EQ(m.num_Labor, 1);
    int qty = 0;
    QString place;
    m.get_LaborInfo("MM_Model_L", qty, place);
    EXPECT_EQ(qty, 3);
    EXPECT_EQ(place, QStringLiteral("MM_Model_W2"));
    // Both outputs still hold the previous answer, so this shows that a name not found clears
    // them.
    m.get_LaborInfo("none", qty, place);
    EXPECT_EQ(qty, 0);
    EXPECT_TRUE(place.isEmpty());
}

TEST_F(Records, FluidSegmentsKeepTheirShares)
{
    fluid mix;
    EXPECT_EQ(mix.N, 1);
    EXPECT_EQ(mix.num_Mixture, 1);
    mix.num_Mixture = 3;
    mix.Volume = 10;
    mix.set_mixVolume(1, 5);
    mix.set_mixVolume(2, 3);
    mix.set_mixVolume(3, 2);
    // Taking 5 out of 10 halves each share: 5 becomes 2.5 and 2 becomes 1, so the proportions of
    // the mixture stay the same.
    mix.del_Volume(5);
    double v = 0;
    mix.get_mixVolume(1, v);
    EXPECT_DOUBLE_EQ(v, 2.5);
    mix.get_mixVolume(3, v);
    EXPECT_DOUBLE_EQ(v, 1.0);
    EXPECT_DOUBLE_EQ(mix.Volume, 5.0);

    fluid target;
    target.p_ID = 9;
    target.Volume = 4;
    mix.name = "oil";
    // The name is copied, but the target keeps its own p_ID and Volume.
    mix.copy_Data(target);
    EXPECT_EQ(target.name, QStringLiteral("oil"));
    EXPECT_EQ(target.p_ID, 9);
    EXPECT_DOUBLE_EQ(target.Volume, 4.0);

    mix.cap_Rate = 3.0f;
    mix.Volume_in = 8;
    mix.re_set();
    EXPECT_FALSE(mix.cap_Rate.has_value());
    EXPECT_EQ(mix.Volume_in, 0.0f);
    mix.set_fluidOut(16, 4, 1.5, -1);
    int id = 0;
    double out = 0, real = 0;
    mix.get_fluidOut(16, id, out, real);
    EXPECT_EQ(id, 4);
    EXPECT_DOUBLE_EQ(real, -1.0);
}

TEST_F(Records, SegmentQueue)
{
    in_pipe q;
    EXPECT_EQ(q.Nparts(), 0);
    EXPECT_EQ(q.Vconts(), 0.0f);
    EXPECT_EQ(q.tail, nullptr);
    auto space = std::make_shared<fluid>();
    space->Volume = 80;  // empty space: component 1 is fluid 0
    auto oil = std::make_shared<fluid>();
    oil->Volume = 20;
    oil->set_mixFluidID(1, 2);
    q.add_Node(space);
    q.add_Node(oil);
    // The queue holds 80 of empty space and 20 of oil, and Vconts leaves the space out.
    EXPECT_EQ(q.Vconts(), 20.0f);
    EXPECT_EQ(q.popup_Node(), space);
    EXPECT_EQ(space->NextNode, nullptr);
    EXPECT_EQ(q.popup_Node(), oil);
    EXPECT_EQ(q.tail, nullptr);
    q.add_Node(oil);
    EXPECT_EQ(q.tail, oil);
    q.del_Node(oil);
    // An emptied segment queue has two forms: pops leave tail null, as above, while removing the
    // last node sets it to the head. Adding has to work from either, which the next lines try from
    // the second.
    EXPECT_EQ(q.tail, q.head);
    q.add_Node(space);
    q.clear();
    EXPECT_EQ(q.Nparts(), 0);
}

TEST_F(Records, PipeDefaultsAndStepReset)
{
    kova::pipe p;
    EXPECT_EQ(p.N, 1);
    EXPECT_EQ(p.cur_Level, 0.0);
    EXPECT_EQ(p.sta_E, 0);
    p.set_curMixID(3, 7);
    p.set_risingLevelStr(2, "90");
    p.init_pipeVinout();
    EXPECT_EQ(p.V_in, -1.0);
    EXPECT_EQ(p.V_out, -1.0);
    EXPECT_EQ(p.pipe_V, -1.0);
    // The step reset clears the current mixture and sets the three volumes to -1, but the alarm
    // level set on the same pipe must survive it.
    EXPECT_EQ(p.get_curMixID(3), 0);
    EXPECT_EQ(p.get_risingLevelStr(2), QStringLiteral("90"));
}

TEST_F(Records, StatisticsCellsOutOfRangeWriteIntoNoCell)
{
    using namespace Model_base;
    sta_MacCell(kStaRows, kStaMacColumns) = 5.0f;  // the last cell
    // One step beyond each of the four edges of the table.
    for (const auto& [row, column] : {std::pair{kStaRows + 1, 1}, {1, kStaMacColumns + 1}, {0, 1}, {1, 0}})
        sta_MacCell(row, column) = 9.0f;
    EXPECT_EQ(sta_MacCell(kStaRows + 1, 1), 0.0f) << "answered empty, whatever was written before";
    // Counting starts at element 1, since element 0 belongs to no cell. The 5 in the last cell
    // must be the one value that is not zero.
    EXPECT_EQ(std::count_if(sta_MacTable.begin() + 1, sta_MacTable.end(), [](float v) { return v != 0.0f; }), 1);
    EXPECT_EQ(sta_MacCell(kStaRows, kStaMacColumns), 5.0f);

    sta_Cell(1, kStaColumns) = QStringLiteral("kept");
    sta_Cell(1, kStaColumns + 1) = QStringLiteral("lost");
    sta_Cell(kStaRows + 1, 1) = QStringLiteral("lost");
    EXPECT_TRUE(sta_Cell(0, 1).isEmpty());
    EXPECT_EQ(std::count_if(sta_Table.begin() + 1, sta_Table.end(), [](const QString& v) { return !v.isEmpty(); }), 1);
    EXPECT_EQ(sta_Cell(1, kStaColumns), QStringLiteral("kept"));

    sta_Cell(0, 0) = QStringLiteral("lost");
    // The stray text written to cell 0, 0 must not outlast a reset, so element 0 of both tables is
    // checked as well.
    reset_StatTables();
    EXPECT_EQ(sta_MacTable[0], 0.0f);
    EXPECT_TRUE(sta_Table[0].isEmpty());
}

TEST_F(Records, ThePartPoolHandsFreedBlocksOutAgainAndReleasesThem)
{
    Model_base::BlockPool pool;
    void* a = pool.take(64, 16);
    void* b = pool.take(64, 16);
    EXPECT_NE(a, b);
    pool.give(a, 64, 16);
    // kept counts the free blocks waiting in the pool, not those handed out, so it falls back to 0
    // once a is taken again.
    EXPECT_EQ(pool.kept(), 1u);
    EXPECT_EQ(pool.take(64, 16), a) << "the freed block comes back first";
    EXPECT_EQ(pool.kept(), 0u);
    // Requests of another shape go to the heap and back there.
    void* big = pool.take(128, 16);
    // The size is the pool's but the alignment is not, and that is enough to make it another
    // shape.
    void* other = pool.take(64, 8);
    pool.give(big, 128, 16);
    pool.give(other, 64, 8);
    EXPECT_EQ(pool.kept(), 0u);
    pool.give(a, 64, 16);
    pool.give(b, 64, 16);
    EXPECT_EQ(pool.kept(), 2u);
    pool.release();
    EXPECT_EQ(pool.kept(), 0u);
    void* fresh = pool.take(64, 16);  // from the heap again, still of the pool's shape
    pool.give(fresh, 64, 16);
    pool.release();
}

TEST_F(Records, PipeStatisticsRowsByKind)
{
    using namespace Model_base;
    kova::pipe p;
    p.mac_typeID = PipeType::Pipe;
    p.move_T = 30.0f;
    p.setup_T = 10.0f;
    simu_Clock = 0.0f;
    p.get_pipeSta();
    // The time columns are percentages of the clock, which mean nothing at 0, so no row is added.
    EXPECT_EQ(n_staMacRow, 0);  // nothing at clock 0
    simu_Clock = 100.0f;
    p.Volume_in = 12.0f;
    p.get_pipeSta();
    ASSERT_EQ(n_staMacRow, 1);
    EXPECT_EQ(sta_MacCell(1, 1), 12.0f);
    EXPECT_EQ(sta_MacCell(1, 3), 0.0f);  // no contents list: empty
    // At clock 100, moving 30 and setup 10 leave 60 idle, and there was no breakdown.
    const float pipeRow[] = {60, 30, 10, 0};
    for (int c = 4; c <= 7; ++c)
        EXPECT_FLOAT_EQ(sta_MacCell(1, c), pipeRow[c - 4]) << c;

    kova::pipe tank;
    tank.mac_typeID = PipeType::Tank;
    tank.mac_ID = 2;
    // The contents list is looked up by mac_ID, so it has to sit at index 2 for the tank to find
    // its 7.5.
    all_inPipe[2] = std::make_shared<in_pipe>();
    auto water = std::make_shared<fluid>();
    water->set_mixFluidID(1, 2);
    water->Volume = 7.5;
    all_inPipe[2]->add_Node(water);
    tank.full_T = 40.0f;
    tank.empty_T = 60.0f;
    tank.setup_T = 10.0f;
    tank.break_T = 30.0f;
    simu_Clock = 200.0f;
    tank.get_pipeSta();
    ASSERT_EQ(n_staMacRow, 2);
    EXPECT_EQ(sta_MacCell(2, 3), 7.5f);
    // At clock 200, full 40 is 20 percent and empty 60 is 30, which leaves 50 for the time in
    // between. Setup 10 is 5 and breakdown 30 is 15, which leaves 80 for the time without either.
    const float tankRow[] = {20, 30, 50, 80, 5, 15};
    for (int c = 4; c <= 9; ++c)
        EXPECT_FLOAT_EQ(sta_MacCell(2, c), tankRow[c - 4]) << c;

    kova::pipe proc;
    proc.mac_typeID = PipeType::Processor;
    proc.Operation_Num = 7;
    proc.filling_T = 20.0f;
    proc.work_T = 100.0f;
    proc.get_pipeSta();
    // The first value is the plain operation count. The rest are percentages of clock 200: filling
    // 20 gives 10, work 100 gives 50, and 40 is left idle.
    const float procRow[] = {7, 40, 10, 0, 50, 0, 0};
    for (int c = 4; c <= 10; ++c)
        EXPECT_FLOAT_EQ(sta_MacCell(3, c), procRow[c - 4]) << c;
}

// A processor's queue row: its state, then the parts waiting in the input queue of the machine of
// the same number, kind and count in the order the kinds first come.
TEST_F(Records, PipeQueueRowCountsTheWaitingPartsByKind)
{
    using namespace Model_base;
    kova::pipe p;
    p.mac_typeID = PipeType::Processor;
    p.mac_ID = 3;
    p.status_ID = PipeStatus::Finished;
    all_inBuffer[3] = std::make_shared<in_buffer>();
    for (int kind : {4, 6, 4}) {
        auto part = std::make_shared<Part>();
        part->cre_ID = kind;
        all_inBuffer[3]->add_Node(part);
    }
    int kinds = -1;
    simu_Clock = 0.0f;
    p.get_staExplode(kinds);
    // Even at clock 0 the output is set, from -1 to 0, though no row is added.
    EXPECT_EQ(kinds, 0);
    EXPECT_EQ(n_staMacRow, 0);  // nothing at clock 0
    simu_Clock = 5.0f;
    p.get_staExplode(kinds);
    EXPECT_EQ(kinds, 2);
    ASSERT_EQ(n_staMacRow, 1);
    // State 2 comes first, then kind 4 twice and kind 6 once. The second part of kind 4 joins the
    // pair its kind already has, and the cell behind the last pair stays 0.
    const float row[] = {2, 4, 2, 6, 1, 0};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(sta_MacCell(1, c), row[c - 1]) << c;

    kinds = -1;
    all_inBuffer[3] = std::make_shared<in_buffer>();  // nobody waiting
    p.get_staExplode(kinds);
    // An empty queue still gets its row, with the state in column 1 and no kinds behind it.
    EXPECT_EQ(kinds, 0);
    EXPECT_EQ(sta_MacCell(2, 1), 2.0f);
    EXPECT_EQ(sta_MacCell(2, 2), 0.0f);
}

TEST_F(Records, MachinePieTimesAddTheRunningState)
{
    Model_base::simu_Clock = 50.0f;
    machine m;
    m.work_T = 20.0f;
    m.block_T = 4.0f;
    m.setup_T = 3.0f;
    m.break_T = 2.0f;
    m.start_T = 40.0f;
    m.finished_T = 45.0f;
    // None of the expected values uses this time. A state counted from here would gain 2, which
    // matches no case below.
    m.last_T = 48.0f;
    m.cur_setupStartT = 47.0f;  // each running state counts from its own start
    m.cur_brkStartT = 46.0f;
    struct Case {
        int status;
        float work, blocked, setup, breakdown;
    };
    // At clock 50 the running state adds the time since its own start: Busy 20 + (50 - 40) = 30,
    // Blocked 4 + (50 - 45) = 9, Setup 3 + (50 - 47) = 6, Breakdown 2 + (50 - 46) = 6. The waiting
    // and finished states add nothing to the four sums.
    const Case cases[] = {
        {MachineStatus::Busy, 30, 4, 3, 2},      {MachineStatus::Blocked, 20, 9, 3, 2},
        {MachineStatus::Setup, 20, 4, 6, 2},     {MachineStatus::Breakdown, 20, 4, 3, 6},
        {MachineStatus::WaitingPart, 20, 4, 3, 2}, {MachineStatus::WaitingLabor, 20, 4, 3, 2},
        {MachineStatus::Finished, 20, 4, 3, 2},
    };
    for (const Case& c : cases) {
        m.status_ID = c.status;
        float w = -1, b = -1, s = -1, k = -1;
        m.get_macPiechartSta(w, b, s, k);
        EXPECT_EQ(w, c.work) << c.status;
        EXPECT_EQ(b, c.blocked) << c.status;
        EXPECT_EQ(s, c.setup) << c.status;
        EXPECT_EQ(k, c.breakdown) << c.status;
    }
}
