// The optimisation tree: the model's modules and elements as the picking list of decision
// variables, with one parameter entry per adjustable number of an element (key: the element's
// full name and a suffix, text: the parameter word). Rebuilt from the model on every visit of its
// tab; it keeps no state besides its entries.
#pragma once

#include "engine/model/Model.h"

#include <QString>
#include <QStringList>

namespace kova::Model_base {

// The parameter words of a node's kind, in tree order (none for a kind without parameters).
struct OptParameter {
    QString word;
    QString keySuffix;  // "_" and the word, but "_interval" for a part source's Interval
};
std::vector<OptParameter> opt_Parameters(const model& node);

// The picture of a module or element entry by kind, tag and whether the element is defined.
int get_optNodeImage(const model& node);

// Fills the tree below its root entry (init_OptTreeView made it): the model entry, an entry per
// shown node, the tidy, the parameter entries; then only the root and the model entry expanded.
void build_OPTtree();

// What a double click on an entry of the tree chose: the element (whose full name keys the
// parent entry) and the parameter word. False, after "请选择优化变量节点！", for no entry, the
// root, the model entry, a plain module, or an entry whose element is no longer in the model.
bool opt_TreeChoice(int entry, ModelPtr& element, QString& word);

}  // namespace kova::Model_base
