// A kit delivered to a station's input buffer is booked: one more receipt for its sender and kit
// in the station's record, one batch off the kit's remaining quantity in the sender's kitting
// table and batch x quantity per kit added to the station's input material; a kit whose indices
// leave the tables stops the run with nothing booked.
#include "../engine/script/support.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/script/NodeValues.h"
#include "planning/StationReceipt.h"
#include "platform/automation/Convert.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::HostTest;

namespace {

class StationReceipt : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        product_Node = make(main(), QStringLiteral("Product"));
        qty_ = variable(*product_Node, QStringLiteral("prt_QTY(3,2)"), 0);
        // Station 1 sends two kits: kit 1 on rows 1-2 (batch 4; 2 of material 1 and 3 of
        // material 3 per kit, 12 still to deliver), kit 2 on row 3 (batch 5, 1 of material 2).
        ModelPtr s1 = make(main(), QStringLiteral("S1"));
        info_ = variable(*s1, QStringLiteral("Peipan_info(3,12)"), 1);
        const float cells[][5] = {// row, col 3 batch, col 7 rows, col 8 material, col 9 per kit
                                  {1, 4, 2, 1, 2},
                                  {2, 0, 0, 3, 3},
                                  {3, 5, 1, 2, 1}};
        for (const auto& c : cells) {
            const int r = int(c[0]);
            info_->data->set_Data(6, 3, r, 3, 0, QString::number(c[1]));
            info_->data->set_Data(6, 3, r, 7, 0, QString::number(c[2]));
            info_->data->set_Data(6, 3, r, 8, 0, QString::number(c[3]));
            info_->data->set_Data(6, 3, r, 9, 0, QString::number(c[4]));
        }
        info_->data->set_Data(6, 3, 1, 12, 0, QStringLiteral("12"));
        info_->data->set_Data(6, 3, 3, 12, 0, QStringLiteral("10"));
        index_ = variable(*s1, QStringLiteral("Peipan_INDEX(2)"), 0);
        index_->data->set_Data(5, 2, 1, 0, 0, QStringLiteral("1"));
        index_->data->set_Data(5, 2, 2, 0, 0, QStringLiteral("3"));

        // Station 2 receives into its input buffer.
        ModelPtr s2 = make(main(), QStringLiteral("S2"));
        record_ = variable(*s2, QStringLiteral("peipan_Record(2,6)"), 1);
        received_ = variable(*s2, QStringLiteral("num_Receive"), 0, QStringLiteral("0"));
        ModelPtr in = make(*s2, QStringLiteral("input_Buf"), CreateKind::Buffer);
        EXPECT_TRUE(create_BufferEle(*in, BufferMode::Default, 100, QStringLiteral("0"), {}, {}, {}));
        input_ = all_Buffer[in->ele_ID].get();
        input_->used_ID = BufferRole::StationInput;
        input_->sta_ID = 2;
        input_->peipan_Record = record_;
        input_->num_Receive = received_;
        input_->prt_Qty = qty_;
        renumber_Nodes();
        sta_PeipanInfoID[1] = info_->id;
        sta_PeipanIndexID[1] = index_->id;
        ASSERT_TRUE(prepareMain());
    }
    // A kit of station 1 arriving at station 2's input buffer.
    void deliver(int kit, int from = 1, int to = 2)
    {
        PartPtr p = std::make_shared<Part>();
        p->source_ID = from;
        p->peipan_ID = kit;
        p->peipan_destID = to;
        input_->add_Node(p);
        cur_Part = p;
        input_->action_on_Input();
    }
    float record(int row, int col) const { return vb::toSingle(record_->data->get_Data(6, 3, row, col, 0)); }
    float qty(int material) const { return get_NodeValueDim2(*qty_, material, 2); }
    float remaining(int row) const { return get_NodeValueDim2(*info_, row, 12); }

    ModelPtr qty_, info_, index_, record_, received_;
    buffer* input_ = nullptr;
};

TEST_F(StationReceipt, AKitIsRecordedAndItsBatchMovesFromTheSendersTableIntoTheStationsMaterials)
{
    ASSERT_TRUE(element_Hooks().stationReceipt);
    deliver(1);
    ASSERT_EQ(run_OK, 1);
    EXPECT_EQ(received_->initial_Value, 1.0f);
    EXPECT_EQ(record(1, 1), 1.0f);
    EXPECT_EQ(record(1, 2), 1.0f);
    EXPECT_EQ(record(1, 3), 1.0f);
    EXPECT_EQ(remaining(1), 8.0f);  // 12 - batch 4
    EXPECT_EQ(qty(1), 8.0f);        // 4 x 2
    EXPECT_EQ(qty(3), 12.0f);       // 4 x 3
    EXPECT_EQ(qty(2), 0.0f);

    deliver(2);
    deliver(1);
    ASSERT_EQ(run_OK, 1);
    EXPECT_EQ(received_->initial_Value, 2.0f);  // kit 1 again counts on its own row
    EXPECT_EQ(record(1, 3), 2.0f);
    EXPECT_EQ(record(2, 2), 2.0f);
    EXPECT_EQ(record(2, 3), 1.0f);
    EXPECT_EQ(remaining(1), 4.0f);
    EXPECT_EQ(remaining(3), 5.0f);
    EXPECT_EQ(qty(1), 16.0f);
    EXPECT_EQ(qty(3), 24.0f);
    EXPECT_EQ(qty(2), 5.0f);
}

TEST_F(StationReceipt, AKitOutsideTheTablesStopsTheRunAndBooksNothing)
{
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int kit;
        int from;
    };
    const Case cases[] = {
        {"no kitting of the sender", [] {}, 1, 3},
        {"a sender beyond the station ids", [] {}, 1, kMaxStationIDs + 1},
        {"a kit beyond the sender's index", [] {}, 3, 1},
        {"an index row beyond the table", [this] { assign_NodeValueDim1(*index_, 1, Variant(int32_t(9))); }, 1, 1},
        {"item rows past the table's end", [this] { assign_NodeValueDim2(*info_, 3, 7, Variant(int32_t(2))); }, 2, 1},
        {"a material beyond the quantity table", [this] { assign_NodeValueDim2(*info_, 2, 8, Variant(int32_t(4))); }, 1, 1},
        {"a station beyond the quantity table", [this] { input_->sta_ID = 3; }, 1, 1},
        {"a full record", [this] { received_->initial_Value = 2; }, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        c.spoil();
        test::desktop().expectMsgBoxContaining(QStringLiteral("工位来料登记有误：MM_Model_S2_input_Buf"), vbOK);
        PartPtr p = std::make_shared<Part>();
        p->source_ID = c.from;
        p->peipan_ID = c.kit;
        p->peipan_destID = input_->sta_ID;
        input_->add_Node(p);
        cur_Part = p;
        input_->action_on_Input();
        EXPECT_EQ(run_OK, 0) << c.what;
        EXPECT_EQ(record(1, 3), 0.0f) << c.what;
        EXPECT_EQ(remaining(1), 12.0f) << c.what;
        EXPECT_EQ(qty(1), 0.0f) << c.what;
        EXPECT_EQ(qty(3), 0.0f) << c.what;
        TearDown();
    }
}

}  // namespace
