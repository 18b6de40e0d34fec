#include "engine/model/FoldedNames.h"

#include "engine/model/ModelTree.h"

#include <QHash>

namespace kova::Model_base {

namespace {
struct FoldedIndex {
    QHash<QString, int32_t> first;  // case-folded full name -> first position
    uint64_t generation = 0;
    bool made = false;
};

FoldedIndex& folded()
{
    static FoldedIndex index;
    return index;
}
}  // namespace

int32_t first_ByFoldedName(const QString& text)
{
    FoldedIndex& x = folded();
    if (!x.made || x.generation != all_Node.generation()) {
        x.first.clear();
        x.first.reserve(n_Node);
        for (int32_t i = 1; i <= n_Node; ++i) {
            const QString key = all_Node[i]->fullName().toCaseFolded();
            if (!x.first.contains(key))
                x.first.insert(key, i);
        }
        x.generation = all_Node.generation();
        x.made = true;
    }
    return x.first.value(text.toCaseFolded(), 0);
}

void reset_FoldedNames()
{
    folded() = FoldedIndex();
}

}  // namespace kova::Model_base
