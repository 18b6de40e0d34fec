/*
 * Keeps one program-wide table from owner code to open RuleOwner, in which a second registration
 * under a code replaces the first.
 */
#include "ui/RuleOwners.h"

#include <map>

namespace kova::ui {
namespace {
std::map<int, RuleOwner*>& owners() {
    static std::map<int, RuleOwner*> table;
    return table;
}
}  // namespace

// The table only borrows the pointer, so an owner must unregister before it is destroyed.
void register_RuleOwner(int ownerCode, RuleOwner* owner) { owners()[ownerCode] = owner; }

void unregister_RuleOwner(int ownerCode, RuleOwner* owner) {
    auto it = owners().find(ownerCode);
    if (it != owners().end() && it->second == owner) owners().erase(it);
}

RuleOwner* rule_Owner(int ownerCode) {
    auto it = owners().find(ownerCode);
    return it == owners().end() ? nullptr : it->second;
}

void reset_RuleOwners() { owners().clear(); }

}  // namespace kova::ui
