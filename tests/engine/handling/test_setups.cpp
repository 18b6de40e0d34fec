// The elements chart, fluid and pipe-family nodes get from the palette and the creation dialog.
#include "../elements/support.h"

#include "engine/model/Drawings.h"
#include "engine/handling/PaletteSetups.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Fluid.h"
#include "engine/model/Pipe.h"
#include "engine/model/TreeMirror.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
// Creates sampler, fluid and pipe-family elements from given settings and checks what ends up in
// the global element arrays, the event lists and the tree view. A test makes a tree node first,
// then hands it to a create function, which takes a free slot and writes its number to the node's
// ele_ID. From then on ele_ID is the index into all_Part, all_Fluid or all_Pipe, so creation must
// succeed before the element is read. When no slot is free, creation returns false and ele_ID
// stays 0. The fixture's helpers read the node's picture and the arrivals queued for a slot.
class PaletteSetup : public ElementTest {
protected:
    // The picture belongs to the tree view's entry, not to the node, so it is reached by full
    // name, then by index.
    static int picture(const model& node) { return model_tree().picture(model_tree().indexOf(node.fullName())); }
    // Part-source arrivals of a slot in the calendar or the initial-event list, by time.
    static std::vector<float> arrivals(const EventList& list, int slot)
    {
        std::vector<float> times;
        // Rows count from 1, so the loop includes count() itself. The times come out in the list's
        // own order; nothing is sorted here.
        for (int32_t i = 1; i <= list.count(); ++i)
            if (list.row(i).eventClass == EventClass::PartSource && list.row(i).element == slot)
                times.push_back(list.row(i).time);
        return times;
    }
};
}  // namespace

TEST_F(PaletteSetup, ChartSamplersAreActiveSourcesThatShipEverySample)
{
    struct Case {
        int kind;
        bool fromPalette;
        int role;
        int picture;
    };
    // The pie passes the node's name, the series an empty one. An empty name has to stay empty on
    // the part and not fall back to the node's "Series".
    for (const Case& c : {Case{CreateKind::PieChart, true, PartRole::PieSampler, 20},
                          Case{CreateKind::TimeSeries, false, PartRole::SeriesSampler, 21}}) {
        ModelPtr node = make(main(), c.kind == CreateKind::PieChart ? QStringLiteral("Pie") : QStringLiteral("Series"),
                             c.kind);
        const QString name = c.fromPalette ? node->name : QString();
        const bool made = c.kind == CreateKind::PieChart
                              ? create_PieChartEle(*node, name, QStringLiteral("1"), {}, QStringLiteral("1"))
                              : create_TimeSeriesEle(*node, name, QStringLiteral("1"), {}, QStringLiteral("1"));
        // ASSERT, not EXPECT: the next line uses ele_ID as an index, which means nothing after a
        // failed creation.
        ASSERT_TRUE(made);
        const Part& s = *all_Part[node->ele_ID];
        EXPECT_EQ(s.used_ID, c.role);
        EXPECT_EQ(s.prt_Type, 1);
        EXPECT_EQ(s.name, name);
        EXPECT_EQ(s.interval, QStringLiteral("1"));
        EXPECT_EQ(s.first_Arrival, 1.0f);
        EXPECT_EQ(s.element_Name, QString());
        EXPECT_EQ(s.Max_num, 0);
        // Rules are kept as script text, so the quotes and the closing line end are part of the
        // comparison.
        EXPECT_EQ(s.pushStr, QStringLiteral("push_to = array(\"ship\")\r\n"));
        EXPECT_EQ(picture(*node), c.picture);
        // Comparing the whole vector also catches a missing or a doubled arrival. The same first
        // arrival has to be in the running calendar and in the list of initial events.
        EXPECT_EQ(arrivals(event_List, node->ele_ID), std::vector<float>{1.0f});
        EXPECT_EQ(arrivals(event_initList, node->ele_ID), std::vector<float>{1.0f});
    }
}

TEST_F(PaletteSetup, APieChartSamplesAtOneAndThenEveryTimeUnitAndKeepsNoSample)
{
    ModelPtr node = make(main(), QStringLiteral("Pie"), CreateKind::PieChart);
    ASSERT_TRUE(create_PieChartEle(*node, node->name, QStringLiteral("1"), {}, QStringLiteral("1")));
    // A reference, so that the rule set below changes the live element and not a copy.
    Part& s = *all_Part[node->ele_ID];
    // The ship rule as the translation leaves it.
    s.pushStr0 = pushTo(QStringLiteral("-1"));
    renumber_Nodes();
    // Stopping at 3.5 falls between two samples, so the counts don't depend on how an event
    // exactly at the stop time is treated.
    runUntil(3.5f);
    EXPECT_EQ(run_OK, 1);
    EXPECT_EQ(prt_Serial[s.p_ID], 3);  // samples at 1, 2 and 3, each shipped at once
    EXPECT_EQ(prt_Shipped[s.p_ID], 3);
    // One pending arrival: the sample at 3 has queued the one at 4 and nothing beyond it.
    EXPECT_EQ(arrivals(event_List, node->ele_ID), std::vector<float>{4.0f});
}

TEST_F(PaletteSetup, FluidsTakeTheLowestFreeSlotsEachItsOwnMixture)
{
    ModelPtr a = make(main(), QStringLiteral("Water"), CreateKind::Fluid);
    ModelPtr b = make(main(), QStringLiteral("Oil"), CreateKind::Fluid);
    ASSERT_TRUE(create_FluidEle(*a, a->name, QStringLiteral("1"), QStringLiteral("1"), 0.0f, 0, {}, {}, {}));
    // Oil gets a different value in nearly every argument (interval 2, first arrival 3, maximum
    // 40, three distinct rules), so two swapped arguments would show in the checks below.
    ASSERT_TRUE(create_FluidEle(*b, QString(), QStringLiteral("1"), QStringLiteral("2"), 3.0f, 40,
                                QStringLiteral("a = 1"), QStringLiteral("b = 2"), QStringLiteral("push_to = x")));
    EXPECT_EQ(a->ele_ID, 2);  // 1 is the model's "Mixture"
    EXPECT_EQ(b->ele_ID, 3);
    const fluid& f = *all_Fluid[3];
    EXPECT_EQ(f.p_ID, 3);
    // A new fluid is its own first component: entry 1 of the mixture holds the fluid's own slot, 3
    // here and 2 for Water.
    EXPECT_EQ(f.get_mixFluidID(1), 3);
    EXPECT_EQ(all_Fluid[2]->get_mixFluidID(1), 2);
    EXPECT_EQ(all_Fluid[2]->name, QStringLiteral("Water"));
    // The empty name given at creation is kept, although the node is called "Oil".
    EXPECT_EQ(f.name, QString());
    EXPECT_EQ(f.prt_Type, 1);
    EXPECT_EQ(f.drawColor, 65280);
    EXPECT_EQ(f.interval, QStringLiteral("2"));
    EXPECT_EQ(f.first_Arrival, 3.0f);
    EXPECT_EQ(f.Max_num, 40.0);
    EXPECT_EQ(f.actOnCre, QStringLiteral("a = 1"));
    EXPECT_EQ(f.actOnExit, QStringLiteral("b = 2"));
    EXPECT_EQ(f.pushStr, QStringLiteral("push_to = x"));
    EXPECT_EQ(picture(*b), 16);
}

TEST_F(PaletteSetup, PipeFamilyElementsBindTheirItemAndFindFluidsInAnyCase)
{
    // The fluid has to exist before the pipes, because creation turns the fluid names in the setup
    // into slot numbers.
    ModelPtr water = make(main(), QStringLiteral("Water"), CreateKind::Fluid);
    ASSERT_TRUE(create_FluidEle(*water, QStringLiteral("Water"), {}, QStringLiteral("1"), 0.0f, 0, {}, {}, {}));
    struct Case {
        int createKind;
        int kind;
        int itemKind;
        int picture;
    };
    for (const Case& c : {Case{CreateKind::Pipe, PipeType::Pipe, DrawKind::Pipe, 17},
                          Case{CreateKind::Tank, PipeType::Tank, DrawKind::Tank, 18},
                          Case{CreateKind::Processor, PipeType::Processor, DrawKind::Processor, 19}}) {
        ModelPtr node = make(main(), QStringLiteral("E") + QString::number(c.kind), c.createKind);
        // A rectangle first: only an item of the element's own kind binds.
        for (int kind : {DrawKind::Rectangle, c.itemKind}) {
            const int slot = Model_drawings::new_DrawIndex();
            Model_drawings::make_Item(slot).typeID = kind;
            // The pre-increment numbers the display items from 1: the rectangle becomes item 1 and
            // the item of the element's own kind item 2.
            node->set_displayItem_openModel(slot, ++node->num_Dis);
        }
        // Item 2 is the one of the matching kind, so draw_ID must equal it. Binding simply the
        // first item would give the rectangle's slot.
        const int item = node->get_displayItem(2);
        // The values are positional. "wATER" differs from the fluid's name in case alone, while
        // "Steam" names no fluid in this model; the two cover a found and an unfound name.
        PipeSetup s{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("0"),
                    QStringLiteral("0"), {}, QStringLiteral("wATER"), QStringLiteral("Steam"),
                    QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("s"), QStringLiteral("f"),
                    QStringLiteral("pull"), QStringLiteral("push")};
        ASSERT_TRUE(create_PipeEle(*node, c.kind, s));
        const kova::pipe& p = *all_Pipe[node->ele_ID];
        EXPECT_EQ(p.mac_ID, node->ele_ID);
        EXPECT_EQ(p.mac_typeID, c.kind);
        EXPECT_EQ(p.draw_ID, item);
        // The element's input side lives in a second array under the same slot number and has to
        // be made together with the element.
        EXPECT_NE(all_inPipe[node->ele_ID], nullptr);
        EXPECT_EQ(p.ct, QStringLiteral("10"));
        EXPECT_EQ(p.setup_CT, QStringLiteral("0"));
        EXPECT_EQ(p.input_NumStr, QStringLiteral("1000"));
        EXPECT_EQ(p.output_NumStr, QStringLiteral("0"));
        EXPECT_EQ(p.newPrt_Name, QStringLiteral("0"));
        EXPECT_EQ(p.input_Type, water->ele_ID);
        // An unknown fluid name gives type 0 and does not make the creation fail.
        EXPECT_EQ(p.output_Type, 0);
        EXPECT_EQ(p.actOnInputStr, QStringLiteral("i"));
        EXPECT_EQ(p.actOnOutputStr, QStringLiteral("o"));
        EXPECT_EQ(p.actOnStartStr, QStringLiteral("s"));
        EXPECT_EQ(p.actOnFinishStr, QStringLiteral("f"));
        EXPECT_EQ(p.pullStr, QStringLiteral("pull"));
        EXPECT_EQ(p.pushStr, QStringLiteral("push"));
        EXPECT_EQ(picture(*node), c.picture);
    }
    // Without an item of its kind the element waits for its drawing.
    ModelPtr bare = make(main(), QStringLiteral("Bare"), CreateKind::Tank);
    ASSERT_TRUE(create_PipeEle(*bare, PipeType::Tank, PipeSetup{}));
    EXPECT_EQ(all_Pipe[bare->ele_ID]->draw_ID, 0);
}

TEST_F(PaletteSetup, AFullArrayMakesNothing)
{
    // Slots are numbered from 1, so entry 0 is left out. Marking the rest as used leaves no free
    // slot for either kind.
    std::fill(used_PipeID.begin() + 1, used_PipeID.end(), 1);
    std::fill(used_FluidID.begin() + 1, used_FluidID.end(), 1);
    ModelPtr tank = make(main(), QStringLiteral("T"), CreateKind::Tank);
    ModelPtr oil = make(main(), QStringLiteral("Oil"), CreateKind::Fluid);
    // The expected box is registered before the call that raises it. A Tank is reported with the
    // word for pipe, since the pipe family shares one array.
    test::desktop().expectMsgBoxContaining(QStringLiteral("管道"), vbOK);
    EXPECT_FALSE(create_PipeEle(*tank, PipeType::Tank, PipeSetup{}));
    test::desktop().expectMsgBoxContaining(QStringLiteral("流体"), vbOK);
    EXPECT_FALSE(create_FluidEle(*oil, QStringLiteral("Oil"), {}, QStringLiteral("1"), 0.0f, 0, {}, {}, {}));
    // A refused node keeps ele_ID 0, so it points to no slot.
    EXPECT_EQ(tank->ele_ID, 0);
    EXPECT_EQ(oil->ele_ID, 0);
}
