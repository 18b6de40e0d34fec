#include "planning/StationRun.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementHooks.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/Machine.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Part.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/WordList.h"
#include "engine/script/NodeValues.h"
#include "planning/PlanningTables.h"
#include "planning/StationLine.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace kova::Model_base {

namespace {

const QString kShip = QStringLiteral("push_to = array(\"ship\")\r\n");
// A kitting definition sends at most this many kits at one moment (a guard against tables whose
// batch is never used up, such as a negative one).
constexpr int kKitsAtOnce = 1000;

struct Input {
    int material;
    int quantity;
    bool own;  // made by this station: taken from its finished stock
};

// One product group of the station's finished-product table.
struct Product {
    int first;  // its first row
    int material;
    int quantity;
    double maxStock;
    std::vector<Input> inputs;
    int inProgress = 0;  // orders of it being worked
};

// One product of a plan day.
struct Slot {
    int material;
    int planned;
    int started = 0;
    int made = 0;
};

struct KitItem {
    int material;
    int perKit;
};

// One kitting definition of a sending station.
struct Kit {
    int number;
    int first;
    int destination;
    int batch;
    double destinationMax;
    std::vector<KitItem> items;
    ModelPtr input;  // the destination's input buffer
};

struct Stop {
    float from;
    float to;
};

struct Station {
    ModelPtr node;
    int id = 0;
    bool push = false;
    int source = 0;   // part slot of the order source
    int package = 0;  // buffer slot of the package buffer, where its kits travel
    ModelPtr curRow;
    std::vector<Product> products;
    std::vector<Kit> kits;
    ModelPtr kitInfo;
    std::vector<Stop> stops;
    // A push station's plan: its day length, the products of each day and where they are shown.
    float dayLength = 0.0f;
    std::vector<std::vector<Slot>> days;
    ModelPtr made;
    ModelPtr curDay;
    ModelPtr staInfo;  // column 1 of a product's first row: what the current day has made of it
    int today = 0;
    int nextProduct = 0;  // a pull station's round starts here
};

struct Job {
    size_t station;
    size_t product;
    int day;   // a push station's plan day (1..), 0 for a pull station
    int slot;  // its product on that day (1..)
};

// The run's stations; prepared by every production-line build, forgotten by the reset.
struct RunState {
    std::vector<Station> stations;
    std::map<int, size_t> machines;  // work machine slot -> station
    std::map<int, Job> jobs;         // work machine slot -> its order
    std::map<int, float> wakes;      // work machine slot -> the start attempt it has been given
    ModelPtr prtQty, prtOutQty, prtOutIndex;
};

RunState& run()
{
    static RunState s;
    return s;
}

int whole(double x)
{
    return static_cast<int>(std::clamp(vb::roundBankers(x), -2147483648.0, 2147483647.0));
}

int intValue(const model* n)
{
    return n ? whole(n->initial_Value) : 0;
}

bool fail(const QString& message)
{
    desktop().msgBox(message);
    return false;
}

QString missing(const model& station, const QString& what)
{
    return QStringLiteral("工位：") + station.fullName() + QStringLiteral(" 缺少") + what + QStringLiteral("，请核查！");
}

// ---- live values (the scripts' copies) ----

int live(const ModelPtr& table, int i, int j)
{
    return whole(get_NodeValueDim2(*table, i, j));
}

void setLive(const ModelPtr& table, int i, int j, int v)
{
    assign_NodeValueDim2(*table, i, j, Variant(int32_t(v)));
}

// Stock of a material at a station: its finished stock for what it makes, else its input stock.
const ModelPtr& stockTable(const Station& s, int material, bool own)
{
    RunState& r = run();
    const bool made = own || cell_Integer(*r.prtOutIndex->data, material, s.id) > 0;
    return made ? r.prtOutQty : r.prtQty;
}

bool inCatalogue(const ModelPtr& table, int material, int id)
{
    return table && table->data && in_Table(*table->data, material, id);
}

// ---- preparing ----

std::vector<ModelPtr> workMachines(const model& station, const ModelPtr& head)
{
    std::vector<ModelPtr> members{head};
    for (ModelPtr c = station.Child_Head ? station.Child_Head->NextNode : nullptr; c; c = c->NextNode)
        if (c != head && c->type_ID == NodeKind::Machine
            && c->instance_Father.compare(head->fullName(), Qt::CaseInsensitive) == 0)
            members.push_back(c);
    return members;
}

std::vector<Product> productsOf(const model& station)
{
    std::vector<Product> products;
    const ModelPtr info = planning_Child(station, QStringLiteral("Sta_info"), true);
    const int groups = intValue(planning_Child(station, QStringLiteral("num_Product")).get());
    if (!info || !info->data)
        return products;
    const Mdata& t = *info->data;
    for (const TableGroup& g : table_Groups(t, groups, 9)) {
        Product p{g.first, cell_Integer(t, g.first, 2), cell_Integer(t, g.first, 3), cell_Number(t, g.first, 8), {}, 0};
        for (int r = g.first; r <= g.last; ++r)
            p.inputs.push_back({cell_Integer(t, r, 10), cell_Integer(t, r, 12), cell_Integer(t, r, 13) == 1});
        products.push_back(std::move(p));
    }
    return products;
}

std::vector<Stop> stopsOf(const model& station)
{
    std::vector<Stop> stops;
    const ModelPtr table = planning_Child(station, QStringLiteral("Brk_info"), true);
    if (intValue(planning_Child(station, QStringLiteral("num_Brk")).get()) == 0 || !table || !table->data)
        return stops;
    for (const TableGroup& g : table_Groups(*table->data, -1, 1))
        for (int r = g.first; r <= g.last; ++r) {
            const float m = cell_Single(*table->data, r, 2);
            stops.push_back({m, m + cell_Single(*table->data, r, 3)});
        }
    return stops;
}

std::vector<Kit> kitsOf(const model& station, ModelPtr& info)
{
    std::vector<Kit> kits;
    const int groups = intValue(planning_Child(station, QStringLiteral("num_Peipan")).get());
    const ModelPtr str = planning_Child(station, QStringLiteral("Peipan_infoStr"), true);
    info = planning_Child(station, QStringLiteral("Peipan_info"), true);
    if (groups == 0 || !str || !str->data || !info || !info->data)
        return kits;
    const Mdata& t = *str->data;
    for (const TableGroup& g : table_Groups(t, groups, 7)) {
        Kit k{g.number, g.first, cell_Integer(t, g.first, 1), whole(cell_Number(t, g.first, 3)), cell_Number(t, g.first, 4),
              {}, node_ByFullName(cell_Text(t, g.first, 11))};
        for (int r = g.first; r <= g.last; ++r)
            k.items.push_back({cell_Integer(*info->data, r, 8), cell_Integer(t, r, 9)});
        kits.push_back(std::move(k));
    }
    return kits;
}

// The daily plans one after the other: each monthly plan's week modes as often as their repeat
// counts say, each week mode's day modes likewise; as many days as the plan's tables hold.
std::vector<std::vector<Slot>> planDays(const model& plan, std::vector<std::array<int, 3>>& modes)
{
    std::vector<std::vector<Slot>> days;
    const ModelPtr month = planning_Child(plan, QStringLiteral("Mplan_info"), true);
    const ModelPtr week = planning_Child(plan, QStringLiteral("Wplan_info"), true);
    const ModelPtr dayStr = planning_Child(plan, QStringLiteral("Dplan_infoStr"), true);
    const ModelPtr dayInfo = planning_Child(plan, QStringLiteral("Dplan_info"), true);
    const int dayModes = intValue(planning_Child(plan, QStringLiteral("num_Dplan")).get());
    const int capacity = intValue(planning_Child(plan, QStringLiteral("plan_Days")).get());
    if (dayModes == 0 || !month || !week || !dayStr || !dayInfo || !month->data || !week->data || !dayStr->data
        || !dayInfo->data)
        return days;
    std::vector<std::vector<Slot>> dayMode;
    for (const TableGroup& g : table_Groups(*dayStr->data, dayModes, 1)) {
        std::vector<Slot> products;
        for (int r = g.first; r <= g.last; ++r)
            products.push_back({cell_Integer(*dayInfo->data, r, 2), cell_Integer(*dayStr->data, r, 3), 0, 0});
        dayMode.push_back(std::move(products));
    }
    const std::vector<TableGroup> weekModes = table_Groups(*week->data, -1, 1);
    const Mdata& m = *month->data;
    const Mdata& w = *week->data;
    for (const TableGroup& mg : table_Groups(m, -1, 1))
        for (int r = mg.first; r <= mg.last; ++r) {
            const int wm = cell_Integer(m, r, 2);
            if (wm < 1 || wm > int(weekModes.size()))
                continue;
            for (int i = whole(cell_Number(m, r, 3)); i > 0; --i)
                for (int wr = weekModes[size_t(wm - 1)].first; wr <= weekModes[size_t(wm - 1)].last; ++wr) {
                    const int dm = cell_Integer(w, wr, 2);
                    if (dm < 1 || dm > int(dayMode.size()))
                        continue;
                    for (int j = whole(cell_Number(w, wr, 3)); j > 0 && int(days.size()) < capacity; --j) {
                        days.push_back(dayMode[size_t(dm - 1)]);
                        modes.push_back({mg.number, wm, dm});
                    }
                }
        }
    return days;
}

// The plan's run-time tables show the days laid out (the daily plan statistics read them).
void showPlan(const model& plan, const std::vector<std::vector<Slot>>& days, const std::vector<std::array<int, 3>>& modes)
{
    const auto table = [&plan](const char* name) {
        const ModelPtr t = planning_Child(plan, QString::fromLatin1(name), true);
        return t && t->data ? t->data.get() : nullptr;
    };
    Mdata* count = table("product_numPrt");
    Mdata* type = table("product_Type");
    Mdata* round = table("product_Round");
    Mdata* made = table("product_Remain");
    Mdata* batch[] = {table("product_batchM"), table("product_batchW"), table("product_batchD")};
    for (size_t d = 0; d < days.size(); ++d) {
        const int day = int(d) + 1;
        if (count)
            put_List(*count, day, QString::number(days[d].size()));
        for (size_t i = 0; i < days[d].size(); ++i) {
            const int slot = int(i) + 1;
            if (type)
                put_Cell(*type, day, slot, QString::number(days[d][i].material));
            if (round)
                put_Cell(*round, day, slot, QString::number(days[d][i].planned));
            if (made)
                put_Cell(*made, day, slot, QStringLiteral("0"));
            for (size_t k = 0; k < 3; ++k)
                if (batch[k])
                    put_Cell(*batch[k], day, slot, QString::number(modes[d][k]));
        }
    }
}

bool preparePlan(Station& s)
{
    const ModelPtr plan = node_ByFullName(s.node->fullName() + QStringLiteral("_Plan"));
    if (!plan)
        return fail(missing(*s.node, QStringLiteral("计划节点 ") + s.node->fullName() + QStringLiteral("_Plan")));
    std::vector<std::array<int, 3>> modes;
    s.days = planDays(*plan, modes);
    const ModelPtr length = planning_Child(*plan, QStringLiteral("plan_Interval"));
    s.dayLength = length ? length->initial_Value : 0.0f;
    // A plan with days needs days of some length (the station dialog keeps it above 0).
    if (!s.days.empty() && !(s.dayLength > 0.0f))
        return fail(QStringLiteral("工位：") + s.node->fullName() + QStringLiteral(" 计划工作日时长应大于0，请核查！"));
    showPlan(*plan, s.days, modes);
    s.made = planning_Child(*plan, QStringLiteral("product_Remain"), true);
    s.curDay = planning_Child(*plan, QStringLiteral("cur_day"));
    if (s.curDay)
        set_ChildValue(*plan, QStringLiteral("cur_day"), QStringLiteral("1"));
    return true;
}

// A sending station's kits wait its kitting interval in its package buffer (the variable is read at
// each kit, so a rule may change it during the run; a station without one sends its kits at once).
bool preparePackage(Station& s, const ModelPtr& package)
{
    const ModelPtr interval = planning_Child(*s.node, QStringLiteral("peipan_Interval"));
    buffer* b = package && package->type_ID == NodeKind::Buffer ? buffer_At(package->ele_ID) : nullptr;
    if (!b)
        return fail(missing(*s.node, QStringLiteral("包装库存 package_Buf")));
    if (interval && interval->initial_Value < 0.0f)
        return fail(QStringLiteral("工位：") + s.node->fullName() + QStringLiteral(" 配盘间隔为负数，请核查！"));
    b->bf_Type = BufferMode::Max;
    b->thre_T = interval ? interval->fullName() : QStringLiteral("0");
    s.package = package->ele_ID;
    return true;
}

// The station's work machines take their orders from it; their orders ship when done.
void markMachines(const model& station, const ModelPtr& head, size_t index)
{
    const QString S = station.fullName();
    const int mode = intValue(planning_Child(station, QStringLiteral("brkdwn_ID")).get());
    for (const ModelPtr& member : workMachines(station, head)) {
        machine* m = machine_At(member->ele_ID);
        if (!m)
            continue;
        m->used_ID = MachineRole::StationWork;
        m->ct = QStringLiteral("MM_System_Math_uniform(") + S + QStringLiteral("_Sta_info(") + S + QStringLiteral("_cur_Row, 4), ")
                + S + QStringLiteral("_Sta_info(") + S + QStringLiteral("_cur_Row, 5))");
        m->pushStr = kShip;
        set_StationBreak(*member, mode);
        set_StationSetup(*member);
        run().machines[member->ele_ID] = index;
    }
}

bool prepareStation(const ModelPtr& node)
{
    RunState& r = run();
    Station s;
    s.node = node;
    s.id = intValue(planning_Child(*node, QStringLiteral("id")).get());
    s.push = node->initial_ValueS == QLatin1String("TStation");
    const ModelPtr work = planning_Child(*node, QStringLiteral("work_M"));
    const ModelPtr source = planning_Child(*node, QString::fromLatin1(kStationOrderSource));
    const ModelPtr input = planning_Child(*node, QStringLiteral("input_Buf"));
    const ModelPtr package = planning_Child(*node, QStringLiteral("package_Buf"));
    s.curRow = planning_Child(*node, QStringLiteral("cur_Row"));
    s.staInfo = planning_Child(*node, QStringLiteral("Sta_info"), true);
    if (!work || work->type_ID != NodeKind::Machine || !machine_At(work->ele_ID))
        return fail(missing(*node, QStringLiteral("工位设备 work_M")));
    if (!source || source->type_ID != NodeKind::Part || !part_At(source->ele_ID))
        return fail(missing(*node, QStringLiteral("订单零件源 GPBorder_Prt")));
    if (!s.curRow)
        return fail(missing(*node, QStringLiteral("cur_Row")));
    s.source = source->ele_ID;
    s.products = productsOf(*node);
    s.kits = kitsOf(*node, s.kitInfo);
    s.stops = stopsOf(*node);
    if (s.push && !preparePlan(s))
        return false;
    if (!s.kits.empty() && !preparePackage(s, package))
        return false;
    // Kits leave the destination's input buffer as soon as they are booked.
    if (buffer* b = input ? buffer_At(input->ele_ID) : nullptr) {
        b->bf_Type = BufferMode::Max;
        b->thre_T = QStringLiteral("0");
        b->pushStr = kShip;
    }
    markMachines(*node, work, r.stations.size());
    r.stations.push_back(std::move(s));
    return true;
}

// ---- at run time ----

void wake(const machine& m, float at)
{
    float& given = run().wakes[m.mac_ID];
    if (at > simu_Clock && given != at) {
        given = at;
        insert_Event(EventClass::Machine, m.mac_ID, 1, at, m.mac_typeID);
    }
}

// Takes the product's inputs from the station's stocks when every one is there.
bool takeInputs(const Station& s, const Product& p)
{
    for (const Input& in : p.inputs) {
        const ModelPtr& t = stockTable(s, in.material, in.own);
        if (!inCatalogue(t, in.material, s.id) || live(t, in.material, s.id) < in.quantity)
            return false;
    }
    for (const Input& in : p.inputs) {
        const ModelPtr& t = stockTable(s, in.material, in.own);
        setLive(t, in.material, s.id, live(t, in.material, s.id) - in.quantity);
    }
    return true;
}

int productOf(const Station& s, int material)
{
    for (size_t i = 0; i < s.products.size(); ++i)
        if (s.products[i].material == material)
            return int(i);
    return -1;
}

// Kits of a definition still in the package buffer: on their way, or held by a full destination.
int kitsOnTheWay(const buffer& package, const Kit& k)
{
    int n = 0;
    for (const Part* p = package.head->NextNode.get(); p; p = p->NextNode.get())
        n += p->peipan_ID == k.number ? 1 : 0;
    return n;
}

// Sends every kit the stations can send now.
void sendKits()
{
    RunState& r = run();
    for (Station& s : r.stations)
        for (const Kit& k : s.kits) {
            buffer* package = buffer_At(s.package);
            Part* source = part_At(s.source);
            if (!k.input || !package || !source || k.items.empty() || k.batch <= 0)
                continue;
            const int first = k.items.front().material;
            // The first material the destination holds and has on its way.
            const double coming = double(k.batch) * k.items.front().perKit;
            double held = 0.0;
            if (inCatalogue(r.prtQty, first, k.destination))
                held = live(r.prtQty, first, k.destination) + kitsOnTheWay(*package, k) * coming;
            for (int sent = 0; sent < kKitsAtOnce && run_OK == 1; ++sent, held += coming) {
                if (whole(get_NodeValueDim2(*s.kitInfo, k.first, 12)) <= 0 || package->Nparts() >= package->num_limit)
                    break;
                if (!inCatalogue(r.prtQty, first, k.destination) || held >= k.destinationMax)
                    break;
                bool complete = true;
                for (const KitItem& item : k.items) {
                    const ModelPtr& t = stockTable(s, item.material, false);
                    complete = complete && inCatalogue(t, item.material, s.id)
                            && live(t, item.material, s.id) >= k.batch * item.perKit;
                }
                if (!complete)
                    break;
                for (const KitItem& item : k.items) {
                    const ModelPtr& t = stockTable(s, item.material, false);
                    setLive(t, item.material, s.id, live(t, item.material, s.id) - k.batch * item.perKit);
                }
                // Kits sent, in the column the kitting statistics read.
                if (s.kitInfo->data->n_Dim2 >= 15)
                    setLive(s.kitInfo, k.first, 15, live(s.kitInfo, k.first, 15) + 1);
                PartPtr kit = source->make_Part();
                kit->source_ID = s.id;
                kit->peipan_ID = k.number;
                kit->peipan_destID = k.destination;
                kit->package_Dest = k.input->fullName();
                kit->arrive_T = simu_Clock;
                package->add_Node(kit);
                cur_Part = kit;
                package->action_on_Input();
            }
        }
}

// The planned stop the clock is in; nullptr when none.
const Stop* stopNow(const Station& s)
{
    for (const Stop& stop : s.stops)
        if (simu_Clock >= stop.from && simu_Clock < stop.to)
            return &stop;
    return nullptr;
}

// A start attempt at the next stop's moment, which pauses an order then under way.
void wakeAtNextStop(const Station& s, const machine& work)
{
    const Stop* next = nullptr;
    for (const Stop& stop : s.stops)
        if (stop.from > simu_Clock && (!next || stop.from < next->from))
            next = &stop;
    if (next)
        wake(work, next->from);
}

// A start attempt during a stop: a running cycle pauses for the rest of it; a machine waiting for
// its operator is asked again until its cycle runs (then it pauses); a free one waits for its end.
int startInStop(const Station& s, machine& work, const Stop& stop)
{
    switch (work.status_ID) {
    case MachineStatus::Busy:
        if (work.pause_Cycle(stop.to - simu_Clock))
            wakeAtNextStop(s, work);
        return -1;
    case MachineStatus::WaitingLabor:
        return 0;
    case MachineStatus::WaitingPart:
        if (run().jobs.count(work.mac_ID))
            return -1;
        wake(work, stop.to);
        return 0;
    default:
        return -1;
    }
}

}  // namespace

bool prepare_StationRun()
{
    RunState& r = run();
    r = RunState();
    if (!product_Node || intValue(planning_Child(*product_Node, QStringLiteral("num_Product")).get()) == 0)
        return true;
    r.prtQty = planning_Child(*product_Node, QStringLiteral("prt_QTY"), true);
    r.prtOutQty = planning_Child(*product_Node, QStringLiteral("prt_outQTY"), true);
    r.prtOutIndex = planning_Child(*product_Node, QStringLiteral("prt_outINDEX"), true);
    if (!r.prtQty || !r.prtOutQty || !r.prtOutIndex || !r.prtOutIndex->data)
        return true;  // the build has named what the factory lacks
    for (int32_t pos = 1; pos <= n_Node; ++pos) {
        const ModelPtr& n = all_Node[pos];
        if (n && n->type_ID == NodeKind::Module
            && (n->initial_ValueS == QLatin1String("Station") || n->initial_ValueS == QLatin1String("TStation"))
            && !prepareStation(n))
            return false;
    }
    return true;
}

int station_Start(machine& work)
{
    RunState& r = run();
    const auto at = r.machines.find(work.mac_ID);
    if (at == r.machines.end())
        return -1;
    Station& s = r.stations[at->second];
    if (const Stop* stop = stopNow(s))
        return startInStop(s, work, *stop);
    if (work.status_ID != MachineStatus::WaitingPart || r.jobs.count(work.mac_ID) || s.products.empty())
        return -1;
    Job job{at->second, 0, 0, 0};
    bool chosen = false;
    if (s.push) {
        if (s.days.empty())
            return -1;  // no plan: nothing to make
        const double today = std::floor(double(simu_Clock) / double(s.dayLength)) + 1.0;
        if (today > double(s.days.size()))
            return -1;  // the plan is over
        const int day = int(today);
        if (s.curDay)
            assign_NodeValue(*s.curDay, Variant(int32_t(day)));
        // A new day has made nothing yet (the daily plan statistics read it for the current day).
        if (day != s.today && s.staInfo) {
            s.today = day;
            for (const Product& p : s.products)
                setLive(s.staInfo, p.first, 1, 0);
        }
        bool planned = false;
        std::vector<Slot>& slots = s.days[size_t(day - 1)];
        for (size_t i = 0; i < slots.size() && !chosen; ++i) {
            const int p = productOf(s, slots[i].material);
            if (slots[i].started >= slots[i].planned || p < 0)
                continue;
            planned = true;
            if (!takeInputs(s, s.products[size_t(p)]))
                continue;
            slots[i].started += s.products[size_t(p)].quantity;
            job = {at->second, size_t(p), day, int(i) + 1};
            chosen = true;
        }
        if (!planned)
            wake(work, float(double(day) * double(s.dayLength)));
    } else {
        const size_t n = s.products.size();
        for (size_t k = 0; k < n && !chosen; ++k) {
            const size_t p = (size_t(s.nextProduct) + k) % n;
            Product& product = s.products[p];
            if (!inCatalogue(r.prtOutQty, product.material, s.id))
                continue;
            const double stock = live(r.prtOutQty, product.material, s.id) + product.inProgress * product.quantity;
            if (stock >= product.maxStock || !takeInputs(s, product))
                continue;
            ++product.inProgress;
            s.nextProduct = int(p) + 1;
            job = {at->second, p, 0, 0};
            chosen = true;
        }
    }
    if (!chosen)
        return 0;
    r.jobs[work.mac_ID] = job;
    work.order_Product = s.products[job.product].material;
    assign_NodeValue(*s.curRow, Variant(int32_t(s.products[job.product].first)));
    wakeAtNextStop(s, work);
    sendKits();
    return run_OK == 1 ? s.source : -2;
}

void station_Finish(machine& work)
{
    RunState& r = run();
    const auto at = r.jobs.find(work.mac_ID);
    if (at == r.jobs.end())
        return;
    const Job job = at->second;
    r.jobs.erase(at);
    Station& s = r.stations[job.station];
    Product& p = s.products[job.product];
    if (s.push) {
        Slot& slot = s.days[size_t(job.day - 1)][size_t(job.slot - 1)];
        slot.made += p.quantity;
        if (s.made)
            setLive(s.made, job.day, job.slot, slot.made);
        if (s.staInfo && job.day == s.today)
            setLive(s.staInfo, p.first, 1, slot.made);
    } else {
        --p.inProgress;
        setLive(r.prtOutQty, p.material, s.id, live(r.prtOutQty, p.material, s.id) + p.quantity);
    }
    sendKits();
}

void reset_StationRun()
{
    run() = RunState();
    element_Hooks().stationStart = station_Start;
    element_Hooks().stationFinish = station_Finish;
}

}  // namespace kova::Model_base
