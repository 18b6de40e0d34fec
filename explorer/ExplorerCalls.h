// What the explorer's commands ask of the windows above them. An unset call does what a program
// without that window needs.
#pragma once

#include <QString>

#include <functional>

namespace kova::Model_base {

struct ExplorerCalls {
    // The variable report shown with the statistics table's where-used rows under the title
    // (unset: nothing is shown).
    std::function<void(const QString& title)> show_References;
    // The notice window below the last right-button press in the tree (unset: a message box).
    std::function<void(const QString& text)> notice;
};
ExplorerCalls& explorer_Calls();

// The notice of a tree command.
void tree_Notice(const QString& text);

}  // namespace kova::Model_base
