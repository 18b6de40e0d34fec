/*
 * Turns the typed planning tables of the factory and its stations into their numeric counterparts,
 * refusing inconsistent entries on the way. A LineBuild reads the factory's product table first
 * and then takes the stations pass by pass; when it succeeds, prepare_StationRun follows. The
 * material catalogue (prt_BOM with prt_NAME) grows during the factory pass and the first station
 * pass and is just searched afterwards, so a pass has to finish for every station before the next
 * one starts. A refusal shows its message, and false travels up to the caller; what was written
 * until then stays in the tables.
 */
#include "planning/StationLine.h"

#include "datatables/Mdata.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/run/RunPrepare.h"
#include "explorer/NodeRename.h"
#include "planning/PlanChecks.h"
#include "planning/PlanningTables.h"
#include "planning/StationReceipt.h"
#include "planning/StationRun.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kova::Model_base {

namespace {

const QString kStationHead = QStringLiteral("工位：");

// The kind word in initial_ValueS decides, not the module's name, so a renamed station is still
// found.
bool is_Station(const model& n)
{
    return n.type_ID == NodeKind::Module
           && (n.initial_ValueS == QLatin1String("Station") || n.initial_ValueS == QLatin1String("TStation"));
}

ModelPtr child_Ptr(const model& node, const QString& name, bool table = false)
{
    return planning_Child(node, name, table);
}

// A borrowed pointer: it stays usable because the tree keeps the node, not because of the
// temporary ModelPtr.
model* child(const model& node, const QString& name, bool table = false)
{
    return child_Ptr(node, name, table).get();
}

// Null both when the child is absent and when it holds no table, so one test covers the two cases.
Mdata* table_Of(const model& node, const QString& base)
{
    model* t = child(node, base, true);
    return t ? t->data.get() : nullptr;
}

// Rounds halves to the even neighbour and holds the result to 16 bits: 2.5 gives 2, 3.5 gives 4,
// 40000 gives 32767.
int whole16(double x)
{
    return static_cast<int>(std::clamp(vb::roundBankers(x), -32768.0, 32767.0));
}

// A missing scalar reads as 0. An absent num_Peipan or num_Brk therefore means that the station
// has no kits or no stops, not an error.
int int_Value(const model* n)
{
    return n ? whole16(n->initial_Value) : 0;
}

// The value lives as number and as text, both in the node and in its data; the four are written
// together so that no reader sees an older one.
void set_Value(model& n, int v)
{
    const QString text = vb::numberLineInt(v);
    n.initial_Value = float(v);
    n.initial_ValueS = text;
    if (n.data) {
        n.data->data = float(v);
        n.data->data_S = text;
    }
}

// Material numbers differing just in case are one material: ab1 and AB1 share an index. Spaces are
// not trimmed here.
bool same_Material(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString row_Text(int r)
{
    return vb::numberLineInt(r);
}

// One build: its status is the answer of each step (false after the message).
class LineBuild {
public:
    bool run();

private:
    struct Station {
        model* node = nullptr;
        QString name;
        int id = 0;
    };

    // The constant false lets a check end with return fail(...).
    static bool fail(const QString& message)
    {
        desktop().msgBox(message);
        return false;
    }
    bool factoryTables();
    bool factoryPass();
    bool firstStationPass(model& station);
    bool finishedProducts(const Station& s, model& staStr, Mdata& staInfo);
    bool inputMaterials(model& station);
    bool kittingPass(model& station);
    bool kittingDefinition(const Station& s, Mdata& str, Mdata& info, Mdata& index, const TableGroup& g);
    bool planPass(model& station);
    bool stopsPass(model& station);

    int lookup(const QString& number) const;
    bool add(const QString& number, const QString& name, int& index);
    int found_OrAdded(const QString& number, const QString& name);
    // A write into a planning table; one outside it stops the build naming the table.
    bool put(Mdata& t, const QString& table, int row, int column, const QString& text) const;
    bool putList(Mdata& t, const QString& table, int i, const QString& text) const;
    static QString missing(const QString& owner, const QString& what)
    {
        return owner + QStringLiteral(" 缺少") + what + QStringLiteral("，请核查！");
    }

    // Borrowed from the factory's nodes and null until factoryTables has run, which is why run
    // calls it before any pass.
    Mdata *prtName_ = nullptr, *prtBom_ = nullptr, *prtQty_ = nullptr, *prtIndex_ = nullptr, *prtOutIndex_ = nullptr,
          *bomInfo_ = nullptr, *prtOutQty_ = nullptr, *bomStr_ = nullptr;
    // Kept as node pointers besides the raw tables because the station buffers are given the nodes
    // themselves.
    ModelPtr prtQtyNode_, prtOutQtyNode_;
    // Materials in the catalogue so far; valid indexes run from 1 to this count.
    int nMat_ = 0;
    // The catalogue's room, taken from the first size of prt_BOM.
    int capMat_ = 0;
    // The highest station number that fits, taken from the second size of prt_outQTY.
    int capSta_ = 0;
    // Highest station number met so far.
    int maxId_ = 0;
    int T_ = 0;  // kitting definitions of all stations
    // In the order of their positions in all_Node; every pass follows this order, so it also
    // settles the indexes of newly added materials.
    std::vector<model*> stations_;
};

// Searches the catalogue from 1 and returns the first match. No material has index 0, so 0 can
// stand for not found.
int LineBuild::lookup(const QString& number) const
{
    for (int i = 1; i <= nMat_; ++i)
        if (same_Material(list_Text(*prtBom_, i), number))
            return i;
    return 0;
}

// The caller must have looked the number up first, since no duplicate test is made here.
bool LineBuild::add(const QString& number, const QString& name, int& index)
{
    // Raised before the test so that the message names the count that would be needed: with room
    // for 100, the next material is reported as 101. A refusal ends the build, so the raised count
    // is not used again.
    ++nMat_;
    if (nMat_ > capMat_ || !in_List(*prtName_, nMat_))
        return fail(QStringLiteral("工厂系统模型中的物料品种数量： ") + vb::numberLineInt(nMat_)
                    + QStringLiteral(" 大于工厂初始化定义中的物料种类数，请修订此数值！"));
    // Number and name share one index in two lists; lookup compares the number alone.
    put_List(*prtBom_, nMat_, number);
    put_List(*prtName_, nMat_, name);
    index = nMat_;
    return true;
}

// The material's index, added when new; 0 after the capacity message.
int LineBuild::found_OrAdded(const QString& number, const QString& name)
{
    int j = lookup(number);
    if (j == 0 && !add(number, name, j))
        return 0;
    return j;
}

bool LineBuild::put(Mdata& t, const QString& table, int row, int column, const QString& text) const
{
    if (put_Cell(t, row, column, text))
        return true;
    return fail(QStringLiteral("计划数据表 ") + table + QStringLiteral(" 没有第") + row_Text(row) + QStringLiteral("行第")
                + row_Text(column) + QStringLiteral("列，超出其定义范围，请核查！"));
}

// The counterpart of put for a table with a single index.
bool LineBuild::putList(Mdata& t, const QString& table, int i, const QString& text) const
{
    if (put_List(t, i, text))
        return true;
    return fail(QStringLiteral("计划数据表 ") + table + QStringLiteral(" 没有第") + row_Text(i)
                + QStringLiteral("项，超出其定义范围，请核查！"));
}

bool LineBuild::factoryTables()
{
    // run has already tested product_Node.
    const model& f = *product_Node;
    struct Want {
        const char* base;
        Mdata** table;
    };
    const Want wanted[] = {{"prt_NAME", &prtName_},   {"prt_BOM", &prtBom_},   {"prt_QTY", &prtQty_},
                           {"prt_INDEX", &prtIndex_}, {"prt_outINDEX", &prtOutIndex_}, {"BOM_info", &bomInfo_},
                           {"prt_outQTY", &prtOutQty_}, {"BOM_infoStr", &bomStr_}};
    // The assignment inside the condition stores the table through the pointer to the member and
    // tests it at once; the first missing table ends the build.
    for (const Want& w : wanted)
        if (!(*w.table = table_Of(f, QString::fromLatin1(w.base))))
            return fail(missing(QStringLiteral("工厂定义模组：") + f.fullName(), QString::fromLatin1(w.base) + QStringLiteral("表")));
    prtQtyNode_ = child_Ptr(f, QStringLiteral("prt_QTY"), true);
    prtOutQtyNode_ = child_Ptr(f, QStringLiteral("prt_outQTY"), true);
    capMat_ = prtBom_->n_Dim1;
    capSta_ = prtOutQty_->n_Dim2;
    return true;
}

// Gives the bill's components and products their catalogue indexes and writes the component's
// index into BOM_info column 5, where the delivery script reads it.
bool LineBuild::factoryPass()
{
    const QString head = QStringLiteral("产品定义信息第：");
    // Every row of the table is checked, not just those up to a count. Interval and station are
    // tested before the component is looked at, so a row without a component needs them as well.
    for (int r = 1; r <= bomStr_->n_Dim1; ++r) {
        const QString comp = cell_Text(*bomStr_, r, 5);
        const int s = cell_Integer(*bomStr_, r, 9);
        if (cell_Single(*bomStr_, r, 7) == 0.0f)
            return fail(head + row_Text(r) + QStringLiteral("行第7列配送间隔数据为0，非法，请核查！"));
        if (s == 0)
            return fail(head + row_Text(r) + QStringLiteral("行第9列配送工位编号数据为0，非法，请核查！"));
        // s is used as the second index of prt_INDEX below, so it has to lie between 1 and
        // capSta_.
        if (s < 0 || s > capSta_)
            return fail(head + row_Text(r) + QStringLiteral("行第9列配送工位编号") + vb::numberLineInt(s)
                        + QStringLiteral("超出工厂初始化定义中的工位数量，非法，请核查！"));
        if (!comp.isEmpty()) {
            // A component comes before the product of the same row. With an empty catalogue, a
            // first row with component A for product P gives A index 1 and P index 2; if A goes to
            // station 3, BOM_info(1, 5) becomes 1 and prt_INDEX(1, 3) becomes 1.
            const int j = found_OrAdded(comp, cell_Text(*bomStr_, r, 4));
            if (j == 0 || !put(*bomInfo_, QStringLiteral("BOM_info"), r, 5, QString::number(j))
                || !put(*prtIndex_, QStringLiteral("prt_INDEX"), j, s, QStringLiteral("1")))
                return false;
        }
        const QString product = cell_Text(*bomStr_, r, 2);
        // The product needs an index but no entry in prt_INDEX, since this row delivers the
        // component and not the product.
        if (!product.isEmpty() && found_OrAdded(product, cell_Text(*bomStr_, r, 1)) == 0)
            return false;
    }
    return true;
}

// Checks the station's nodes, ties its machine and buffers to the planning tables and enters its
// finished products. It must be through for all stations before inputMaterials runs, because a
// station may use what a later one makes.
bool LineBuild::firstStationPass(model& station)
{
    // The number stays 0 until the id node is known to exist.
    Station s{&station, station.fullName(), 0};
    model* idNode = child(station, QStringLiteral("id"));
    model* work = child(station, QStringLiteral("work_M"));
    model* in = child(station, QStringLiteral("input_Buf"));
    model* pack = child(station, QStringLiteral("package_Buf"));
    model* staStr = child(station, QStringLiteral("Sta_infoStr"), true);
    model* staInfo = child(station, QStringLiteral("Sta_info"), true);
    // Optional: a station without num_Receive is accepted, one with it starts counting from 0.
    if (model* received = child(station, QStringLiteral("num_Receive")))
        set_Value(*received, 0);
    // The two Sta_ tables must also hold data, because both are dereferenced at the end of this
    // pass; for the others the node is enough here.
    for (const auto& [node, what] : {std::pair{idNode, "id"}, std::pair{work, "work_M"}, std::pair{in, "input_Buf"},
                                     std::pair{pack, "package_Buf"}, std::pair{staStr, "Sta_infoStr"},
                                     std::pair{staInfo, "Sta_info"}})
        if (!node || (std::string_view(what).starts_with("Sta_") && !node->data))
            return fail(missing(kStationHead + s.name, QString::fromLatin1(what)));
    s.id = int_Value(idNode);
    // The capacity is tested just when the highest number rises. A smaller or equal number needs
    // no test, as the one that set maxId_ has passed. With 100 stations allowed, a first id of 101
    // is refused here.
    if (s.id > maxId_) {
        maxId_ = s.id;
        if (s.id > capSta_)
            return fail(QStringLiteral("工厂系统模型中的工位数量： ") + vb::numberLineInt(s.id)
                        + QStringLiteral("大于工厂初始化定义中的工位数量，请修订此数值！"));
    }
    // Zero and negative numbers never exceed maxId_, which starts at 0, so they come past the
    // block above and are caught here.
    if (s.id == 0)
        return fail(kStationHead + s.name + QStringLiteral(" 工位序号为0，非法请核查 ！"));
    if (s.id < 0)
        return fail(kStationHead + s.name + QStringLiteral(" 工位序号为负数，非法请核查 ！"));
    // Fetched before the kinds are tested, but used only after the test below has accepted both
    // nodes and both elements.
    buffer* input = buffer_At(in->ele_ID);
    buffer* package = buffer_At(pack->ele_ID);
    if (in->type_ID != NodeKind::Buffer || pack->type_ID != NodeKind::Buffer || !input || !package)
        return fail(kStationHead + s.name + QStringLiteral(" 的 input_Buf、package_Buf 应为库存元素，请核查！"));
    // Both buffers get the same station number and tables; used_ID is what tells input from
    // package.
    for (buffer* b : {input, package}) {
        b->used_ID = b == input ? BufferRole::StationInput : BufferRole::StationPackage;
        b->sta_ID = s.id;
        b->Sta_info = child_Ptr(station, QStringLiteral("Sta_info"), true);
        b->Peipan_info = child_Ptr(station, QStringLiteral("Peipan_info"), true);
        b->prt_Qty = prtQtyNode_;
        b->prt_outQty = prtOutQtyNode_;
    }
    // Just the input buffer takes these three. They are not tested here: Peipan_INDEX is demanded
    // later by kittingPass, and only of a station that has kits.
    input->Peipan_INDEX = child_Ptr(station, QStringLiteral("Peipan_INDEX"), true);
    input->num_Receive = child_Ptr(station, QStringLiteral("num_Receive"));
    input->peipan_Record = child_Ptr(station, QStringLiteral("peipan_Record"), true);
    // A missing brkdwn_ID reads as 0, a mode for which set_StationBreak changes nothing.
    set_StationBreak(*work, int_Value(child(station, QStringLiteral("brkdwn_ID"))));
    set_StationSetup(*work);
    return finishedProducts(s, *staStr, *staInfo->data);
}

// Reads the first row of each group, where the product's own data stand, and marks the station as
// maker of that product. Later passes rely on this mark in prt_outINDEX.
bool LineBuild::finishedProducts(const Station& s, model& staStr, Mdata& staInfo)
{
    const Mdata& t = *staStr.data;
    const QString head = kStationHead + s.name + QStringLiteral(" 制成品定义信息第：");
    const int nProd = int_Value(child(*s.node, QStringLiteral("num_Product")));
    // Column 9 holds the row count of a group; nProd comes from num_Product, so a station without
    // that scalar is treated as having 0 products.
    for (const TableGroup& g : table_Groups(t, nProd, 9)) {
        const int L = g.first;
        const QString P = cell_Text(t, L, 2);
        const float minT = cell_Single(t, L, 4);
        const float maxT = cell_Single(t, L, 5);
        const QString row = head + row_Text(L);
        if (P.isEmpty())
            return fail(row + QStringLiteral("行第2列制成品物料号为空，非法请核查！"));
        if (cell_Integer(t, L, 3) == 0)
            return fail(row + QStringLiteral("行第3列制成品数量为0，非法请核查！"));
        if (cell_Number(t, L, 8) == 0.0)
            return fail(row + QStringLiteral("行第8列制成品最大库存量为0，非法请核查！"));
        if (minT == 0.0f)
            return fail(row + QStringLiteral("行第4列制成品作业节拍最小值为0，非法请核查！"));
        if (maxT == 0.0f)
            return fail(row + QStringLiteral("行第5列制成品作业节拍最大值为0，非法请核查！"));
        // Both limits are known to be other than 0 by now. Equal limits are allowed and mean a
        // fixed cycle time.
        if (maxT < minT)
            return fail(row + QStringLiteral("行第5列制成品作业节拍最大值小于最小值，非法请核查！"));
        // A finished product new to the catalogue is named by its number.
        const int j = found_OrAdded(P, P);
        // The typed number becomes an index: a product with catalogue index 12 made at station 4
        // puts 12 into Sta_info column 2, 1 into prt_outINDEX(12, 4) and the text of column 6 into
        // prt_outQTY(12, 4).
        if (j == 0 || !put(staInfo, QStringLiteral("Sta_info"), L, 2, QString::number(j))
            || !put(*prtOutIndex_, QStringLiteral("prt_outINDEX"), j, s.id, QStringLiteral("1"))
            || !put(*prtOutQty_, QStringLiteral("prt_outQTY"), j, s.id, cell_Text(t, L, 6)))
            return false;
    }
    return true;
}

// Resolves the materials each product consumes. It adds nothing to the catalogue: an input must
// already be there as a component or product of the bill or as a finished product of some station.
bool LineBuild::inputMaterials(model& station)
{
    const int nProd = int_Value(child(station, QStringLiteral("num_Product")));
    // Leaves before Sta_INDEX is asked for, so a station without products need not have that
    // table.
    if (nProd == 0)
        return true;
    const int id = int_Value(child(station, QStringLiteral("id")));
    // Not tested again, since firstStationPass has refused stations without it.
    model* staStr = child(station, QStringLiteral("Sta_infoStr"), true);
    Mdata* staInfo = table_Of(station, QStringLiteral("Sta_info"));
    Mdata* staIndex = table_Of(station, QStringLiteral("Sta_INDEX"));
    if (!staIndex)
        return fail(missing(kStationHead + station.fullName(), QStringLiteral("Sta_INDEX")));
    const Mdata& t = *staStr->data;
    const QString head = kStationHead + station.fullName() + QStringLiteral(" 制成品定义信息第：");
    for (const TableGroup& g : table_Groups(t, nProd, 9)) {
        // Sta_INDEX leads from a product's number to its first row: if the second product starts
        // in row 4, entry 2 becomes 4.
        if (!putList(*staIndex, QStringLiteral("Sta_INDEX"), g.number, QString::number(g.first)))
            return false;
        for (int r = g.first; r <= g.last; ++r) {
            const QString M = cell_Text(t, r, 10);
            if (M.isEmpty())
                return fail(head + row_Text(r) + QStringLiteral("行第10列物料号为空，非法请核查！"));
            const int j = lookup(M);
            if (j == 0)
                return fail(head + row_Text(r) + QStringLiteral("行第10列物料号找不到来源，非法请核查！"));
            // The index replaces the number in column 10, column 12 becomes the stock of this
            // material at the station, and the mark in prt_INDEX is what later allows the material
            // to be sent on in a kit.
            if (!put(*staInfo, QStringLiteral("Sta_info"), r, 10, QString::number(j))
                || !put(*prtQty_, QStringLiteral("prt_QTY"), j, id, cell_Text(t, r, 12))
                || !put(*prtIndex_, QStringLiteral("prt_INDEX"), j, id, QStringLiteral("1")))
                return false;
            // The material is also made at this station. If another product group makes it, the
            // flow would circle inside the station and is refused; if it is the group's own
            // product, column 13 is set to 1.
            if (cell_Number(*prtOutIndex_, j, id) > 0) {
                if (check_innerLoop(*staStr, g.number, M) == 1)
                    return fail(head + row_Text(r)
                                + QStringLiteral("行第10列物料号来自本工位其他工序的制成品，流程在本工位形成内循环，非法请核查！"));
                if (!put(*staInfo, QStringLiteral("Sta_info"), r, 13, QStringLiteral("1")))
                    return false;
            }
        }
    }
    return true;
}

// Handles a station's kits, the deliveries it sends to other stations. It needs the marks of all
// earlier passes, because a kit may hold just what its own station receives, uses or makes.
bool LineBuild::kittingPass(model& station)
{
    model* count = child(station, QStringLiteral("num_Peipan"));
    const int n = int_Value(count);
    // Without kits the station's entries in the two id arrays below are left as they are.
    if (n == 0)
        return true;
    // Summed over the stations; stopsPass needs the final total and therefore runs after this pass
    // has seen them all.
    T_ += n;
    if (model* received = child(station, QStringLiteral("num_Receive")))
        set_Value(*received, 0);
    Station s{&station, station.fullName(), int_Value(child(station, QStringLiteral("id")))};
    model* str = child(station, QStringLiteral("Peipan_infoStr"), true);
    model* info = child(station, QStringLiteral("Peipan_info"), true);
    model* index = child(station, QStringLiteral("Peipan_INDEX"), true);
    for (const auto& [node, what] : {std::pair{str, "Peipan_infoStr"}, std::pair{info, "Peipan_info"},
                                     std::pair{index, "Peipan_INDEX"}})
        if (!node || !node->data)
            return fail(missing(kStationHead + s.name, QString::fromLatin1(what)));
    // The number indexes the two arrays below, so this bound is separate from the factory's own
    // limit on stations.
    if (s.id < 1 || s.id > kMaxStationIDs)
        return fail(kStationHead + s.name + QStringLiteral(" 工位序号超出1至2000，不能配盘发送，非法请核查 ！"));
    // The arrays map a station number to the node ids of its kit tables.
    sta_PeipanInfoID[size_t(s.id)] = info->id;
    sta_PeipanIndexID[size_t(s.id)] = index->id;
    for (const TableGroup& g : table_Groups(*str->data, n, 7))
        if (!kittingDefinition(s, *str->data, *info->data, *index->data, g))
            return false;
    return true;
}

// Checks one kit definition, whose own data stand in the group's first row, and then each material
// row. The derived table gets the quantity and the material indexes, the typed table the
// destination's buffer.
bool LineBuild::kittingDefinition(const Station& s, Mdata& str, Mdata& info, Mdata& index, const TableGroup& g)
{
    const int L = g.first;
    const QString head = kStationHead + s.name + QStringLiteral(" 配盘定义信息第：");
    const QString at = head + row_Text(L);
    const int D = cell_Integer(str, L, 1);
    const int32_t B = cell_Long(str, L, 3);
    // Batch times factor, with halves rounded to even: 5 times 1.5 is 7.5 and gives 8, 5 times 0.5
    // is 2.5 and gives 2. The product is taken in double so that the range test comes before the
    // cast to int.
    const double BF = vb::roundBankers(double(B) * cell_Number(str, L, 5));
    if (BF < -32768.0 || BF > 32767.0)
        return fail(at + QStringLiteral("行第3列单次配送批量与第5列配送系数之积超出整数范围，非法请核查！"));
    // Peipan_INDEX leads from the kit's number to its first row, in the way Sta_INDEX does for
    // products.
    if (!put(info, QStringLiteral("Peipan_info"), L, 12, QString::number(int(BF)))
        || !putList(index, QStringLiteral("Peipan_INDEX"), g.number, QString::number(L)))
        return false;
    if (D == 0)
        return fail(at + QStringLiteral("行第1列配盘目的地为 0，非法请核查！"));
    if (D == s.id)
        return fail(at + QStringLiteral("行第1列配盘目的地序号与本地工位序号相同，非法请核查！"));
    QString destination;
    // 1 means not found. On success destination holds the full name of the other station's
    // input_Buf, which goes into column 11 of the typed table.
    if (find_StationByID(D, destination) == 1)
        return fail(at + QStringLiteral("行第1列配盘目的地工位，在模型中不存在，非法请核查！"));
    if (!put(str, QStringLiteral("Peipan_infoStr"), L, 11, destination))
        return false;
    if (B == 0)
        return fail(at + QStringLiteral("行第3列单次配送批量的地为 0，非法请核查！"));
    if (cell_Integer(str, L, 9) == 0)
        return fail(at + QStringLiteral("行第9列配盘数量为 0，非法请核查！"));
    if (cell_Number(str, L, 4) == 0.0)
        return fail(at + QStringLiteral("行第4列配盘目的地最大库存量为0，非法请核查！"));
    for (int r = g.first; r <= g.last; ++r) {
        const QString M = cell_Text(str, r, 8);
        const QString row = head + row_Text(r);
        if (M.isEmpty())
            return fail(row + QStringLiteral("行第8列配盘物料号为空，非法请核查！"));
        const int j = lookup(M);
        if (j == 0)
            return fail(row + QStringLiteral("行第8列物料号： ") + M + QStringLiteral(" 找不到来源，非法请核查！"));
        // Being in the catalogue is not enough. The station must receive or consume the material
        // (prt_INDEX) or make it (prt_outINDEX); with both at 0 it has nothing to send.
        if (cell_Number(*prtIndex_, j, s.id) == 0.0 && cell_Number(*prtOutIndex_, j, s.id) == 0.0)
            return fail(row + QStringLiteral("行第8列物料号： ") + M + QStringLiteral(" 非来自本工位物料号不能配送，非法请核查！"));
        if (!put(info, QStringLiteral("Peipan_info"), r, 8, QString::number(j)))
            return false;
    }
    return true;
}

// Checks the plan of a TStation and puts material indexes into its day plan. The other kind of
// station has no call to this pass.
bool LineBuild::planPass(model& station)
{
    const QString name = station.fullName();
    const int id = int_Value(child(station, QStringLiteral("id")));
    const ModelPtr plan = node_ByFullName(name + QStringLiteral("_Plan"));
    if (!plan)
        return fail(missing(kStationHead + name, QStringLiteral("计划节点 ") + name + QStringLiteral("_Plan")));
    // A plan without day patterns is accepted before its tables are looked for.
    const int days = int_Value(child(*plan, QStringLiteral("num_Dplan")));
    if (days == 0)
        return true;
    model* str = child(*plan, QStringLiteral("Dplan_infoStr"), true);
    model* info = child(*plan, QStringLiteral("Dplan_info"), true);
    model* month = child(*plan, QStringLiteral("Mplan_info"), true);
    model* week = child(*plan, QStringLiteral("Wplan_info"), true);
    for (const auto& [node, what] : {std::pair{str, "Dplan_infoStr"}, std::pair{info, "Dplan_info"},
                                     std::pair{month, "Mplan_info"}, std::pair{week, "Wplan_info"}})
        if (!node || !node->data)
            return fail(missing(kStationHead + name, QString::fromLatin1(what)));
    // The month and week tables are judged by their own checks, where 0 is a refusal; no message
    // is added here.
    if (check_Mplan(*month) == 0 || check_Wplan(*week) == 0)
        return false;
    const Mdata& t = *str->data;
    for (const TableGroup& g : table_Groups(t, days, 1))
        for (int r = g.first; r <= g.last; ++r) {
            const QString P = cell_Text(t, r, 2);
            const QString row = row_Text(r);
            if (cell_Integer(t, r, 3) == 0)
                return fail(kStationHead + name + QStringLiteral(" 计划定义信息第：") + row
                            + QStringLiteral("行第3列产品计划数量为0，非法请核查！"));
            if (P.isEmpty())
                return fail(kStationHead + name + QStringLiteral(" 计划定义信息第：") + row
                            + QStringLiteral("行第2列物料号为空，非法请核查！"));
            const int j = lookup(P);
            const QString work = kStationHead + name + QStringLiteral(" 作业计划定义信息第：") + row;
            if (j == 0)
                return fail(work + QStringLiteral("行第2列物料号找不到来源，非法请核查！"));
            // A planned product has to be made at this very station. One that is in the catalogue
            // because another station makes it is refused.
            if (!(cell_Number(*prtOutIndex_, j, id) > 0))
                return fail(work + QStringLiteral("行第2列物料号： ") + P + QStringLiteral(" 非来自本工位产出物料号，非法请核查！"));
            // The typed table keeps the number; the derived one gets the index in the same row.
            if (!put(*info->data, QStringLiteral("Dplan_info"), r, 2, QString::number(j)))
                return false;
        }
    return true;
}

// Fits the receipt record to the number of kits in the whole factory and then checks the station's
// stops.
bool LineBuild::stopsPass(model& station)
{
    const ModelPtr record = child_Ptr(station, QStringLiteral("peipan_Record"), true);
    // The template gives the record 6 rows, enough up to a total of 6. With 9 kits in the factory
    // each station's record is redefined to 9 rows, even at a station that has no kits of its own.
    if (record && record->data && T_ > 6) {
        Mdata& d = *record->data;
        d.type_ID = 6;
        d.n_Dim = 3;
        d.n_Dim1 = T_;
        d.n_Dim2 = 6;
        d.Redefine(6, 3, T_, 6, 0);
        // The sizes are part of the node's name, so the name must follow the new row count:
        // peipan_Record(9,6) for 9 kits.
        rename_Node(QStringLiteral("peipan_Record(%1,6)").arg(T_), record);
        tidy_modelTree(record);
    }
    // The stop table is demanded only when num_Brk announces entries.
    if (int_Value(child(station, QStringLiteral("num_Brk"))) == 0)
        return true;
    model* stops = child(station, QStringLiteral("Brk_info"), true);
    if (!stops || !stops->data)
        return fail(missing(kStationHead + station.fullName(), QStringLiteral("Brk_info")));
    return check_BrkInfo(*stops) == 1;
}

// The order of the passes carries the dependencies: products before inputs, inputs before kits,
// and the kit total before the records are resized.
bool LineBuild::run()
{
    // A model without a factory, or with no products in it, has no line to build. That counts as
    // success.
    if (!product_Node || int_Value(child(*product_Node, QStringLiteral("num_Product"))) == 0)
        return true;
    if (!factoryTables() || !factoryPass())
        return false;
    // Positions start at 1 and may be empty. The stations are collected once, so the passes need
    // not search the tree again.
    for (int32_t pos = 1; pos <= n_Node; ++pos)
        if (all_Node[pos] && is_Station(*all_Node[pos]))
            stations_.push_back(all_Node[pos].get());
    for (model* s : stations_)
        if (!firstStationPass(*s))
            return false;
    for (model* s : stations_)
        if (!inputMaterials(*s))
            return false;
    for (model* s : stations_)
        if (!kittingPass(*s))
            return false;
    for (model* s : stations_)
        if (s->initial_ValueS == QLatin1String("TStation") && !planPass(*s))
            return false;
    for (model* s : stations_)
        if (!stopsPass(*s))
            return false;
    // Written last, so a refused build leaves the earlier count in num_Prt.
    if (model* count = child(*product_Node, QStringLiteral("num_Prt")))
        set_Value(*count, nMat_);
    return true;
}

}  // namespace

// A fresh LineBuild per call starts catalogue count, kit total and station list from nothing.
// prepare_StationRun is not called after a refusal.
bool build_StationLine()
{
    return LineBuild().run() && prepare_StationRun();
}

// Returns 0 when a station with this number exists and 1 when none does. name is also written
// while passing stations that do not match, so it has a meaning only together with 0.
int find_StationByID(int id, QString& name)
{
    int result = 1;
    // Stops after the first station that matches; a second one with the same number is not seen.
    for (int32_t pos = 1; pos <= n_Node && result == 1; ++pos) {
        const model* s = all_Node[pos].get();
        if (!s || !is_Station(*s))
            continue;
        // The list's head is not a child itself, so the walk starts behind it. It goes on after id
        // has matched, because input_Buf may stand on either side of it.
        for (const model* c = s->Child_Head ? s->Child_Head->NextNode.get() : nullptr; c; c = c->NextNode.get()) {
            if (c->name == QLatin1String("id") && c->initial_Value == float(id))
                result = 0;
            else if (c->name == QLatin1String("input_Buf"))
                name = c->fullName();
        }
    }
    return result;
}

// Answers 1 when a product group other than g makes the material. If group 1 makes X and group 2
// uses X, the call for group 2 gives 1; if group 1 lists its own X as input, it gives 0.
int check_innerLoop(const model& staInfoStr, int g, const QString& material)
{
    if (!staInfoStr.data)
        return 0;
    for (const TableGroup& group : table_Groups(*staInfoStr.data, -1, 9))
        if (group.number != g && same_Material(cell_Text(*staInfoStr.data, group.first, 2), material))
            return 1;
    return 0;
}

// Mode 1 removes the machine's breakdowns, mode 2 sets exactly one, and any other mode leaves them
// as they are. A node that is no machine is passed over without a message.
void set_StationBreak(const model& workM, int mode)
{
    machine* m = machine_At(workM.ele_ID);
    if (!m || workM.type_ID != NodeKind::Machine)
        return;
    const QString S = workM.parent ? workM.parent->fullName() : QString();
    if (mode == 1) {
        m->num_Break = 0;
    } else if (mode == 2) {
        // The texts name the station's scalars instead of copying their values: for a station L1
        // the repair time reads MM_System_Math_uniform(L1_MTBR_min,L1_MTBR_max) and the interval
        // uses L1_MTBF.
        m->num_Break = 1;
        m->set_breakTime(1, QStringLiteral("MM_System_Math_uniform(") + S + QStringLiteral("_MTBR_min,") + S
                                + QStringLiteral("_MTBR_max)"));
        m->set_btwStr(1, QStringLiteral("MM_System_Math_negexp(") + S + QStringLiteral("_MTBF)"));
        m->set_modeBreak(1, QStringLiteral("AvailableTime"));
    }
}

// Gives the machine one setup, tied to a change of part, whose time is the station's setup_T by
// full name, such as L1_setup_T. Repeating the call sets the same entry again and adds none.
void set_StationSetup(const model& workM)
{
    machine* m = machine_At(workM.ele_ID);
    if (!m || workM.type_ID != NodeKind::Machine)
        return;
    const QString S = workM.parent ? workM.parent->fullName() : QString();
    m->num_Setup = 1;
    m->set_setupTime(1, S + QStringLiteral("_setup_T"));
    m->set_valueStr(1, QString());
    m->set_modeStr(1, QStringLiteral("Partchanged"));
}

// Makes the build reachable for the run preparation, which calls it through this entry.
void reset_StationLine()
{
    prepare_Calls().build_StationLine = build_StationLine;
}

}  // namespace kova::Model_base
