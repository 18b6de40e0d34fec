/*
 * Creates a planning module node under a given parent, marks it with its kind word and fills it
 * with the children of that kind. The child builders for the bill, the plan and the station each
 * work through a ModuleBuilder, whose one success flag turns later creations into no-ops after the
 * first failure, so most steps are written straight down and the flag is read at the end. A step
 * whose node is needed at once, such as the station's nested Plan module, is tested on the spot.
 * Table sizes travel inside the node name, while a TableSpec carries cell type, count column,
 * heads and who fills the table.
 */
#include "planning/PlanningTemplates.h"

#include "datatables/Mdata.h"
#include "engine/model/Buffer.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/WordList.h"

#include <vector>

namespace kova::Model_base {

namespace {

// The numbers are passed to create_Node as its type argument, so they must keep their values.
// Scalars are created as Real whatever text they start with.
enum class Cells { Integer = 0, Real = 1, Text = 2 };

// Who fills a table: the user in the table editor (its texts are converted at run preparation),
// the commit from a typed table (its numbers are kept), or the run itself.
enum class Filled { Typed, Derived, RunTime };
// The mark lands in the table node's initial value: 2 for a typed table, 3 for a derived one, 0
// for one the run fills.
constexpr float initialOf(Filled f)
{
    return f == Filled::Typed ? 2.0f : f == Filled::Derived ? 3.0f : 0.0f;
}

// A planning table: its name with sizes, its cells, the count column of its row groups (0 none),
// its column heads, and who fills it.
struct TableSpec {
    // Sizes included, as in Sta_info(1,13); a lookup by base name has to cut them off.
    QString name;
    Cells cells;
    int countColumn;
    std::vector<const char*> heads;
    Filled filled;
};

// ok_ never returns to true: after one failed step the && stops later calls before create_Node, so
// they create nothing and return false. Callers may ignore the single results and ask ok() once.
// The module is held by reference and must outlive the builder.
class ModuleBuilder {
public:
    explicit ModuleBuilder(model& module) : module_(module) {}

    bool scalar(const QString& name, const QString& value)
    {
        ModelPtr n;
        ok_ = ok_ && create_Node(module_, name, CreateKind::Variable, int(Cells::Real), value, n);
        return ok_;
    }
    // For fixed ASCII names and values; the QString overload takes computed ones such as the table
    // sizes.
    bool scalar(const char* name, const char* value = "0")
    {
        return scalar(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    bool table(const TableSpec& t)
    {
        ModelPtr n;
        ok_ = ok_ && create_Node(module_, t.name, CreateKind::Variable, int(t.cells), QString(), n);
        if (!ok_)
            return false;
        // Number and text must agree, so a derived table gets 3 and "3".
        n->initial_Value = initialOf(t.filled);
        n->initial_ValueS = QString::number(int(n->initial_Value));
        Mdata& d = *n->data;
        // A table without row groups keeps the beng_ID it was created with.
        if (t.countColumn > 0)
            d.beng_ID = t.countColumn;
        int c = 1;
        // Columns count from 1. Heads hold Chinese text and are decoded as UTF-8, unlike the node
        // names, which are read as Latin-1. An empty head list leaves the columns as created.
        for (const char* head : t.heads)
            d.set_colItem(c++, QString::fromUtf8(head), 0);
        return true;
    }
    bool module(const QString& name, ModelPtr& out)
    {
        ok_ = ok_ && create_Node(module_, name, CreateKind::Module, 0, QString(), out);
        return ok_;
    }
    // The function gets exactly one parameter, a Variant at index 1, whose name is param; the body
    // refers to it by that name.
    bool function(const char* name, const QString& param, const QString& body)
    {
        ModelPtr n;
        ok_ = ok_ && create_Node(module_, QString::fromLatin1(name), CreateKind::Function, 0, QString(), n);
        if (!ok_)
            return false;
        n->num_var = 1;
        n->set_varType(QStringLiteral("Variant"), 1);
        n->set_varStr(param, 1);
        n->funcStr = body;
        return true;
    }
    bool machine(const char* name)
    {
        ModelPtr n;
        // The node comes first and the element is made on it. If the element fails, ok_ turns
        // false but the node is not taken back here.
        ok_ = ok_ && create_Node(module_, QString::fromLatin1(name), CreateKind::Machine, 0, QString(), n)
              && create_MachineEle(*n, 1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), {}, {}, {}, {},
                                   {}, {});
        return ok_;
    }
    bool buffer(const char* name)
    {
        ModelPtr n;
        ok_ = ok_ && create_Node(module_, QString::fromLatin1(name), CreateKind::Buffer, 0, QString(), n)
              && create_BufferEle(*n, BufferMode::Default, 1000, {}, {}, {}, {});
        return ok_;
    }
    // A passive part source that ships what it makes (the station's orders and kits).
    bool source(const char* name)
    {
        ModelPtr n;
        // n->name can be read in the second call because && reaches it after create_Node has
        // succeeded.
        ok_ = ok_ && create_Node(module_, QString::fromLatin1(name), CreateKind::Part, 0, QString(), n)
              && create_PartEle(*n, n->name, 2, QStringLiteral("1"), 0.0f, 0, {}, {},
                                QStringLiteral("push_to = array(\"ship\")\r\n"));
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    model& module_;
    bool ok_ = true;
};

// sized("prt_BOM", 100) gives prt_BOM(100).
QString sized(const char* base, int a)
{
    return QString::fromLatin1(base) + QStringLiteral("(%1)").arg(a);
}
// sized("BOM_info", 1, 9) gives BOM_info(1,9), a table of one row and nine columns.
QString sized(const char* base, int a, int b)
{
    return QString::fromLatin1(base) + QStringLiteral("(%1,%2)").arg(a).arg(b);
}

// A head's place in the list is its column number. The third is the row count of a product's
// group, which is why both bill tables name 3 as count column; deliveryBody reads columns 5, 6 and
// 9, so inserting a head would shift what it books.
const std::vector<const char*> kBomHeads = {"产品名称", "产品物料号", "组件行数", "组件名称", "组件物料号",
                                                      "配送数量", "配送间隔", "备注", "配送工位"};

// A delivery of bill row k books its quantity (column 6, 1 when empty) of the component into the
// input stock of its station.
QString deliveryBody(const QString& module)
{
    // The module's full name is written into the script text when the module is built, so the
    // tables are addressed by their full names.
    const QString crlf = QStringLiteral("\r\n");
    const QString info = module + QStringLiteral("_BOM_info");
    const QString qty = module + QStringLiteral("_prt_QTY");
    // Column 5 gives the material index j, column 9 the station s. The last line books nothing
    // while either is 0, as for a row whose component has no index yet. With j = 7, s = 3 and a
    // quantity of 20, prt_QTY(7, 3) rises by 20; with a quantity of 0 it rises by 1.
    return QStringLiteral("Dim j, s, q") + crlf + QStringLiteral("j = CInt(") + info + QStringLiteral("(k, 5))") + crlf
           + QStringLiteral("s = CInt(") + info + QStringLiteral("(k, 9))") + crlf + QStringLiteral("q = ") + info
           + QStringLiteral("(k, 6)") + crlf + QStringLiteral("If q <= 0 Then q = 1") + crlf
           + QStringLiteral("If j > 0 And s > 0 Then ") + qty + QStringLiteral("(j, s) = ") + qty
           + QStringLiteral("(j, s) + q") + crlf;
}

bool bomChildren(model& m)
{
    // The module must already stand in the tree, because the delivery script below is built from
    // its full name.
    ModuleBuilder b(m);
    const int mats = kFactoryMaterials, stas = kFactoryStations;
    b.scalar("num_Product");
    b.table({sized("BOM_infoStr", 1, 9), Cells::Text, 3, kBomHeads, Filled::Typed});
    b.table({sized("BOM_info", 1, 9), Cells::Real, 3, kBomHeads, Filled::Derived});
    b.scalar("edit_BOM");
    // These two scalars repeat the sizes given to the tables below and have to change together
    // with them.
    b.scalar(QStringLiteral("num_Buf"), QString::number(stas));
    b.scalar(QStringLiteral("num_BufPrt"), QString::number(mats));
    b.scalar("num_Prt");
    // The first index is the material, the second the station, so prt_QTY(7, 3) belongs to
    // material 7 at station 3.
    for (const char* t : {"prt_INDEX", "prt_outINDEX", "prt_QTY", "prt_outQTY", "prt_planQTY"})
        b.table({sized(t, mats, stas), Cells::Integer, 0, {}, Filled::RunTime});
    b.table({sized("prt_BOM", mats), Cells::Text, 0, {}, Filled::RunTime});
    b.table({sized("prt_NAME", mats), Cells::Text, 0, {}, Filled::RunTime});
    b.table({sized("prt_overQTY", mats), Cells::Integer, 0, {}, Filled::RunTime});
    // The pointer just receives the new module; Delivery gets no children here.
    ModelPtr delivery;
    b.module(QStringLiteral("Delivery"), delivery);
    b.function("deliver_Prt", QStringLiteral("k"), deliveryBody(m.fullName()));
    return b.ok();
}

bool planChildren(model& m)
{
    ModuleBuilder b(m);
    // Starting sizes: the product tables are created with 30 rows and 1 column, product_numPrt
    // with 30 entries, and plan_Days and prt_Qty state the same two numbers.
    const int days = 30, slots = 1;
    b.table({sized("Mplan_info", 1, 3), Cells::Text, 1, {"周模式行数", "周模式序号", "循环次数"}, Filled::Typed});
    b.table({sized("Wplan_info", 1, 3), Cells::Text, 1, {"日模式行数", "日模式序号", "循环次数"}, Filled::Typed});
    b.table({sized("Dplan_infoStr", 1, 3), Cells::Text, 1, {"产品行数", "产品物料号", "计划数量"}, Filled::Typed});
    // The day plan alone has a typed and a derived form: the line build puts a material index into
    // column 2 here, where the typed table holds the material number. The count column is 1 in
    // these plan tables.
    b.table({sized("Dplan_info", 1, 3), Cells::Integer, 1, {"产品行数", "产品物料号", "计划数量"}, Filled::Derived});
    for (const char* count : {"num_Mplan", "num_Wplan", "num_Dplan", "edit_Mplan", "edit_Wplan", "edit_Dplan"})
        b.scalar(count);
    b.scalar("plan_Interval", "480");
    b.scalar(QStringLiteral("plan_Days"), QString::number(days));
    b.scalar(QStringLiteral("prt_Qty"), QString::number(slots));
    for (const char* t : {"product_Type", "product_batchM", "product_batchW", "product_batchD", "product_Round",
                          "product_Remain", "product_Class"})
        b.table({sized(t, days, slots), Cells::Integer, 0, {}, Filled::RunTime});
    b.table({sized("product_numPrt", days), Cells::Integer, 0, {}, Filled::RunTime});
    // The plan day the run is in (the daily plan statistics read it).
    b.scalar("cur_day");
    return b.ok();
}

// The ninth head is the count column. In the line build, columns 2 to 6 and 8 are read from the
// first row of a product's group, while columns 10 and 12 are read on each of its rows, one input
// material per row.
const std::vector<const char*> kStaHeads = {"工序", "制成品物料号", "制成品数量", "最小节拍", "最大节拍",
                                                      "产出数量", "备注", "最大库存", "物料行数", "投入物料号",
                                                      "投入物料名称", "投入数量", "自产标记"};
// The seventh head is the count column. Some heads occur twice (columns 6 and 10, 13 and 14), so a
// column can be told apart by its number but not by its head.
const std::vector<const char*> kPeipanHeads = {"目的工位", "配盘名称", "配送批量", "目的最大库存",
                                                         "配送系数", "备注", "物料行数", "物料号",
                                                         "每盘数量", "备注", "目的库存", "待配送数量",
                                                         "备用", "备用", "已发送包裹"};

// The value a station's scalar starts with (0 unless listed).
const char* stationDefault(const QString& name, bool push)
{
    static const std::pair<const char*, const char*> kDefaults[] = {
        {"id", "1"},       {"brkdwn_ID", "1"},   {"setup_T", "10"},  {"MTBF", "480"},
        {"MTBR_min", "10"}, {"MTBR_max", "30"}, {"peipan_Interval", "5"}, {"num_workM", "1"}};
    // The one start value that depends on the station's kind, hence kept out of the list.
    if (name == QLatin1String("sta_TYPE"))
        return push ? "2" : "1";
    // Names are compared exactly, case included: MTBF gives 480, while a name not in the list
    // falls through to 0.
    for (const auto& [n, v] : kDefaults)
        if (name == QLatin1String(n))
            return v;
    return "0";
}

// The station's tables, found by base name.
const TableSpec* stationTable(const QString& name)
{
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static const TableSpec kTables[] = {
        {sized("Sta_infoStr", 1, 13), Cells::Text, 9, kStaHeads, Filled::Typed},
        {sized("Sta_info", 1, 13), Cells::Real, 9, kStaHeads, Filled::Derived},
        {sized("Sta_INDEX", 1), Cells::Integer, 0, {}, Filled::Derived},
        {sized("Peipan_infoStr", 1, 15), Cells::Text, 7, kPeipanHeads, Filled::Typed},
        {sized("Peipan_info", 1, 15), Cells::Real, 7, kPeipanHeads, Filled::Derived},
        {sized("Peipan_INDEX", 1), Cells::Integer, 0, {}, Filled::Derived},
        {sized("Brk_info", 1, 3), Cells::Text, 1, {"停机行数", "停机时刻", "修复时长"}, Filled::Typed},
        {sized("peipan_Record", 6, 6), Cells::Real, 0, {"发送工位", "配盘序号", "接收次数", "备用", "备用", "备用"},
         Filled::RunTime},
    };
    // The text before the bracket must match as a whole: Sta_info finds Sta_info(1,13) and not
    // Sta_infoStr(1,13).
    for (const TableSpec& t : kTables)
        if (t.name.section(QLatin1Char('('), 0, 0) == name)
            return &t;
    return nullptr;
}

// The names from station_AttrNames decide which children exist. Each is tried as a table first,
// then as the Plan module, and whatever is left becomes a scalar, so a new table name without an
// entry in stationTable would be created as a scalar.
bool stationChildren(model& m, bool push)
{
    ModuleBuilder b(m);
    for (const char* word : station_AttrNames(push)) {
        const QString name = QString::fromLatin1(word);
        if (const TableSpec* t = stationTable(name)) {
            b.table(*t);
            continue;
        }
        if (name == QLatin1String("Plan")) {
            ModelPtr plan;
            // planChildren has a builder of its own, so its failure does not reach b and must be
            // returned here.
            if (!b.module(name, plan) || !planChildren(*plan))
                return false;
            continue;
        }
        b.scalar(name, QString::fromLatin1(stationDefault(name, push)));
    }
    // The line build looks up work_M, input_Buf and package_Buf by these names and refuses a
    // station that lacks one.
    b.machine("work_M");
    b.buffer("oper_Camp");
    b.buffer("input_Buf");
    b.buffer("package_Buf");
    b.source(kStationOrderSource);
    return b.ok();
}

}  // namespace

// The words are compared as text elsewhere: Station and TStation make a module count as a station
// in the line build, and TStation also has its plan checked. A value outside the enumeration gives
// an empty word.
QString planning_KindWord(PlanningModule kind)
{
    switch (kind) {
    case PlanningModule::Bom: return QStringLiteral("Bom");
    case PlanningModule::PullStation: return QStringLiteral("Station");
    case PlanningModule::PushStation: return QStringLiteral("TStation");
    case PlanningModule::Plan: return QStringLiteral("Plan");
    }
    return QString();
}

bool build_PlanningModule(model& parent, const QString& name, PlanningModule kind, ModelPtr& out)
{
    ModelPtr m;
    if (!create_Node(parent, name, CreateKind::Module, 0, QString(), m))
        return false;
    m->initial_ValueS = planning_KindWord(kind);
    bool ok = false;
    switch (kind) {
    case PlanningModule::Bom: ok = bomChildren(*m); break;
    case PlanningModule::PullStation: ok = stationChildren(*m, false); break;
    case PlanningModule::PushStation: ok = stationChildren(*m, true); break;
    case PlanningModule::Plan: ok = planChildren(*m); break;
    }
    // Handed out even when a child failed, so that the caller can drop the partial tree. If the
    // module node itself was refused, out is left as it came.
    out = m;
    return ok;
}

}  // namespace kova::Model_base
