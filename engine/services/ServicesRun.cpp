/*
 * Carries out the script calls that work on the run as a whole or on the current part. Most
 * functions take their argument from the shared call parameters and hand the result back through
 * answer; value services instead get the argument passed in and return the result. The current
 * part can be null, so the part services test it on each call. The information log is the only
 * state kept here, and a reset clears it but keeps its listener. Script text runs in the main
 * engine, whose error object is read straight after a failure.
 */
#include "engine/services/ServicesRun.h"

#include "datatables/Mdata.h"
#include "engine/elements/ElementScript.h"
#include "engine/elements/PullTakes.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/run/RunControl.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/RandomNumbers.h"
#include "engine/script/ScriptHost.h"

#include <array>

namespace kova::Model_function {

namespace {
InfoLog g_info;

const SafeArray& arrayOf(const Variant& v)
{
    return Model_base::rule_Array(v);
}

const Variant& element(const SafeArray& a, int32_t i)
{
    return Model_base::rule_Element(a, i);
}

int32_t upperBound(const SafeArray& a)
{
    return Model_base::rule_UBound(a);
}

void svc_VehicleVparts()
{
    // With no current part the count is 0, given as int32_t so that both branches of the
    // conditional have one type.
    const Part* cur = Model_base::cur_Part.get();
    answer(Variant(cur ? Model_base::count_AssParts(*cur) : int32_t(0)));
}

void svc_PartGetAttr()
{
    const QString name = para_Text();
    const Part* cur = Model_base::cur_Part.get();
    // An empty Variant, not an error, answers when there is no current part.
    answer(cur ? cur->get_Attr(name) : Variant());
}

void svc_SetAttr()
{
    const Variant para = para_Value();
    const SafeArray& a = arrayOf(para);
    const QString name = vb::toString(element(a, 0));
    const Variant value = element(a, 1);
    if (Part* cur = Model_base::cur_Part.get())
        cur->set_Attr(name, value);
    // The 1 is answered even without a current part, when nothing was stored, so it tells the
    // script only that the call was carried out.
    answer(Variant(int16_t(1)));
}

void svc_Time()
{
    answer(Variant(Model_base::simu_Clock));
}

// The distributions answer from calling_para alone (value services).
Variant svc_MathUniform(const Variant& para)
{
    const SafeArray& a = arrayOf(para);
    return Variant(Model_base::rnd_Uniform(vb::toSingle(element(a, 0)), vb::toSingle(element(a, 1))));
}

Variant svc_MathIUniform(const Variant& para)
{
    const SafeArray& a = arrayOf(para);
    // The bounds pass through single precision before they widen to double, so whole numbers above
    // 16777216 may shift: 16777217 becomes 16777216.
    const double lo = vb::toSingle(element(a, 0));
    const double hi = vb::toSingle(element(a, 1));
    return Variant(Model_base::rnd_IntUniform(lo, hi));
}

// The smallest or largest element; from 0 (zeroBased) or from 1 up to the upper bound. Too few
// elements are told with the system's message; the run stops after the current event (the
// program is not ended: the model may hold unsaved work).
void extreme(bool smallest, bool zeroBased)
{
    const Variant para = para_Value();
    const SafeArray& a = arrayOf(para);
    // The number of elements to look at. With an upper bound of 4, zeroBased gives 5 (elements 0
    // to 4); otherwise 4 (elements 1 to 4), and element 0 is ignored.
    const int32_t n = zeroBased ? upperBound(a) + 1 : upperBound(a);
    // An upper bound of -1 is refused in both modes, and 0 in the one-based mode, so the read of
    // the first element below stays within the array.
    if (n < 1) {
        fail_Service(smallest ? QStringLiteral("AMIN:参数数量不完整，请查阅") : QStringLiteral("AMAX:参数数量不完整，请查阅"));
        return;
    }
    const int32_t first = zeroBased ? 0 : 1;
    float m = vb::toSingle(element(a, first));
    for (int32_t i = 1; i <= n; ++i) {
        // i counts elements, not subscripts, hence the shift by one when zeroBased. For the
        // smallest of 3, 1, 2 the result m starts at 3, falls to 1 and stays there.
        const float x = vb::toSingle(element(a, zeroBased ? i - 1 : i));
        if (smallest ? x <= m : x >= m)
            m = x;
    }
    answer(Variant(m));
}

void svc_DisArray()
{
    const Variant arr = para1();
    // The argument may arrive as a reference to the script's variable, so it is followed to the
    // value before the array test.
    const Variant& d = arr.deref();
    const SafeArray* a = d.isArray() ? d.arrayRef().get() : nullptr;
    Desktop& desk = desktop();
    for (int ii = 1; ii <= 4; ++ii) {
        for (int jj = 1; jj <= 3; ++jj) {
            QString text;
            if (a && a->dims() == 2) {
                try {
                    // The inner counter is the first subscript: ii = 2 with jj = 3 shows element
                    // (3, 2). The array therefore needs subscripts up to 3 and 4, in that order.
                    const std::array<int32_t, 2> sub{jj, ii};
                    text = vb::toString(a->at(sub));
                } catch (const VbError&) {
                    text.clear();  // an array smaller than 3 x 4 shows nothing for the missing places
                }
            }
            desk.msgBox(QStringLiteral("ii ==") + QString::number(ii) + QStringLiteral(" jj ==") + QString::number(jj)
                        + QStringLiteral("aa ==") + text);
        }
    }
    desk.msgBox(QStringLiteral("soft_Dim ==") + QString::number(para2()));
}

void svc_PartName()
{
    const Part* cur = Model_base::cur_Part.get();
    answer(Variant(cur ? cur->name : QString()));
}

Variant svc_MathNormal(const Variant& para)
{
    const SafeArray& a = arrayOf(para);
    const double mean = vb::toSingle(element(a, 0));
    const double dev = vb::toSingle(element(a, 1));
    return Variant(Model_base::rand_normal(mean, dev));
}

Variant svc_MathNegexp(const Variant& para)
{
    // Unlike the other distributions, the argument is a single number, not an array.
    return Variant(Model_base::rand_exponential(vb::toSingle(para)));
}

void svc_StopRun()
{
    // Only sets the two flags and returns normally, without writing an answer; the calling rule is
    // not broken off here.
    frmMDI::exit_ID = 1;
    frmMDI::run_ID = 0;
}

// A statement or expression a rule gave to run that failed: told as written wrongly, or, when the
// Timeout stopped it (the user was just asked), as that stop, with no hint about its writing.
void statementFailed(const QString& subject, const QString& syntaxTail)
{
    // Read at once, before another statement run in the same engine can replace the error.
    const vbs::ScriptError& e = frmMDI::mysc().error();
    if (Model_base::timed_Out(e))
        fail_Service(subject + QStringLiteral(" 运行超时，请核查 ") + e.description, false);
    else
        fail_Service(subject + syntaxTail, false);
}

void svc_RunStatement()
{
    const QString text = para_Text();
    if (frmMDI::mysc().executeStatement(text)) {
        answer(Variant(int16_t(1)));
        return;
    }
    statementFailed(QStringLiteral("函数：") + text,
                    QStringLiteral(" 书写语法错误。如未使用函数名全称、或者函数形参多于2时书写格式不需加括号等，请核查 "));
}

void svc_EvalExpress()
{
    const QString text = para_Text();
    vbs::ScriptControl& sc = frmMDI::mysc();
    // An expression cannot be executed by itself, so it is assigned to a global that is read back:
    // "2 + 3" runs as VBS_value = 2 + 3 and answers 5. The global is shared and overwritten by
    // each evaluation, so it has to be read before the next one.
    if (sc.executeStatement(QStringLiteral("VBS_value  = ") + text + QStringLiteral("\r\n"))) {
        answer(sc.global(QStringLiteral("VBS_value")));
        return;
    }
    statementFailed(QStringLiteral("表达式：") + text, QStringLiteral(" 书写语法错误，请核查 "));
}

void svc_PrintInfo()
{
    const QString line = para_Text();
    g_info.windowLoaded = true;
    g_info.text += line + QStringLiteral("\r\n");
    // Counts calls, not line breaks: a text that itself contains CR LF still adds one.
    ++g_info.lines;
    // Called last, so the listener finds the new text, count and window flag already in place.
    if (g_info.notify)
        g_info.notify();
    answer(Variant(int16_t(1)));
}
}  // namespace

InfoLog& info_Log()
{
    // The reference stays valid over a reset, which assigns to the same object instead of
    // replacing it.
    return g_info;
}

void register_RunServices()
{
    register_Service(1, svc_VehicleVparts);
    register_Service(2, svc_PartGetAttr);
    register_Service(3, svc_SetAttr);
    register_Service(4, svc_Time);
    register_ValueService(6, svc_MathUniform);
    register_ValueService(14, svc_MathIUniform);
    // The first flag picks smallest or largest, the second whether element 0 counts: 15 and 16
    // start at element 0, 18 and 19 at element 1.
    register_Service(15, [] { extreme(true, true); });
    register_Service(16, [] { extreme(false, true); });
    register_Service(18, [] { extreme(true, false); });
    register_Service(19, [] { extreme(false, false); });
    register_Service(20, svc_DisArray);
    register_Service(26, svc_PartName);
    register_ValueService(36, svc_MathNormal);
    register_ValueService(37, svc_MathNegexp);
    register_Service(46, svc_StopRun);
    register_Service(60, svc_RunStatement);
    register_Service(61, svc_EvalExpress);
    register_Service(62, svc_PrintInfo);
}

void reset_ServicesRun()
{
    // The callback is taken out before the log is overwritten and put back after; otherwise a
    // window already listening would get no further lines.
    std::function<void()> notify = std::move(g_info.notify);
    g_info = InfoLog{};
    g_info.notify = std::move(notify);
    register_RunServices();
}

}  // namespace kova::Model_function
