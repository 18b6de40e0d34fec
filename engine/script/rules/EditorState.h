// State of the rule editor that the rule text engine reads: which rule is edited and the list of
// full names the last whole-text scan met. The editor window sets it;
// code below the windows (translation, name expansion, the tests) uses it without a window.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace kova {
class model;
using ModelPtr = std::shared_ptr<model>;
}  // namespace kova

namespace kova::editor {

// The owner of the edited rule: 1 the model's initialize action, 2 its custom action, 101 a
// machine, 201 a buffer, 301 a part, further codes for other dialogs. Shared with the relative
// names of the node lookups, so both always agree.
extern int& use_typeID;
// The rule of that owner (machine: 2 start, 3 finish, 5 pull, 6 push; buffer and part: 3 push).
extern int act_ID;
// The node whose rule is edited; display names are formed from it (see use_typeID).
extern ModelPtr& cur_editNode;
// 1 after the last find or find next of the editor found its text, 0 after one found nothing;
// it outlasts the editor (a later editor's replace acts on it).
extern int find_ID;

// Owner and rule codes that the name checks treat specially.
namespace Owner {
inline constexpr int InitAction = 1;
inline constexpr int CustomAction = 2;
inline constexpr int Machine = 101;
inline constexpr int Buffer = 201;
inline constexpr int Part = 301;
}  // namespace Owner

void reset_EditorState();

}  // namespace kova::editor

namespace kova::Module1 {

inline constexpr int kMaxMmWords = 10000;

// The full names ("MM_" words) of the last whole-text scan, in text order, repeats included:
// entries 1..n_mmWord. Appends past 10000 entries are dropped.
QString mm_Word(int i);
extern const int& n_mmWord;
void clear_mmWords();
bool append_mmWord(const QString& word);

}  // namespace kova::Module1
