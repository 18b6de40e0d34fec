#include "engine/script/NativeStubs.h"

#include "datatables/Mdata.h"
#include "engine/model/Model.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/SystemFunctions.h"
#include "platform/automation/SafeArray.h"
#include "platform/vbscript/ScriptControl.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kova::Model_function {

namespace {

enum class StubResult : uint8_t { None, Value, Text };

// Where the statements of a standard stub are in the procedure text compile_user_functions makes
// of it (line 1 its head, the stub's first line line 2): the top-level statements in order, the two
// writes of the toggle, and which statements the wait loop and the result are.
struct StubLayout {
    std::vector<int> statements;
    int paraLine = 0;
    int thenLine = 0, thenCol = 0;
    int elseLine = 0, elseCol = 0;
    size_t waitIndex = 0;
    size_t resultIndex = 0;
};

struct TextLine {
    int line = 0;
    int col = 0;
};

// The first line of the stub whose text, after its leading blanks, starts so.
TextLine findLine(const QStringList& lines, QStringView start)
{
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& l = lines[k];
        qsizetype blanks = 0;
        while (blanks < l.size() && l[blanks] == u' ')
            ++blanks;
        if (QStringView(l).mid(blanks).startsWith(start))
            return {int(k) + 2, int(blanks) + 1};
    }
    return {};
}

StubLayout layoutOf(const QString& stub, const QString& fullName, int nparams, StubResult result)
{
    const QStringList lines = stub.split(QStringLiteral("\r\n"));
    StubLayout s;
    s.statements.push_back(findLine(lines, u"MODEL.sub_ID").line);
    if (nparams > 0) {
        s.paraLine = findLine(lines, u"calling_para").line;
        s.statements.push_back(s.paraLine);
    }
    s.statements.push_back(findLine(lines, u"IF Func_monitor.text").line);
    const TextLine then = findLine(lines, u"Func_monitor.text = 1");
    const TextLine otherwise = findLine(lines, u"Func_monitor.text =  0");
    s.thenLine = then.line;
    s.thenCol = then.col;
    s.elseLine = otherwise.line;
    s.elseCol = otherwise.col;
    s.waitIndex = s.statements.size();
    s.statements.push_back(findLine(lines, u"Do While").line);
    s.statements.push_back(findLine(lines, u"MODEL.calling_ID = 0").line);
    s.resultIndex = s.statements.size();
    if (result != StubResult::None)
        s.statements.push_back(findLine(lines, QString(fullName + QStringLiteral(" = MODEL."))).line);
    return s;
}

bool holds(const Variant& v, const Dispatch* object)
{
    return v.type() == Variant::Type::Object && v.objRef().get() == object;
}

// The native body of one standard stub in one engine of the host.
class StubBody final : public vbs::NativeBody {
public:
    StubBody(vbs::ScriptControl& sc, HostEngine& host, int16_t id, int nparams, StubResult result, StubLayout layout)
        : sc_(sc), host_(host), id_(id), nparams_(nparams), result_(result), layout_(std::move(layout))
    {
    }

    size_t run(Call& call) override
    {
        Mdata* const model = host_.model.get();
        Variant* para = nullptr;
        const int toggle = monitor_Toggle();
        if (!model || toggle < 0 || !holds(sc_.value(model_), model) || !holds(sc_.value(monitor_), host_.monitor.get()))
            return 0;
        if (nparams_ > 0) {
            para = sc_.replaceableVariable(para_);
            if (!para)
                return 0;
            // "calling_para = x" takes an object's default value; Array(...) may be the script's.
            if (nparams_ == 1 ? call.args[0].isObject() : sc_.overridesBuiltin(array_))
                return 0;
        }

        model->sub_ID = id_;
        if (para) {
            call.line = layout_.paraLine;
            call.col = 1;
            putPara(*para, call.args);
        }
        call.line = toggle == 0 ? layout_.thenLine : layout_.elseLine;
        call.col = toggle == 0 ? layout_.thenCol : layout_.elseCol;
        write_MonitorText(host_, Variant(int16_t(toggle == 0 ? 1 : 0)));

        // The dispatcher answers before it returns; only a MODEL put in place meanwhile would wait.
        if (!holds(sc_.value(model_), model) || int16_t(model->calling_ID) == 0)
            return layout_.waitIndex;
        model->calling_ID = 0;
        switch (result_) {
        case StubResult::None:
            break;
        case StubResult::Text:
            call.result = Variant(model->return_ValueStr);
            break;
        case StubResult::Value: {
            const Variant& v = model->return_Value.deref();
            if (v.type() == Variant::Type::Object)
                return layout_.resultIndex;  // the assignment takes its default value
            call.result = v;
            break;
        }
        }
        return layout_.statements.size();
    }

private:
    // "calling_para = x" with one argument, "calling_para = Array(x, y, ...)" with more. Every
    // value is taken before calling_para changes: an argument may be calling_para or its element.
    void putPara(Variant& para, std::span<Variant> args)
    {
        if (nparams_ == 1) {
            Variant value(args[0].deref());
            keepSpare(para);
            para = std::move(value);
            return;
        }
        if (refillPara(para, args))
            return;
        std::vector<Variant> values;
        values.reserve(args.size());
        for (const Variant& a : args)
            values.push_back(a.deref());
        keepSpare(para);
        para = Variant(SafeArray::fromValues(std::move(values)));
    }

    // calling_para = Array(...) into an array already there, when one fits.
    bool refillPara(Variant& para, std::span<const Variant> args)
    {
        constexpr size_t kMaxRefill = 4;
        if (args.size() > kMaxRefill)
            return false;
        std::array<Variant, kMaxRefill> values;
        for (size_t i = 0; i < args.size(); ++i)
            values[i] = args[i].deref();
        ArrayPtr a = reusableArray(para, args.size());
        if (!a)
            return false;
        std::move(values.begin(), values.begin() + std::ptrdiff_t(args.size()), a->data().begin());
        para = Variant(std::move(a));
        return true;
    }

    // An array as Array() makes it that only calling_para holds, with no object or array among
    // its values: nothing can tell it from a new one, nor its release from a later one.
    static bool plainAlone(const Variant& v)
    {
        if (v.type() != Variant::Type::Array)
            return false;
        const ArrayPtr& a = v.arrayRef();
        if (!a || a.use_count() != 1 || a->fixed() || a->dims() != 1 || a->bounds()[0].lower != 0)
            return false;
        for (const Variant& e : a->data()) {
            if (e.type() == Variant::Type::Object || e.type() == Variant::Type::Array || e.type() == Variant::Type::ByRef)
                return false;
        }
        return true;
    }

    // The array a call with count arguments fills in place instead of making one (a new array
    // and the old one's release were a fifth of a two-argument call): calling_para's own, or the
    // one a call put aside; null when neither fits.
    ArrayPtr reusableArray(Variant& para, size_t count)
    {
        if (plainAlone(para) && para.arrayRef()->size() == count)
            return para.arrayRef();
        ArrayPtr& spare = host_.paraSpare;
        if (!spare || spare.use_count() != 1 || spare->size() != count)
            return nullptr;
        ArrayPtr a = std::move(spare);
        keepSpare(para);
        return a;
    }

    // Puts calling_para's array aside before calling_para takes another value, when releasing
    // it now or later cannot be told apart.
    void keepSpare(const Variant& para)
    {
        if (plainAlone(para))
            host_.paraSpare = para.arrayRef();
    }

    vbs::ScriptControl& sc_;
    HostEngine& host_;
    const int16_t id_;
    const int nparams_;
    const StubResult result_;
    const StubLayout layout_;
    vbs::ScriptControl::GlobalRef model_{QStringLiteral("MODEL")};
    vbs::ScriptControl::GlobalRef monitor_{QStringLiteral("Func_monitor")};
    vbs::ScriptControl::GlobalRef para_{QStringLiteral("calling_para")};
    vbs::ScriptControl::GlobalRef array_{QStringLiteral("Array")};
};

// A parameter that is a plain name of its own: not one of the globals the stub's statements name,
// which it would hide from them.
bool plainParameters(const QStringList& params, const QString& fullName)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    QStringList seen{QStringLiteral("model"), QStringLiteral("func_monitor"), QStringLiteral("calling_para"),
                     QStringLiteral("array"), fullName.toLower()};
    for (const QString& p : params) {
        const QString folded = p.toLower();
        if (!name.match(p).hasMatch() || seen.contains(folded))
            return false;
        seen << folded;
    }
    return true;
}

// The id a standard stub hands over: its first line "MODEL.sub_ID = n" with n an Integer; -1 else.
int stubIdOf(const QString& text)
{
    static const QRegularExpression head(QStringLiteral("^MODEL\\.sub_ID = (\\d{1,5})\r\n"));
    const QRegularExpressionMatch m = head.match(text);
    if (!m.hasMatch())
        return -1;
    const int id = m.captured(1).toInt();
    return id <= std::numeric_limits<int16_t>::max() ? id : -1;
}

}  // namespace

bool attach_NativeStub(vbs::ScriptControl& engine, const model& node)
{
    HostEngine* host = host_Of(engine);
    const int id = stubIdOf(node.funcStr);
    if (!host || id < 0 || !is_FunctionKind(node.type_ID))
        return false;
    QStringList params;
    for (int k = 1; k <= node.num_var; ++k)
        params << node.get_varStr(k);
    const QString fullName = node.fullName();
    if (!plainParameters(params, fullName))
        return false;
    StubResult result = StubResult::None;
    if (node.type_ID != NodeKind::FuncVoid) {
        result = node.funcStr == stub_Text(id, fullName, node.type_ID, params, true) ? StubResult::Text
                                                                                   : StubResult::Value;
    }
    if (node.funcStr != stub_Text(id, fullName, node.type_ID, params, result == StubResult::Text))
        return false;
    StubLayout layout = layoutOf(node.funcStr, fullName, int(params.size()), result);
    const std::vector<int> lines = layout.statements;
    return engine.setNativeBody(
        fullName, std::make_shared<StubBody>(engine, *host, int16_t(id), int(params.size()), result, std::move(layout)),
        lines);
}

}  // namespace kova::Model_function
