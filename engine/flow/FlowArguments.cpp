/*
 * Turns the arrays that flow rules answer with into checked entries, and enters the connections
 * they ask for into the flow tables. A RuleAnswer is built from the value first; its entries are
 * then read as text, number, target or amount, each read passing through the one bounds check in
 * at(). For an element's output, add_OutEntry comes first, because set_OutDest needs the number it
 * returns. Rows count from 1, and outputs go in with an assigned rate of -1, which the rate stages
 * take as not yet assigned.
 */
#include "engine/flow/FlowArguments.h"

#include "engine/flow/FlowLookups.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ModelTree.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"

namespace kova::Model_continuos {

using namespace Model_base;

RuleAnswer::RuleAnswer(const Variant& value)
{
    const Variant& v = value.deref();
    if (!v.isArray() || !v.arrayRef())
        throw VbError(vberr::TypeMismatch);
    if (v.arrayRef()->dims() != 1)
        throw VbError(vberr::SubscriptOutOfRange);
    array_ = v.arrayRef();
    count_ = static_cast<int>(array_->size());
}

const Variant& RuleAnswer::at(int i) const
{
    if (i < 0 || i >= count_)
        throw VbError(vberr::SubscriptOutOfRange);
    return array_->data()[static_cast<size_t>(i)];
}

QString RuleAnswer::text(int i) const
{
    return vb::toString(at(i));
}

double RuleAnswer::number(int i) const
{
    return vb::toDouble(at(i));
}

void RuleAnswer::target(int i, NodeKind& kind, int& eleID) const
{
    get_FlowTarget(text(i), kind, eleID);
}

bool RuleAnswer::amount(int i, double& value) const
{
    const QString t = text(i);
    // Text with a backslash stops here with value untouched, as get_ArgNum is not called; for
    // other text only a flag of exactly 1 lets the caller use value.
    if (t.contains(QLatin1Char('\\')))
        return false;
    int flag = 0;
    get_ArgNum(t, value, flag);
    return flag == 1;
}

pipe& element_Of(int id)
{
    pipe* p = pipe_At(id);
    if (!p)
        throw VbError(vberr::ObjectVariableNotSet);
    return *p;
}

fluid& fluid_Of(int id)
{
    fluid* f = fluid_At(id);
    if (!f)
        throw VbError(vberr::ObjectVariableNotSet);
    return *f;
}

InputLink input_Link(const pipe& p, int mm)
{
    InputLink in;
    p.get_pipeIn(mm, in.kind, in.source, in.entry, in.slot);
    p.get_inConnection(mm, in.dest, in.requested, in.assigned);
    return in;
}

QString entry_Text(int n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

namespace {
[[noreturn]] void tableFull(const QString& what)
{
    throw VbError(vberr::SubscriptOutOfRange, what);
}
}  // namespace

int add_OutEntry(pipe& p)
{
    if (p.num_Vout >= pipe::kOutRows)
        tableFull(QStringLiteral("元素") + get_pipeFullName(p.mac_ID) + QStringLiteral("的输出规则超过")
                  + QString::number(pipe::kOutRows) + QStringLiteral("条"));
    // With 2 entries in use this returns 3, and walks over the out-table include entry 3 from here
    // on.
    return ++p.num_Vout;
}

void set_OutDest(pipe& p, int e, int j, int kind, int destID, double rate)
{
    if (j > pipe::kMaxDests)
        tableFull(QStringLiteral("元素") + get_pipeFullName(p.mac_ID) + QStringLiteral("的一条输出规则中输出目的地超过")
                  + QString::number(pipe::kMaxDests) + QStringLiteral("个"));
    // j is passed twice, as the entry's destination count and as the slot to write, so
    // destinations are to be set in rising order from 1.
    p.set_pipeOut(e, j, j, kind, destID, rate, -1.0);
}

void add_Input(pipe& target, int kind, int sourceID, int entry, int slot)
{
    // The sink is no element with an in-table of its own size: it takes from any number.
    if (target.num_Vin >= pipe::kMaxInputs && target.mac_ID != 1)
        tableFull(QStringLiteral("元素") + get_pipeFullName(target.mac_ID) + QStringLiteral("的输入超过")
                  + QString::number(pipe::kMaxInputs) + QStringLiteral("个"));
    ++target.num_Vin;
    target.set_pipeIn(target.num_Vin, kind, sourceID, entry, slot);
}

int add_FluidOut(fluid& f, int destID, double rate)
{
    const int k = f.out_Count() + 1;
    if (k > fluid::kMaxOutEntries)
        tableFull(QStringLiteral("流体元素") + f.display_Name() + QStringLiteral("的输出项超过")
                  + QString::number(fluid::kMaxOutEntries) + QStringLiteral("个"));
    f.set_outCount(k);
    f.set_fluidOut(k, destID, rate, -1.0);
    return k;
}

}  // namespace kova::Model_continuos
