// What every new or opened model starts from: the system elements before the model's own, the
// search settings and the direction table.
#include "../engine/elements/support.h"

#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/ElementSlots.h"
#include "persistence/SystemDefaults.h"

#include <cmath>

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {
class SystemElements : public ElementTest {};
}  // namespace

// The fixture makes them on emptied arrays, as a new model does.
TEST_F(SystemElements, BuffersOneToFiveAndSourcesOneToThreeWithTheirSettings)
{
    EXPECT_EQ(max_BufferID, 5);
    EXPECT_EQ(n_Buffer, 5);
    EXPECT_EQ(max_PartID, 3);
    EXPECT_EQ(n_Part, 3);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const buffer* b = buffer_At(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->bf_ID, i);
        EXPECT_EQ(b->thre_T, QStringLiteral("0"));
        EXPECT_EQ(b->bf_Type, BufferMode::Default);
        EXPECT_EQ(b->num_limit, 1000);
        EXPECT_EQ(b->Nparts(), 0);
    }
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const Part* p = part_At(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->p_ID, i);
        EXPECT_EQ(p->cre_ID, i);
        EXPECT_EQ(p->prt_Type, 1);
        EXPECT_EQ(p->first_Arrival, 1.0f);
        EXPECT_EQ(p->Max_num, 0);
        EXPECT_EQ(p->interval, QStringLiteral("1"));
        EXPECT_EQ(p->pushStr, QStringLiteral("push_to = array(\"ship\")\r\n"));
        EXPECT_EQ(p->pushStr0, QStringLiteral("push_to = array(\"-1\")\r\n"));
    }
    // No node of the tree stands for them, and the model's own elements follow them.
    for (int32_t i = 1; i <= all_Node.count(); ++i)
        EXPECT_EQ(all_Node[i]->ele_ID, 0) << all_Node[i]->fullName().toStdString();
    EXPECT_EQ(buf(QStringLiteral("B"), BufferMode::Default, 10).bf_ID, 6);
    EXPECT_EQ(source(QStringLiteral("P")).p_ID, 4);
}

TEST_F(SystemElements, TheMixtureFluidAndTheSinkTakeTheFirstContinuousSlots)
{
    ASSERT_EQ(max_FluidID, 1);
    ASSERT_EQ(max_PipeID, 1);
    EXPECT_EQ(n_Fluid, 1);
    EXPECT_EQ(n_Pipe, 1);
    const fluid& mix = *fluid_At(1);
    EXPECT_EQ(mix.p_ID, 1);
    EXPECT_EQ(mix.get_mixFluidID(1), 1);
    EXPECT_EQ(mix.name, QStringLiteral("Mixture"));
    EXPECT_EQ(mix.prt_Type, 2);
    EXPECT_EQ(mix.drawColor, 49087);  // RGB(191, 191, 0)
    const kova::pipe& sink = *pipe_At(1);
    EXPECT_EQ(sink.mac_ID, 1);
    EXPECT_EQ(sink.mac_typeID, PipeType::Tank);
    EXPECT_EQ(sink.input_NumStr, QStringLiteral("100000000"));
    EXPECT_EQ(sink.newPrt_Name, QStringLiteral("0"));
    EXPECT_EQ(sink.initial_Fluid, 0);
    EXPECT_NE(all_inPipe[1], nullptr);
    // The next fluid and pipe of the model take slot 2.
    EXPECT_EQ(take_Slot(used_FluidID, n_Fluid, max_FluidID, QStringLiteral("流体")), 2);
    EXPECT_EQ(take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道")), 2);
}

TEST_F(SystemElements, SearchSettingsReturnToTheirDefaultsWithANewModel)
{
    ga_PopSize = 3;
    ga_ElimRate = 0.5f;
    sa_StartT = 1.0f;
    sa_MinGain = 0.9f;
    reset_ElementSlots();
    reset_SystemDefaults();
    EXPECT_EQ(ga_PopSize, 50);
    EXPECT_EQ(ga_CrossRate, 0.5f);
    EXPECT_EQ(ga_MutateRate, 0.3f);
    EXPECT_EQ(ga_ElimRate, static_cast<float>(0.05));
    EXPECT_EQ(ga_MaxGen, 100);
    EXPECT_EQ(ga_StopGens, 10);
    EXPECT_EQ(ga_MinGain, static_cast<float>(0.05));
    EXPECT_EQ(sa_StartT, 1000.0f);
    EXPECT_EQ(sa_CoolRate, 0.9f);
    EXPECT_EQ(sa_TriesPerT, 100);
    EXPECT_EQ(sa_MaxReject, 10);
    EXPECT_EQ(sa_MaxIter, 100);
    EXPECT_EQ(sa_StopIters, 10);
    EXPECT_EQ(sa_MinGain, static_cast<float>(0.05));
}

TEST_F(SystemElements, TheDirectionTableHoldsTenDegreeStepsOfALengthOfHundred)
{
    using Model_drawings::dir_Cos;
    using Model_drawings::dir_Sin;
    struct Row {
        int degrees;
        double cos, sin;
    } rows[] = {{0, 100, 0}, {90, 0, 100}, {180, -100, 0}, {270, 0, -100}, {360, 100, 0}, {30, 50 * std::sqrt(3.0), 50}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.degrees);
        EXPECT_NEAR(dir_Cos(r.degrees), r.cos, 0.001);
        EXPECT_NEAR(dir_Sin(r.degrees), r.sin, 0.001);
    }
    // pi is taken as 3.1415926: the cosine at 90 degrees is small but not 0.
    EXPECT_NE(dir_Cos(90), 0.0);
    EXPECT_LT(std::fabs(dir_Cos(270)), 0.001);
    EXPECT_EQ(dir_Cos(370), 0.0);
}

namespace {
struct HiddenPictures : LayoutHooks {
    std::vector<int32_t> hidden;
    void hideImageControl(int32_t slot) override { hidden.push_back(slot); }
};
}  // namespace

TEST_F(SystemElements, ANewModelTakesThePicturesOfQueuedPartsOffTheLayout)
{
    HiddenPictures hooks;
    LayoutHooks* previous = setLayoutHooks(&hooks);
    buffer& b = buf(QStringLiteral("B"), BufferMode::Default, 10);
    machine& m = mac(QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"));
    auto queued = [](int32_t image, int type) {
        auto p = std::make_shared<Part>();
        p->image_ID = image;
        p->cre_ID = type;
        Model_drawings::image_Used[size_t(std::max(image, 0))] = image > 0 ? 1 : 0;
        return p;
    };
    b.add_Node(queued(7, 4));
    b.add_Node(queued(0, 4));  // no picture
    b.add_Node(queued(8, 0));  // no part type
    queue(m).add_Node(queued(9, 4));
    clear_PartImages();
    setLayoutHooks(previous);
    EXPECT_EQ(hooks.hidden, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(Model_drawings::image_Used[7], 0);
    EXPECT_EQ(Model_drawings::image_Used[8], 1);
    EXPECT_EQ(Model_drawings::image_Used[9], 0);
    EXPECT_EQ(b.Nparts(), 3);  // the parts stay queued
}

TEST_F(SystemElements, EveryPartASystemSourceMakesLeavesTheModel)
{
    simu_Clock = 1.0f;
    Part& tick = *part_At(3);
    EXPECT_EQ(tick.Start_Action(), HandlerResult::Done);
    EXPECT_EQ(prt_Serial[3], 1);
    EXPECT_EQ(prt_Shipped[3], 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(buffer_At(i)->Nparts(), 0) << i;
}

TEST_F(SystemElements, TheSourcesTakeTheAnimationIntervalOfTheirTime)
{
    reset_ElementSlots();
    element_Hooks().animInterval = [] { return 2.5f; };
    reset_SystemDefaults();
    EXPECT_EQ(part_At(1)->interval, QStringLiteral("2.5"));
    EXPECT_EQ(part_At(3)->interval, QStringLiteral("2.5"));
    EXPECT_EQ(max_PartID, 3);
    EXPECT_EQ(max_BufferID, 5);
}
