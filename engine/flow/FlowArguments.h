// The answers of the flow rules (flow_to, flow_from, connect_with arrays) as the flow members read
// them: the entries as text, their targets and amounts by the rule-argument decoders, and the
// registration of a connection in the fixed tables, whose overflow is a rule error of the
// condition that ran the rule.
#pragma once

#include "engine/elements/RuleArguments.h"
#include "engine/model/Fluid.h"
#include "engine/model/Model.h"
#include "engine/model/Pipe.h"

#include <QString>

#include "platform/automation/Variant.h"

namespace kova::Model_continuos {

// A rule answer: a one-dimensional array; its entries read as text.
class RuleAnswer {
public:
    // Throws VbError when the value is no one-dimensional array.
    explicit RuleAnswer(const Variant& value);
    int count() const { return count_; }
    // Entry i (0-based) as text; throws the conversion error of a value with no text form.
    QString text(int i) const;
    // Entry i as a number (the sink's amount).
    double number(int i) const;
    // Decodes entry i as a target.
    void target(int i, NodeKind& kind, int& eleID) const;
    // Decodes entry i as an amount. An amount written as a node reference ("\") is no number:
    // unreadable like an empty one.
    bool amount(int i, double& value) const;
    // Pair i of a flow_to / flow_from answer (entries 2i and 2i + 1): false when its amount is
    // unreadable.
    bool pair(int i, NodeKind& kind, int& eleID, double& value) const
    {
        target(2 * i, kind, eleID);
        return amount(2 * i + 1, value);
    }

private:
    const Variant& at(int i) const;
    ArrayPtr array_;  // held, so the entries outlive the script statements the members run
    int count_ = 0;
};

// The element behind an answer's id; an id bound to no object is the rule's error (VbError).
pipe& element_Of(int id);
fluid& fluid_Of(int id);
// An element in setup or breakdown receives and sends nothing.
inline bool is_Interrupted(const pipe& p)
{
    return p.status_ID == PipeStatus::Setup || p.status_ID == PipeStatus::Breakdown;
}
// The sink, which "ship" names.
inline bool is_Sink(NodeKind kind, int id)
{
    return kind == NodeKind::Tank && id == 1;
}

// One input of an element with the connection it points to.
struct InputLink {
    int kind = 0, source = 0, entry = 0, slot = 0;
    int dest = 0;
    double requested = 0.0, assigned = 0.0;
};
InputLink input_Link(const pipe& p, int mm);

// One destination of an out-table entry.
struct OutDest {
    int entry = 0, slot = 0, count = 0, kind = 0;
    int dest = 0;
    double requested = 0.0, assigned = 0.0;
};
// Walks the destinations of p's out-table in table order; fn answers false to end the walk, and
// the walk answers whether it went to the end.
template <class F>
bool for_EachOutDest(const pipe& p, F&& fn)
{
    for (int e = 1; e <= p.num_Vout; ++e) {
        OutDest d;
        d.entry = e;
        p.get_pipeOutDest(e, d.count, d.kind);
        for (d.slot = 1; d.slot <= d.count; ++d.slot) {
            p.get_pipeOutV(e, d.slot, d.dest, d.requested, d.assigned);
            if (!fn(d))
                return false;
        }
    }
    return true;
}

// The smaller of two values in single precision (a two-value AMIN).
inline float amin(double a, double b)
{
    return static_cast<float>(b <= a ? b : a);
}

// An entry number in a message, with the blank of an absent sign (" 3", "-1").
QString entry_Text(int n);

// Registrations; each throws the table-full error (a rule error of the calling condition) before
// it would write past a table.
// A new out-table entry of p (its number).
int add_OutEntry(pipe& p);
// Destination j of entry e of p, after a check that j fits.
void set_OutDest(pipe& p, int e, int j, int kind, int destID, double rate);
// A new input of target from (kind, sourceID, entry, slot).
void add_Input(pipe& target, int kind, int sourceID, int entry, int slot);
// A new output entry of fluid f towards element destID (its number).
int add_FluidOut(fluid& f, int destID, double rate);

}  // namespace kova::Model_continuos
