// The rule editor's word list: the fixed vocabulary of script keywords and rule words, then one
// word per node of the model. Also the built-in variable names of Station and TStation modules.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

namespace kova {
class model;
using ModelPtr = std::shared_ptr<model>;
}  // namespace kova

namespace kova::Model_base {

inline constexpr int32_t kMaxEditWords = 200000;
inline constexpr int kFixedWords = 87;

// Entry i (1..n_editWord).
QString edit_Word(int32_t i);
extern const int32_t& n_editWord;
// Entries of the station name lists (1..n_staAttr / 1..n_tstaAttr).
QString sta_AttrName(int i);
QString tsta_AttrName(int i);
extern const int& n_staAttr;
extern const int& n_tstaAttr;

// Empties the word list (n_editWord = 0).
void clear_EditWords();
// Drops the entries after the first n (a read that is undone).
void truncate_EditWords(int32_t n);
// Fills the station lists and appends the 87 fixed words (without emptying the list).
void init_WordList();
// Appends one word; past the list's 200000 entries words are dropped (the user is told once).
bool append_EditWord(const QString& word);
// The node word of every node of the subtree, breadth-first.
void add_WordList(const ModelPtr& node);
// Appends every node of the subtree to the flat node list, each followed by its word.
void add_NodeList(const ModelPtr& node);
// Member test, without regard to letter case.
bool is_EditWord(const QString& word);

// The built-in variable names of a pull (push) station module, in their list order.
std::span<const char* const> station_AttrNames(bool push);
// The part source of a station's orders (and kits), which every station template holds.
inline constexpr char kStationOrderSource[] = "GPBorder_Prt";
// 1 for a station's own child that the trees leave out: a variable of the pull (push) station's
// name list, by base name, or the order source; else 0.
int is_StaAttr(const model& node);
int is_TStaAttr(const model& node);

void reset_WordList();

}  // namespace kova::Model_base
