// Model files (.KVsim) and module files (.KVmdl): one layout of lines (leading lines, one node
// record per node of the saved subtree in breadth-first order, a trailer), written from a subtree
// and read back as the last child of a target node. Also the older short layout (written only).
#pragma once

#include "engine/model/Model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QImage;

namespace kova::Model_base {

// The path the next read or write uses; set by the commands before they call.
extern QString cur_FilePath;
// 1 after a read that was refused or failed; a read never sets it back to 0.
extern int file_ErrID;
// The reserved fields in front of the node count of the model file read last (none for a new
// model): readers read past them, a save of the whole model writes them back as read.
inline constexpr int kReservedFields = 21;
extern QStringList count_Reserved;

// What a read asks of the windows. Unset: nothing (a run without windows places no module).
struct ModelFileCalls {
    // The items of an imported module follow the pointer until the second click on the layout
    // (shown selected, the module current and checked, the edit tool bar's group move on), then
    // the layout is redrawn.
    std::function<void(const ModelPtr& top)> place_Module;
    // The background picture of a whole model read (or of New), shown on the layout at its own
    // size; a null picture when the model has none that shows (the old model's goes). The
    // layout window sets it.
    std::function<void(const QString& path, const QImage& picture)> load_Background;
};
ModelFileCalls& file_Calls();

enum class ReadResult {
    Done,        // the subtree is attached under the target
    Refused,     // a name clash: nothing was made
    Failed,      // the file does not fit the layout: everything the read made is gone again
    OpenFailed,  // the file could not be opened; nothing was shown, the caller tells the user
};

// A node of a module read elsewhere than where it was saved: its full name in the file and the
// one of its place under the target, which it takes.
struct PlacedName {
    QString stored;
    QString placed;
    NodeKind kind;
};

// Reads cur_FilePath under target (whose full name keys its tree-view entry). top is set to the
// new top node when the read completes. A module's nodes take the full names of their places
// under the target, their group links following; placed lists those whose names changed, in the
// order read (the texts that name them are the caller's). Refusals and failures show their
// message, leave the model exactly as before and set file_ErrID to 1.
ReadResult open_ModelMDL(const ModelPtr& target, ModelPtr& top, std::vector<PlacedName>* placed = nullptr);

// Writes the subtree of top to cur_FilePath: a model file for "MM_Model", a module file for any
// other module. Nothing of the model changes. The file is replaced only by a complete write; a
// subtree of more than 32767 nodes or a failed write shows its message and answers false, the old
// file untouched.
bool save_ModelMDL(const ModelPtr& top);
// A digest of the lines save_ModelMDL would write for top, nothing written and nothing shown:
// equal digests, equal files (empty for no node).
QByteArray save_Digest(const ModelPtr& top);
// The same subtree in the short layout (no rich-text copies, display items as bare indices, every
// drawing item of the layout in the trailer).
bool save_ModelSim(const ModelPtr& top);

void reset_ModelFiles();

}  // namespace kova::Model_base
