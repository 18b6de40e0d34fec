#include "engine/handling/VehicleElement.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <optional>

namespace kova::Model_base {

namespace {
constexpr int kVehiclePicture = 25;

float num(const QString& text)
{
    return static_cast<float>(vb::val(text));
}

void setMotion(Part& p, float speed, float capacity, float loaded, float stop, float start)
{
    p.used_ID = PartRole::Vehicle;
    p.speed = speed;
    p.unload_Speed = speed;
    p.loaded_Speed = loaded;
    p.capacity = capacity;
    p.start_Delay = start;
    p.stop_Delay = stop;
}

// The number of vehicles rounded, halves to even; nullopt beyond 32 bits.
std::optional<int32_t> fleetSize(double value)
{
    try {
        return vb::roundToInt32(value);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

// One check of the confirm: the box must be a number above (or, with zeroOk, at least) 0.
bool checkBox(const QString& text, bool zeroOk, const char* message, double& value)
{
    const bool ok = vb::parseNumber(text, value) && (zeroOk ? vb::val(text) >= 0 : vb::val(text) > 0);
    if (!ok)
        desktop().msgBox(QString::fromUtf8(message));
    value = vb::val(text);
    return ok;
}

// The source starts again: one arrival of its class in each list, at the clock (a paused run
// must not get an event before its clock) and at 0 for the next fresh start.
void restartSource(int slot)
{
    del_Event(EventClass::PartSource, slot);
    del_InitEvent(EventClass::PartSource, slot);
    insert_Event(EventClass::PartSource, slot, 1, simu_Clock > 0 ? simu_Clock : 0.0f, 1);
    insert_InitEvent(EventClass::PartSource, slot, 1, 0.0f, 1);
}
}  // namespace

bool create_VehicleEle(model& node, const VehicleSettings& s)
{
    const int32_t max = fleetSize(vb::val(s.number)).value_or(0);
    if (!create_PartEle(node, node.fullName(), 1, QStringLiteral("0"), 0.0f, max, s.onCreate, s.onExit, s.push))
        return false;
    setMotion(*part_At(node.ele_ID), num(s.speed), num(s.capacity), num(s.loadedSpeed), num(s.stopDelay),
              num(s.startDelay));
    set_NodeIcon(node, kVehiclePicture);
    return true;
}

VehicleForm vehicle_Load(const model& node)
{
    VehicleForm f;
    f.Text1 = node.fullName();
    const Part* p = node.ele_ID > 0 ? part_At(node.ele_ID) : nullptr;
    if (!p)
        return f;
    if (!p->name.isEmpty())
        f.Text1 = p->name;
    f.Text2 = QString::number(p->Max_num);
    f.Text4 = vb::formatSingle(p->capacity);
    f.Text5 = vb::formatSingle(p->loaded_Speed);
    f.Text3 = vb::formatSingle(p->unload_Speed);
    f.Text7 = vb::formatSingle(p->start_Delay);
    f.Text6 = vb::formatSingle(p->stop_Delay);
    f.actOnCre = p->actOnCre;
    f.actOnCre_RTF = p->actOnCre_RTF;
    f.actOnExit = p->actOnExit;
    f.actOnExit_RTF = p->actOnExit_RTF;
    f.pushStr = p->pushStr;
    f.pushStr_RTF = p->pushStr_RTF;
    return f;
}

bool vehicle_confirm(model& node, const VehicleForm& f)
{
    double number = 0, speed = 0, capacity = 0, loaded = 0, stop = 0, start = 0;
    if (!checkBox(f.Text2, false, "车辆数量应该为大于0的数字，请核查！", number))
        return false;
    // A number that rounds to 0 would read as "no limit" and release vehicles without end.
    const std::optional<int32_t> fleet = fleetSize(number);
    if (!fleet || *fleet < 1) {
        desktop().msgBox(QStringLiteral("车辆数量应该为大于0的数字，请核查！"));
        return false;
    }
    if (!checkBox(f.Text3, false, "车辆空载速度应该为大于0的数字，请核查！", speed)
        || !checkBox(f.Text4, false, "车载容量应该为大于0的数字，请核查！", capacity)
        || !checkBox(f.Text5, false, "车辆满载速度应该为大于0的数字，请核查！", loaded)
        || !checkBox(f.Text6, true, "车辆停止延迟时间应为大于0的数字，请核查！", stop)
        || !checkBox(f.Text7, true, "车辆启动延迟应为大于0的数字，请核查！", start))
        return false;

    Part* p = node.ele_ID >= 1 ? part_At(node.ele_ID) : nullptr;
    if (p) {
        p->bf_Type = 4;
        p->actOnCre_RTF = f.actOnCre_RTF;
        p->actOnExit_RTF = f.actOnExit_RTF;
        p->pushStr_RTF = f.pushStr_RTF;
    } else {
        if (!create_PartEle(node, f.Text1, 1, QStringLiteral("1"), 0.0f, *fleet, f.actOnCre, f.actOnExit, f.pushStr))
            return false;
        p = part_At(node.ele_ID);
        set_NodeIcon(node, kVehiclePicture);
    }
    p->name = f.Text1;
    p->interval = QStringLiteral("1");
    p->first_Arrival = 0.0f;
    p->Max_num = *fleet;
    setMotion(*p, static_cast<float>(speed), static_cast<float>(capacity), static_cast<float>(loaded),
              static_cast<float>(stop), static_cast<float>(start));
    p->actOnCre = f.actOnCre;
    p->actOnExit = f.actOnExit;
    p->pushStr = f.pushStr;
    if (p->prt_Type == 1)
        restartSource(node.ele_ID);
    return true;
}

}  // namespace kova::Model_base
