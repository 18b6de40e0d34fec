/*
 * Keeps the rule editor's shared state and a capped list of words counted from 1; two of the
 * variables are references to the node lookup's own, so a write on either side is seen by both.
 */
#include "engine/script/rules/EditorState.h"

#include "engine/model/NodeLookup.h"

#include <vector>

namespace kova::editor {

int& use_typeID = Model_base::editor_useTypeID;
int act_ID = 0;
ModelPtr& cur_editNode = Model_base::editor_curEditNode;
int find_ID = 0;

void reset_EditorState()
{
    use_typeID = 0;
    act_ID = 0;
    cur_editNode.reset();
    find_ID = 0;
    Module1::clear_mmWords();
}

}  // namespace kova::editor

namespace kova::Module1 {

namespace {
struct FullNames {
    std::vector<QString> list{QString()};  // entry 0 unused
    int count = 0;
};
// A local static is built on first use, so n_mmWord can bind to its count during start-up.
FullNames& names()
{
    static FullNames n;
    return n;
}
}  // namespace

const int& n_mmWord = names().count;

QString mm_Word(int i)
{
    const FullNames& n = names();
    return i >= 1 && i <= n.count ? n.list[static_cast<size_t>(i)] : QString();
}

void clear_mmWords()
{
    FullNames& n = names();
    // Keeps the unused entry 0, so the next append lands at index 1, matching the count.
    n.list.resize(1);
    n.count = 0;
}

bool append_mmWord(const QString& word)
{
    FullNames& n = names();
    if (n.count >= kMaxMmWords)
        return false;
    n.list.push_back(word);
    ++n.count;
    return true;
}

}  // namespace kova::Module1
