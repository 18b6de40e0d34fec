#include "engine/handling/TrackGroup.h"

#include "engine/handling/CompositeBuild.h"
#include "engine/handling/HandlingChildren.h"
#include "engine/model/Buffer.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/NodeLookup.h"
#include "engine/run/RunPrepare.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kTrackPicture = 26;

// Names of the group's children as the rules write them: bare and quoted full names.
struct Names {
    const model& g;
    QString operator()(const char* child) const { return child_FullName(g, QString::fromLatin1(child)); }
    QString q(const char* child) const { return QLatin1Char('"') + (*this)(child) + QLatin1Char('"'); }
};

QString lines(std::initializer_list<QString> ls)
{
    QString out;
    for (const QString& l : ls)
        out += l + kCrLf;
    return out;
}

// The text of a vehicle's unload and load counts, taken as it leaves the track (T3).
QString leaveCounts(const Names& n)
{
    const QString key = n("key_in"), unloadStr = n("num_unloadStr"), loadStr = n("num_loadStr");
    const QString all = QStringLiteral("\"All\"");
    const QString cap = QStringLiteral("MM_System_Part_get_attr(\"capacity\")");
    return lines({
        QStringLiteral("Dim a"),
        "IF " + key + " = 2 OR " + key + " = 4 Then",
        "IF " + unloadStr + " = " + all + " Then",
        n("num_unload") + " = MM_System_Vehicle_Vparts()",
        QStringLiteral(" else"),
        "a = array(MM_System_Vehicle_Vparts(), Cint(" + unloadStr + "))",
        n("num_unload") + " = MODEL.AMIN(a)",
        QStringLiteral(" END IF"),
        n("num_Ass") + " = 1 + MM_System_Vehicle_Vparts() - " + n("num_unload"),
        QStringLiteral(" END IF"),
        "IF " + key + " = 3 OR " + key + " = 4 Then",
        "IF " + loadStr + " = " + all + " Then",
        n("num_load") + " = " + cap + " - MM_System_Vehicle_Vparts()",
        QStringLiteral("else"),
        "a = array(" + cap + " - MM_System_Vehicle_Vparts(), Cint(" + loadStr + "))",
        n("num_load") + " = MODEL.AMIN(a)",
        QStringLiteral("END IF"),
        QStringLiteral("END IF"),
    });
}

// The path buffer's capacity, a 32-bit whole number; false (message shown) beyond it.
bool capacityOf(const model& group, const QString& text, int32_t& capacity)
{
    try {
        capacity = vb::roundToInt32(vb::val(text));
        return true;
    } catch (const VbError&) {
        desktop().msgBox(QStringLiteral("元素：") + group.fullName() + QStringLiteral(" 的容量") + text
                         + QStringLiteral("超出范围（最大2147483647），请核查！"));
        return false;
    }
}
}  // namespace

QString track_Mode(const QString& unloadTo, const QString& loadFrom, const QString& push)
{
    const bool u = !unloadTo.isEmpty(), l = !loadFrom.isEmpty(), p = !push.isEmpty();
    if (!u && !l)
        return p ? QStringLiteral("1") : QStringLiteral("0");
    if (!p)
        return {};
    if (u && l)
        return QStringLiteral("4");
    return u ? QStringLiteral("2") : QStringLiteral("3");
}

TrackRules track_Rules(const model& group)
{
    const Names n{group};
    const QString key = n("key_in"), cacu = n("cacu_unloadNum"), unload = n("num_unload");
    const QString arr = QStringLiteral("push_to = array(");
    TrackRules r;
    r.t1 = cacu + " = 0 ";
    r.t2 = lines({
        "IF " + key + "  = 1 Then",
        arr + n.q("GPBrouting_Mac") + ")",
        "elseif " + key + " = 2 OR " + key + " = 4 Then",
        arr + n.q("GPBunload_bf") + ")",
        "elseif " + key + " = 3 then",
        arr + n.q("GPBload_bf") + ")",
        QStringLiteral("END IF"),
    });
    r.t3 = leaveCounts(n);
    r.t4a = "1+" + n("num_load");
    r.t4 = "match_any = array(" + n.q("GPBload_bf") + ", 1, " + n("loadfrom_Name") + "," + n("num_load") + ")";
    r.t5 = arr + n.q("GPBrouting_Mac") + ")";
    r.t6 = lines({
               "IF " + key + " = 2 Then",
               arr + n.q("GPBrouting_Mac") + ")",
               "ELSEIF " + key + " = 4 Then",
               arr + n.q("GPBload_bf") + ")",
           })
           + QStringLiteral("END IF");
    r.t7 = cacu + " = " + cacu + " + 1";
    r.t8 = lines({
        "IF " + cacu + " = 1 Then",
        arr + n.q("GPBassem_Mac") + ")",
        "ELSEIF " + cacu + " > 1 AND " + cacu + " <= 1 + " + unload + " Then",
        arr + n("unloadto_Name") + ")",
        "ELSEIF " + cacu + " > 1 + " + unload + " Then",
        arr + n.q("GPBassem_Mac") + ")",
        QStringLiteral("END IF"),
    });
    r.t9 = "pull_from = array(" + n.q("GPBunload_bf") + ")";
    r.t10 = arr + n.q("GPBsort_Mac") + ")";
    return r;
}

bool create_TrackGroup(model& group, const TrackSettings& s)
{
    int32_t capacity = 0;
    if (!capacityOf(group, s.capacity, capacity))
        return false;
    GroupBuild b(group);
    const TrackRules r = track_Rules(group);
    const QString zero = QStringLiteral("0"), one = QStringLiteral("1");
    const struct {
        const char* name;
        VarSub sub;
        QString initial;
    } vars[] = {
        {"physical_length", VarSub::Text, s.length},  {"unload_T", VarSub::Text, s.unloadTime},
        {"capacity", VarSub::Integer, s.capacity},    {"unloadto_Name", VarSub::Text, s.unloadTo},
        {"load_T", VarSub::Text, s.loadTime},         {"num_unloadStr", VarSub::Text, s.unloadQty},
        {"num_loadStr", VarSub::Text, s.loadQty},     {"loadfrom_Name", VarSub::Text, s.loadFrom},
        {"key_in", VarSub::Integer, track_Mode(s.unloadTo, s.loadFrom, s.push)},
        {"num_unload", VarSub::Integer, zero},        {"num_load", VarSub::Integer, zero},
        {"num_Ass", VarSub::Integer, zero},           {"cacu_unloadNum", VarSub::Integer, zero},
    };
    for (const auto& v : vars)
        b.variable(QString::fromLatin1(v.name), v.sub, v.initial);

    using namespace MachineType;
    b.machine(QStringLiteral("GPBrouting_Mac"), Production, zero, one, one, {.onOutput = s.onLeave, .push = s.push});
    b.buffer(QStringLiteral("GPBunload_bf"), BufferMode::Default, 1, {}, {.onOutput = r.t1});
    b.buffer(QStringLiteral("GPBload_bf"), BufferMode::Default, 1, {});
    b.buffer(QStringLiteral("GPBpath_bf"), BufferMode::Path, capacity, s.length,
             {.onInput = s.onArrive, .onOutput = r.t3, .push = r.t2});
    b.machine(QStringLiteral("GPBload_Mac"), Assembly, s.loadTime, r.t4a, one,
              {.onStart = s.onLoading, .pull = r.t4, .push = r.t5});
    b.machine(QStringLiteral("GPBassem_Mac"), Assembly, zero, b.full(QStringLiteral("num_Ass")), one, {.push = r.t6});
    b.machine(QStringLiteral("GPBsort_Mac"), Production, zero, one, one, {.onInput = r.t7, .push = r.t8});
    b.machine(QStringLiteral("GPBunload_Mac"), De_assembly, s.unloadTime, one, one,
              {.onStart = s.onUnloading, .pull = r.t9, .push = r.t10});
    if (b.ok())
        init_track(group);
    return b.finish(kTrackPicture, true);
}

namespace {
// The hidden elements the generated rules name; a Track without one cannot run.
bool hasStations(const model& group)
{
    for (const char* name : {"GPBrouting_Mac", "GPBunload_bf", "GPBload_bf", "GPBpath_bf", "GPBload_Mac",
                             "GPBassem_Mac", "GPBsort_Mac", "GPBunload_Mac"})
        if (!prepare_Child(group, QString::fromLatin1(name)))
            return false;
    return true;
}
}  // namespace

void init_track(model& group)
{
    if (!hasStations(group))
        return;
    for (model* c = group.Child_Head->NextNode.get(); c; c = c->NextNode.get()) {
        const QString& name = c->name;
        const auto is = [&name](const char* s) { return name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; };
        if (is("GPBpath_bf")) {
            if (buffer* f = buffer_At(c->ele_ID))
                f->used_ID = BufferRole::TrackPath;
        } else if (is("GPBrouting_Mac") || is("GPBload_Mac") || is("GPBunload_Mac")) {
            if (machine* m = machine_At(c->ele_ID))
                m->used_ID = is("GPBrouting_Mac") ? MachineRole::TrackRouting
                             : is("GPBload_Mac") ? MachineRole::TrackLoad
                                                 : MachineRole::TrackUnload;
        }
    }
}

void reset_Tracks()
{
    prepare_Calls().init_track = init_track;
}

}  // namespace kova::Model_base
