/*
 * Books a delivered kit in two phases: it first resolves and checks each table position it will
 * use, then writes. The kit's sender id selects the sender's two kitting nodes through the vectors
 * below, its kit number selects a row of the index node, and that row gives the kit's first line
 * in the definition table. A failed check clears run_OK, shows a message and returns before the
 * first write, so no kit is left half booked. The production-line build must have filled the
 * vectors after the reset zeroed them.
 */
#include "planning/StationReceipt.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/elements/ElementScript.h"
#include "engine/model/Buffer.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/Part.h"
#include "engine/script/NodeValues.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova::Model_base {

// One element more than the highest id, so a station id is the subscript itself and element 0
// stays unused.
std::vector<int32_t> sta_PeipanInfoID(kMaxStationIDs + 1);
std::vector<int32_t> sta_PeipanIndexID(kMaxStationIDs + 1);

namespace {

int whole(double x)
{
    return static_cast<int>(vb::roundBankers(x));
}

// A kit the station tables cannot book: the run stops, the input buffer and the kit named.
void refuse(const buffer& input, const Part& kit, const QString& what)
{
    run_OK = 0;
    const QString name = input.buf_Node ? input.buf_Node->fullName()
                                        : element_FullName(input.bf_ID, NodeKind::Buffer, QString::number(input.bf_ID));
    desktop().msgBox(QStringLiteral("工位来料登记有误：") + name + QStringLiteral(" 收到来自工位序号 ")
                     + QString::number(kit.source_ID) + QStringLiteral(" 的配盘序号 ") + QString::number(kit.peipan_ID)
                     + QStringLiteral("，") + what + QStringLiteral("，请核查！"));
}

// The 0 of a station without kitting fails the range test, so it comes back as nullptr like a node
// without a table.
const model* listed(int32_t position)
{
    if (position < 1 || position > n_Node)
        return nullptr;
    const model* n = all_Node[position].get();
    return n && n->data ? n : nullptr;
}

// The receipt record's row for (sender, kit): the matching row, or the next free one with
// `added`; 0 when the record is missing or full.
int recordRow(const buffer& input, const Part& kit, bool& added)
{
    added = false;
    if (!input.peipan_Record || !input.peipan_Record->data || !input.num_Receive)
        return 0;
    const Mdata& record = *input.peipan_Record->data;
    if (record.n_Dim2 < 3)
        return 0;
    // The clamp keeps the scan inside the table whatever the counter holds.
    const int rows = std::clamp(whole(input.num_Receive->initial_Value), 0, record.n_Dim1);
    for (int r = 1; r <= rows; ++r)
        if (vb::toSingle(record.get_Data(6, 3, r, 1, 0)) == float(kit.source_ID)
            && vb::toSingle(record.get_Data(6, 3, r, 2, 0)) == float(kit.peipan_ID))
            return r;
    added = true;
    // With 5 rows, 3 of them used, a new pair gets row 4; with all 5 used the result is 0 while
    // added is still true, so the caller must test the row first.
    return rows < record.n_Dim1 ? rows + 1 : 0;
}

void bookRecord(buffer& input, const Part& kit, int row, bool added)
{
    Mdata& record = *input.peipan_Record->data;
    if (!added) {
        const double got = vb::toDouble(record.get_Data(6, 3, row, 3, 0));
        record.set_Data(6, 3, row, 3, 0, vb::formatDouble(got + 1.0));
        return;
    }
    model& count = *input.num_Receive;
    // The new row's number is also the new count, which lets the next scan find this pair; number
    // and text are set together so they agree.
    count.initial_Value = float(row);
    count.initial_ValueS = QString::number(row);
    record.set_Data(6, 3, row, 1, 0, QString::number(kit.source_ID));
    record.set_Data(6, 3, row, 2, 0, QString::number(kit.peipan_ID));
    record.set_Data(6, 3, row, 3, 0, QStringLiteral("1"));
}

}  // namespace

void book_StationReceipt(buffer& input, Part& kit)
{
    const int s = kit.source_ID;
    const int k = kit.peipan_ID;
    const bool known = s >= 1 && s <= kMaxStationIDs;
    // The id test comes first because it guards the subscript.
    const model* info = known ? listed(sta_PeipanInfoID[size_t(s)]) : nullptr;
    const model* index = known ? listed(sta_PeipanIndexID[size_t(s)]) : nullptr;
    if (!info || !index) {
        refuse(input, kit, QStringLiteral("来源工位没有配盘定义"));
        return;
    }
    if (k < 1 || k > index->data->n_Dim1) {
        refuse(input, kit, QStringLiteral("配盘序号超出来源工位的配盘定义"));
        return;
    }
    const int lines = info->data->n_Dim1;
    const int l = whole(get_NodeValueDim1(*index, k));
    // Column 12, the remaining quantity, is the highest one used below, so this width covers the
    // other columns too.
    if (l < 1 || l > lines || info->data->n_Dim2 < 12) {
        refuse(input, kit, QStringLiteral("配盘定义表的行号有误"));
        return;
    }
    const int m = whole(get_NodeValueDim2(*info, l, 3));
    const int c = whole(get_NodeValueDim2(*info, l, 7));
    // The kit fills rows l to l + c - 1: with l = 4 and c = 3 these are 4 to 6, so the table needs
    // at least 6 rows. A count of 0 passes and books no materials.
    if (c < 0 || l + c - 1 > lines) {
        refuse(input, kit, QStringLiteral("配盘物料行数超出配盘定义表"));
        return;
    }
    const model* qty = input.prt_Qty.get();
    // The quantity table has a row per material and a column per station id.
    if (!qty || !qty->data || input.sta_ID < 1 || input.sta_ID > qty->data->n_Dim2) {
        refuse(input, kit, QStringLiteral("本工位序号超出物料数量表"));
        return;
    }
    // Every index is checked before anything is booked.
    for (int r = l; r < l + c; ++r) {
        const int v = whole(get_NodeValueDim2(*info, r, 8));
        if (v < 1 || v > qty->data->n_Dim1) {
            refuse(input, kit, QStringLiteral("物料序号超出物料数量表"));
            return;
        }
    }
    bool added = false;
    const int row = recordRow(input, kit, added);
    if (row == 0) {
        refuse(input, kit, QStringLiteral("本工位的来料记录表缺失或已满"));
        return;
    }
    bookRecord(input, kit, row, added);
    // The remaining quantity drops by the batch m on arrival: 100 becomes 90 for a batch of 10.
    assign_NodeValueDim2(*info, l, 12, Variant(int32_t(whole(double(get_NodeValueDim2(*info, l, 12)) - m))));
    for (int r = l; r < l + c; ++r) {
        const int v = whole(get_NodeValueDim2(*info, r, 8));
        const int w = whole(get_NodeValueDim2(*info, r, 9));
        const double now = get_NodeValueDim2(*qty, v, input.sta_ID);
        // Adds batch times quantity per kit: 5 in stock, m = 10 and w = 2 give 25.
        assign_NodeValueDim2(*qty, v, input.sta_ID, Variant(int32_t(whole(now + double(m) * double(w)))));
    }
}

void reset_StationReceipt()
{
    // Filling with 0 keeps the vectors' size, which the subscripts above rely on.
    std::fill(sta_PeipanInfoID.begin(), sta_PeipanInfoID.end(), 0);
    std::fill(sta_PeipanIndexID.begin(), sta_PeipanIndexID.end(), 0);
    element_Hooks().stationReceipt = book_StationReceipt;
}

}  // namespace kova::Model_base
