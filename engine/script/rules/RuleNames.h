// Element names in rule texts: display names (as seen from the edited node) become full names
// and are validated when the editor is confirmed; full names become display names again when a
// stored rule is loaded without its rich-text copy.
#pragma once

#include <QString>
#include <QStringList>

namespace kova::editor {

// The text with full names; false (message shown) when a named element may not be used there.
// out_text then holds the replacements made before the refusal.
bool add_path(const QString& text, QString& out_text);

// The text with display names; only whole words are replaced, so a full name inside a longer one
// stays. Refills the full-name list (Module1::mm_Word) from the text first.
void del_path(const QString& text, QString& out_text);

// The node whose display name is word (any letter case), first in the flat node list: full_name
// (an array variable's without its sizes) and found 1; else found 0 and full_name untouched.
void find_RelNode(const QString& word, QString& full_name, int& found);

// 1 when word is one of the fixed attribute words or in the rule-editor word list.
int check_keepWord(const QString& word);

// The words beginning "MM_" of a text, in text order, repeats included, as the colouring scan
// records them (not those after REM); also refills Module1::mm_Word with them.
QStringList collect_mmWords(const QString& text);

}  // namespace kova::editor
