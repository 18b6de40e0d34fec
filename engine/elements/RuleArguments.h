// The decoders of rule and service arguments as the rule translation writes them: a plain text
// (a number, an expression's value, a name that names no node), a node position + "\", a position
// + "\" + a member expression of a grouped node, "-1\" (ship) and "-2\" (wait).
//
// The decoders with a flag answer 1 when the text decodes and 0 when not (an empty text, ship or
// wait where a node is wanted, a position or member that names no element); they show no message,
// the caller shows its own. The flow target is the flow rules' error for a position without node. Script errors of member expressions and values, and texts that are no
// number where one is wanted, are raised as VbError to the rule or service that called them.
#pragma once

#include "engine/model/Model.h"

#include <QString>

namespace kova::Model_base {

// The node named by the text (a full name, found exactly; a position; a member of a group).
void find_ArgNode(const QString& text, ModelPtr& node, int& flag);
// As find_ArgNode, and the node must be a machine, a buffer or a part source.
void find_ArgSource(const QString& text, ModelPtr& node, int& flag);
// The text that names the argument in messages: the full name at its position, else the text.
QString get_ArgName(const QString& text);
// A real value: a plain text evaluated as an expression, or an integer or real variable's value.
void decode_rule_argument(const QString& text, float& value, int& flag);
// A plain text converted to an Integer / a Double; a position leaves value as it was (flag 1).
void get_ArgInt(const QString& text, int& value, int& flag);
void get_ArgNum(const QString& text, double& value, int& flag);
// A plain text itself, a text variable's value, or an attribute node's full name.
void get_ArgText(const QString& text, QString& value, int& flag);
// One entry of a flow-rule answer: "-1\" (or "-1") is the sink (kind 17, element 1); a node
// position n + "\" gives that node's kind and element when it is a fluid, pipe, tank or processor,
// element 0 otherwise; any other text gives element 0. A position outside the node list, or one
// without a node, throws VbError (the rule's error).
void get_FlowTarget(const QString& text, NodeKind& kind, int& eleID);

}  // namespace kova::Model_base
