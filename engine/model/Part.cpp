#include "engine/model/Part.h"

#include "engine/model/EventCalendar.h"
#include "engine/model/Model.h"
#include "engine/model/NodeChain.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/PartPool.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

namespace kova {

namespace Model_base {
std::vector<int32_t> prt_Serial(kMaxPartTypes + 1, 0);
std::vector<int32_t> prt_Shipped(kMaxPartTypes + 1, 0);
std::vector<int32_t> prt_Refused(kMaxPartTypes + 1, 0);
std::vector<int32_t> prt_SameInstant(kMaxPartTypes + 1, 0);
CurrentPart cur_Part;
int labor_UnitCount = 0;

BlockPool part_Pool;

void BlockPool::release() noexcept
{
    while (Free* f = head_) {
        head_ = f->next;
        ::operator delete(f, std::align_val_t(align_));
    }
    kept_ = 0;
}

void reset_PartPool()
{
    part_Pool.release();
}
}  // namespace Model_base

const QList<Part::AttrEntry>& Part::builtIn_Attrs()
{
    // The built-in attributes every part starts with, in their fixed order (numbers kind 0,
    // texts kind 21; the eleven measures default to 1.0).
    static const QList<AttrEntry> builtIn = [] {
        const char* const names[] = {"speed",    "unload_speed", "loaded_speed",  "capacity", "width",
                                     "length",   "height",       "weight",        "volume",   "density",
                                     "quality",  "used_ID",      "peipan_ID",     "peipan_destID",
                                     "NameStr",  "package_Type", "package_Dest",  "source_ID"};
        QList<AttrEntry> t;
        for (int i = 1; i <= 18; ++i)
            t.push_back({QString::fromLatin1(names[i - 1]), i <= 11 ? 1.0f : 0.0f, QString(),
                         i == 15 || i == 17 ? kTextAttr : 0});
        return t;
    }();
    return builtIn;
}

// The settings a part takes from its source (copy_Data, the new part's constructor), in the
// order of their declaration, which the constructor's initialisers must follow.
#define KOVA_PART_SETTINGS(X)                                                                              \
    X(prt_Type) X(used_ID) X(Length) X(interval) X(name) X(BOM) X(element_Name) X(actOnCre) X(actOnExit)      \
    X(pushStr) X(actOnCre0) X(actOnExit0) X(pushStr0) X(actOnCre_RTF) X(actOnExit_RTF) X(pushStr_RTF)         \
    X(first_Arrival) X(Max_num) X(bf_Type) X(dest_Index) X(width) X(height) X(Weight) X(Volume) X(density)    \
    X(quality) X(speed) X(capacity)

Part::Part()
{
    // attrs_ stays empty, meaning the built-in table, until the first write: most parts never
    // write one, and sharing the table would cost an atomic count per part.
    num_Attr = 18;
}

#define KOVA_PART_FROM_SOURCE(f) f(source.f),
Part::Part(const Part& source, int32_t serialNo, float arriveT)
    : KOVA_PART_SETTINGS(KOVA_PART_FROM_SOURCE) statements_()
{
    cre_ID = source.p_ID;
    serial = serialNo;
    arrive_T = arriveT;
    num_Attr = 18;
    if (used_ID == PartRole::Vehicle)
        carry_VehicleSettings(source);
}
#undef KOVA_PART_FROM_SOURCE

QList<Part::AttrEntry>& Part::attrs_ForWrite()
{
    if (attrs_.isEmpty())
        attrs_ = builtIn_Attrs();
    return attrs_;
}

Part::~Part()
{
    // A long queue hangs off NextNode: release it iteratively, not by recursion. Most parts
    // freed are out of any queue: their empty link needs no call.
    if (NextNode)
        NodeChain::release(NextNode);
}

void Part::store_Attr(const QString& attName, int kind, const Variant& value)
{
    QList<AttrEntry>& attrs = attrs_ForWrite();
    int i = 0;
    while (i < num_Attr && attName.compare(attrs[i].attr_Name, Qt::CaseInsensitive) != 0)
        ++i;
    if (i >= num_Attr) {
        if (num_Attr >= kMaxAttr) {
            desktop().msgBox(QStringLiteral("零件属性数量已达上限50个，属性名：") + attName
                             + QStringLiteral(" 不能再添加，请核查！"));
            Model_base::run_OK = 0;
            return;
        }
        attrs.push_back({attName, 0.0f, QString(), kind});
        i = num_Attr++;
    }
    if (kind >= 0 && kind <= 20)
        attrs[i].attr_Value = vb::toSingle(value);
    else if (kind == kTextAttr)
        attrs[i].attr_Text = vb::toString(value);
}

void Part::set_Attr(const QString& attName, const Variant& value)
{
    int kind = -1;
    ModelPtr node;
    int16_t found = 0;
    Model_base::find_Node(attName, nullptr, node, found);
    if (found == 1)
        kind = static_cast<int>(node->type_ID);  // attribute nodes: their kind is the attribute's
    auto is = [&](const char* n) { return attName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("NameStr")) { NameStr = vb::toString(value); kind = kTextAttr; }
    else if (is("package_Dest")) { package_Dest = vb::toString(value); kind = kTextAttr; }
    else if (is("peipan_ID")) { peipan_ID = vb::toInteger(value); kind = 0; }
    else if (is("source_ID")) { source_ID = vb::toInteger(value); kind = 0; }
    else if (is("peipan_destID")) { peipan_destID = vb::toInteger(value); kind = 0; }
    else if (is("package_Type")) { package_Type = vb::toInteger(value); kind = 0; }
    else if (is("speed")) { speed = vb::toSingle(value); kind = 0; }
    else if (is("unload_speed")) { unload_Speed = vb::toSingle(value); kind = 0; }
    else if (is("loaded_speed")) { loaded_Speed = vb::toSingle(value); kind = 0; }
    else if (is("capacity")) { capacity = vb::toSingle(value); kind = 0; }
    else if (is("width")) { width = vb::toSingle(value); kind = 0; }
    else if (is("length")) { Length = vb::toSingle(value); kind = 0; }
    else if (is("height")) { height = vb::toSingle(value); kind = 0; }
    else if (is("volume")) { Volume = vb::toSingle(value); kind = 0; }
    else if (is("density")) { density = vb::toSingle(value); kind = 0; }
    else if (is("weight")) { Weight = vb::toSingle(value); kind = 0; }
    else if (is("quality")) { quality = vb::toSingle(value); kind = 0; }
    else if (is("start_Delay")) { start_Delay = vb::toSingle(value); kind = 0; }
    else if (is("stop_Delay")) { stop_Delay = vb::toSingle(value); kind = 0; }
    else if (is("used_ID")) { used_ID = vb::toInteger(value); kind = 0; }
    if (kind < 0) {
        desktop().msgBox(QStringLiteral("属性名：") + attName + QStringLiteral("不是属性变量，请核查！"));
        Model_base::run_OK = 0;
        return;
    }
    // An existing entry keeps the kind it was created with; the value goes by this call's kind.
    store_Attr(attName, kind, value);
}

Variant Part::get_Attr(const QString& attName) const
{
    const QList<AttrEntry>& attrs = attrs_Read();
    for (int i = 0; i < num_Attr; ++i) {
        const AttrEntry& e = attrs[i];
        if (attName.compare(e.attr_Name, Qt::CaseInsensitive) != 0)
            continue;
        if (e.attr_Kind >= 0 && e.attr_Kind <= 20)
            return Variant(e.attr_Value);
        if (e.attr_Kind == kTextAttr)
            return Variant(e.attr_Text);
        return Variant();
    }
    return Variant();
}

void Part::get_AttrInfo(int index, QString& attName, float& attValue) const
{
    if (index < 1 || index > num_Attr) {
        attName.clear();
        attValue = 0.0f;
        return;
    }
    const AttrEntry& e = attrs_Read()[index - 1];
    attName = e.attr_Name;
    attValue = e.attr_Value;
}

int Part::get_AttrKind(int index) const
{
    return index >= 1 && index <= num_Attr ? attrs_Read()[index - 1].attr_Kind : 0;
}

namespace {
// Most of a source's texts are empty, and a new part's are: nothing to do for those.
void copySetting(QString& to, const QString& from)
{
    // A null text onto a null one (most of a source's texts onto a new part's) is two tests; the
    // buffer comparison takes four more, each side's data pointer put in place of a null one.
    if (from.isNull() && to.isNull())
        return;
    // Copy-construct and move: both inline, where Qt's copy assignment is a call.
    if (to.constData() != from.constData() || to.size() != from.size())
        to = QString(from);
}

template <class T>
void copySetting(T& to, const T& from)
{
    to = from;
}
}  // namespace

void Part::copy_Data(Part& target) const
{
#define KOVA_PART_COPY(f) copySetting(target.f, f);
    KOVA_PART_SETTINGS(KOVA_PART_COPY)
#undef KOVA_PART_COPY
    if (used_ID == PartRole::Vehicle)
        target.carry_VehicleSettings(*this);
}

void Part::carry_VehicleSettings(const Part& source)
{
    const auto carry = [&](float Part::*field, const QString& attName) {
        this->*field = source.*field;
        set_Attr(attName, Variant(source.*field));
    };
    carry(&Part::capacity, QStringLiteral("capacity"));
    carry(&Part::speed, QStringLiteral("speed"));
    carry(&Part::unload_Speed, QStringLiteral("unload_Speed"));
    carry(&Part::loaded_Speed, QStringLiteral("loaded_Speed"));
    carry(&Part::start_Delay, QStringLiteral("start_Delay"));
    carry(&Part::stop_Delay, QStringLiteral("stop_Delay"));
}
#undef KOVA_PART_SETTINGS

}  // namespace kova
