// Applying a solution: every value of opt_varValue written into the model element its variable
// names (a source's arrival settings, a buffer's capacity, a machine's cycle time or number of
// instances ...). The model keeps what was applied last; nothing is restored after a search.
#pragma once

#include "engine/model/Model.h"

#include <QString>

#include <vector>

namespace kova::Model_base {

// Writes opt_varValue(1 .. opt_numVar) into the model. All or nothing: the group sizes asked for
// are made first, and when a clone cannot be made (its message shown) the clones made so far go
// again and nothing else is written; a value that does not fit its field's whole number is told
// before anything changes. False then: the trial of this solution has failed.
bool apply_OPTsolution();

// Where applying puts the value of a variable (its node and variable name).
enum class ApplyTarget {
    Model,     // a field of the element, or the group's size
    TrialRun,  // a "Value" of an integer or real model variable: nothing is written; a trial run's
               // declarations give the script the value while a search runs
    Nowhere,   // no field of the element takes it (another pairing, a composite without its child)
};
ApplyTarget apply_Target(const model& node, const QString& name);

// The parameters the checked variables set (each group's size and each field's value, as the
// group head holds it), kept to be put back after a solution was only tried.
class ModelParameters {
public:
    static ModelParameters save();
    // Group sizes first, then every member's field gets its head's saved value.
    void restore() const;

private:
    struct Saved {
        ModelPtr node;
        QString name;
        bool quantity = false;
        int qty = 1;
        int32_t whole = 0;
        float single = 0.0f;
        QString text;
    };
    std::vector<Saved> saved_;
};

// The node's group made q members large, the tree entry showing "name: q", the node list
// renumbered. False when a clone could not be made: the group is back at its old size.
bool set_optQty(const ModelPtr& node, int q);

}  // namespace kova::Model_base
