// How the element classes run their rules and evaluate their expressions in the run's script
// engine: one statement per call, the value read back by name, and the error turned into the
// system's message pattern by the caller.
#pragma once

#include "engine/elements/PushTarget.h"
#include "engine/model/Buffer.h"
#include "engine/model/Machine.h"
#include "engine/model/Model.h"
#include "engine/model/Part.h"
#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/Variant.h"
#include "platform/automation/VbError.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/ScriptHost.h"

#include <QString>

#include <memory>

namespace kova::Model_base {

// A statement built from a fixed head and an element's expression or rule text, kept beside the
// text it was built from so that an unchanged text is not concatenated again at every event.
// What a call reads (the text it was built from, the compiled handle, the handle on the global
// it reads back) lies in the object's first 64 bytes: on a line of its own, a call touches one
// line of memory.
class alignas(64) StatementText {
public:
    const QString& of(const QString& head, const QString& body, const QString& tail = QStringLiteral("\r\n"))
    {
        if (changed(body)) [[unlikely]]
            build(head, body, tail);
        return text_;
    }
    // The same with the head a literal (its length known here) and the tail CR LF or nothing:
    // the call at every event makes no string at all, and inline it is the test alone (with the
    // building in line, each call saved and restored six registers: 35 instructions a call).
    template <size_t N>
    const QString& of(const char16_t (&head)[N], const QString& body, bool lineEnd = true)
    {
        if (changed(body)) [[unlikely]]
            buildFrom(head, N - 1, body, lineEnd);
        return text_;
    }

    const QString& text() const { return text_; }
    // Step 0.. of fetching what a run of the compiled form reads (ScriptControl::Prepared::warm).
    void warm(int step) const { prepared_.warm(step); }
    // The line of the record that warm's first step reads beyond the first (what the compiled
    // form's handle notes of its reads).
    const void* warmLine() const { return prepared_.notesEnd(); }

    // Runs the statement (built by of()) in the main engine, compiled once per engine. Inline up
    // to the call: every rule and expression of a run comes this way.
    bool run(vbs::ScriptError& err) { return run(frmMDI::mysc(), err); }
    // The same in the engine the caller has at hand (it reads the value back from it).
    bool run(vbs::ScriptControl& sc, vbs::ScriptError& err)
    {
        if (sc.execute(prepared_)) [[likely]]
            return true;
        return failed(sc, err);
    }
    // Whether running it again only assigns its literals to script variables (it ran last in the
    // main engine as it is now).
    bool assignsLiteralsOnly() const;
    // Whether running it now (built from body, as of() would leave it) assigns its literals
    // without a frame, so that nothing can see what its targets held (ScriptControl::runsDirect).
    bool runsDirect(const QString& body) const;
    // The script variables it sets, when it ran last in the main engine as direct assignments;
    // 0 otherwise.
    size_t directTargetCount() const;

    // The value of a global of the main engine after the statement ran: the name is resolved once
    // per engine, then read in place (valid until the next statement runs).
    const Variant& read(const QString& variable) { return frmMDI::mysc().value(ref(variable)); }
    // The statement's own handle on that global (inline: every evaluation asks for it).
    vbs::ScriptControl::GlobalRef& ref(const QString& variable)
    {
        if (!variable_ || (!same_TextData(variable_->name(), variable) && variable_->name() != variable))
            [[unlikely]] return refOf(variable);
        return *variable_;
    }
    // The same by a literal name (u"prt_interv"): no text made and dropped at every call.
    template <size_t N>
    vbs::ScriptControl::GlobalRef& ref(const char16_t (&variable)[N])
    {
        const QChar* name = reinterpret_cast<const QChar*>(variable);
        if (!variable_ || (reinterpret_cast<const QChar*>(variable_->name().data_ptr().data()) != name
                           && variable_->name() != QStringView(name, qsizetype(N - 1))))
            [[unlikely]] return refOf(QString::fromRawData(name, qsizetype(N - 1)));
        return *variable_;
    }

private:
    vbs::ScriptControl::GlobalRef& refOf(const QString& variable);
    static bool failed(const vbs::ScriptControl& sc, vbs::ScriptError& err);
    bool changed(const QString& body) const
    {
        return !built_ || body.size() != body_.size() || (!same_TextData(body, body_) && body != body_);
    }
    [[gnu::noinline]] void build(const QString& head, const QString& body, const QString& tail)
    {
        body_ = body;
        text_ = head + body + tail;
        built_ = true;
        prepared_ = vbs::ScriptControl::Prepared(text_);
    }
    [[gnu::noinline]] void buildFrom(const char16_t* head, size_t n, const QString& body, bool lineEnd)
    {
        build(QString::fromRawData(reinterpret_cast<const QChar*>(head), qsizetype(n)), body,
              lineEnd ? QStringLiteral("\r\n") : QString());
    }

    // What a call reads first (the text is read only when it changed), within 64 bytes: the body
    // it was built from, the handle on the global it reads back and the compiled form's first 16.
    QString body_;
    bool built_ = false;
    std::shared_ptr<vbs::ScriptControl::GlobalRef> variable_;  // rule_Global's
    vbs::ScriptControl::Prepared prepared_;
    QString text_;
};

// The handle on a global that rules read back (push_to, Mac_CT...): one for every statement that
// reads that name, so that an element's read after another's finds the handle in the cache
// instead of a copy of its own. Kept until reset_RuleGlobals; a handle follows the engine by
// itself, and callers read its value at once (another read of the name may follow).
std::shared_ptr<vbs::ScriptControl::GlobalRef> rule_Global(const QString& name);
void reset_RuleGlobals();

// Runs text as statements at global level in the main engine; false with err filled on failure.
bool run_Rule(const QString& text, vbs::ScriptError& err);

// Runs head + expression + CR LF (head is e.g. "Mac_CT =") and reads variable back; false with
// err filled when the statement fails.
bool eval_Slot(const QString& head, const QString& expression, const QString& variable, Variant& out,
               vbs::ScriptError& err);

// Runs the statement of slot (built by of()) and reads variable back; false with err.
bool eval_Statement(StatementText& slot, const QString& variable, Variant& out, vbs::ScriptError& err);

// The error of a failed conversion, in the engine's error form (line 0).
vbs::ScriptError conversion_Error(int number, const QString& description, const QString& source);
// err filled from a conversion's error; false.
bool conversion_Failed(const VbError& e, vbs::ScriptError& err);

namespace detail {
// The statement run and its value read and converted in the one engine, inline in the caller:
// the sources' intervals and batches and the buffers' thresholds come this way at every event
// (a call level of its own with its frame was about 20 instructions).
template <class T, class Convert>
[[gnu::always_inline]] inline bool eval_Converted(StatementText& slot, vbs::ScriptControl::GlobalRef& variable,
                                                  T& out, vbs::ScriptError& err, Convert convert)
{
    vbs::ScriptControl& sc = frmMDI::mysc();
    if (!slot.run(sc, err)) [[unlikely]]
        return false;
    try {
        // Converted where it lies; an object's default value runs script, which may replace the
        // variable, so that one is converted from a copy.
        const Variant& live = sc.value(variable);
        out = live.type() == Variant::Type::Object ? convert(Variant(live)) : convert(live);
    } catch (const VbError& e) {
        return conversion_Failed(e, err);
    }
    return true;
}
}  // namespace detail

// eval_Statement with the value converted as CSng / CDbl / CInt into out (left alone on failure); false
// with err filled when the statement fails or the value does not convert. The variable is read
// through a handle: the caller's (one for many statements), or the statement's own.
[[gnu::always_inline]] inline bool eval_ToSingle(StatementText& slot, vbs::ScriptControl::GlobalRef& variable, float& out,
                          vbs::ScriptError& err)
{
    return detail::eval_Converted(slot, variable, out, err, [](const Variant& v) { return vb::toSingle(v); });
}
[[gnu::always_inline]] inline bool eval_ToDouble(StatementText& slot, vbs::ScriptControl::GlobalRef& variable, double& out,
                          vbs::ScriptError& err)
{
    return detail::eval_Converted(slot, variable, out, err, [](const Variant& v) { return vb::toDouble(v); });
}
[[gnu::always_inline]] inline bool eval_ToInteger(StatementText& slot, vbs::ScriptControl::GlobalRef& variable, int& out,
                           vbs::ScriptError& err)
{
    return detail::eval_Converted(slot, variable, out, err, [](const Variant& v) { return int(vb::toInteger(v)); });
}
// By name (a text or a literal), the statement's own handle.
template <class Name>
[[gnu::always_inline]] inline bool eval_ToSingle(StatementText& slot, const Name& variable, float& out,
                                                 vbs::ScriptError& err)
{
    return eval_ToSingle(slot, slot.ref(variable), out, err);
}
template <class Name>
[[gnu::always_inline]] inline bool eval_ToDouble(StatementText& slot, const Name& variable, double& out,
                                                 vbs::ScriptError& err)
{
    return eval_ToDouble(slot, slot.ref(variable), out, err);
}
template <class Name>
[[gnu::always_inline]] inline bool eval_ToInteger(StatementText& slot, const Name& variable, int& out,
                                                  vbs::ScriptError& err)
{
    return eval_ToInteger(slot, slot.ref(variable), out, err);
}

// Reads a global of the main engine.
Variant script_Global(const QString& name);

// The full name of the node of an element (kind by type_ID); fallback when it has none.
QString element_FullName(int eleID, NodeKind typeID, const QString& fallback);

// The push rule of an element run after the push_to = array("NULL") preset, in one statement
// (the rule may then leave "NULL" in place), and push_to read back; false with err, whose line
// is the rule's own.
// The value is push_to in place: valid until the next statement runs (a copy kept alive would
// stop the engine from reusing the array of an unchanged literal). nullptr with err on failure.
// Inline in the push steps of sources and buffers, which run it at every event.
[[gnu::always_inline]] inline const Variant* run_PushRule(StatementText& cache, const QString& rule, vbs::ScriptError& err)
{
    cache.of(u"push_to = array(\"NULL\")\r\n", rule, false);
    vbs::ScriptControl& sc = frmMDI::mysc();
    if (!cache.run(sc, err)) [[unlikely]] {
        // An error's line is counted from the rule's own first line, not the preset's.
        if (err.line > 1)
            --err.line;
        return nullptr;
    }
    static const QString pushTo = QStringLiteral("push_to");  // no text made and dropped a call
    return &sc.value(cache.ref(pushTo));
}

// Whether a push_to head is the preset "NULL" (the rule named no destination); most heads are
// not, and a length test answers those without a comparison call.
inline bool is_NullHead(const QString& head)
{
    if (head.size() != 4)
        return false;
    const QChar* c = head.constData();
    return c[0] == u'N' && c[1] == u'U' && c[2] == u'L' && c[3] == u'L';
}

// Element 0 of a rule array such as push_to as text, as the rule's "push_to(0)" reads it: a value
// that is no array is a type mismatch, an array without element 0 a subscript out of range.
bool rule_ArrayHead(const Variant& value, QString& head, vbs::ScriptError& err);
// The same text in place: a pointer into the array (valid while value holds it), or to scratch
// when element 0 is no text; nullptr with err filled as above. Inline up to a text at element 0,
// what a push rule's array holds at every event; any other value takes rule_ArrayHeadAny.
const QString* rule_ArrayHeadAny(const Variant& value, QString& scratch, vbs::ScriptError& err);
inline const QString* rule_ArrayHeadText(const Variant& value, QString& scratch, vbs::ScriptError& err)
{
    const Variant& v = value.deref();
    if (v.type() == Variant::Type::Array && v.arrayRef()) [[likely]] {
        // Element 0 by its offset from the lower bound kept beside the storage (count 0 for any
        // shape but one dimension).
        const SafeArray& a = *v.arrayRef();
        const uint64_t at = uint64_t(-int64_t(a.lower1()));
        if (at < a.count1()) [[likely]] {
            const Variant& first = a.data()[size_t(at)];
            if (first.type() == Variant::Type::String) [[likely]]
                return &first.stringValue();
        }
    }
    return rule_ArrayHeadAny(value, scratch, err);
}

// A rule array or a service's array argument: a value that is no array is a type mismatch, a
// missing element a subscript out of range (VbError, for the rule or the script that called).
const SafeArray& rule_Array(const Variant& value);
const Variant& rule_Element(const SafeArray& a, int32_t i);
// The upper bound of a one-dimensional array, -1 for one without dimensions.
int32_t rule_UBound(const SafeArray& a);

}  // namespace kova::Model_base

namespace kova {

// The statements of a part source, of a buffer and of a machine (private to their classes).
// The error record is the one their failures are told from: each failure replaces it whole and
// is reported at once, so an event reads it only after a failure (made and dropped at every event,
// its three texts were about 33 instructions). The push rule's head is read into headText only
// when element 0 of push_to is no text (rule_ArrayHeadText).
struct Part::Statements {
    Model_base::StatementText push, interval, batch, observe;
    Model_base::KeptTarget pushTarget;
    vbs::ScriptError err;
    QString headText;
};
struct buffer::Statements {
    Model_base::StatementText push, threshold;
    Model_base::KeptTarget pushTarget;
    vbs::ScriptError err;
    QString headText;
};
struct machine::Statements {
    // The rules behind the presets of their arrays, and the destinations they name; a start
    // attempt reads the first five members, the cycle's end the next two.
    Model_base::StatementText pull;
    Model_base::KeptTarget pullTarget;
    std::shared_ptr<vbs::ScriptControl::GlobalRef> pullFrom = Model_base::rule_Global(QStringLiteral("pull_from"));
    std::shared_ptr<vbs::ScriptControl::GlobalRef> matchAny = Model_base::rule_Global(QStringLiteral("match_any"));
    std::shared_ptr<vbs::ScriptControl::GlobalRef> matchAttribute =
        Model_base::rule_Global(QStringLiteral("match_attribute"));
    Model_base::StatementText push;
    Model_base::KeptTarget pushTarget;
    Model_base::StatementText ct, inputNum, outputNum;
    // The node of the new part's name while the node list stands as it was.
    QString newPartName;
    uint64_t newPartGeneration = 0;
    ModelPtr newPartNode;
    // As a source's and a buffer's: the record failures are told from, the head's text.
    vbs::ScriptError err;
    QString headText;
};

}  // namespace kova
