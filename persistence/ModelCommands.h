// The main window's model commands without the window: the model part of the window's load, New,
// Open, Save, Save as and the short save, with the state they share (current file, caption,
// dialog open flags, the modelling settings). What they ask of other windows goes through
// model_WindowCalls(); an unset call does what a program without that window needs.
#pragma once

#include "engine/handling/Conveyor.h"
#include "engine/model/Model.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace kova {

namespace Model_base {
// Parent of the elements made from the palette (none after an open).
extern ModelPtr cur_ModuleNode;
// The cut selection of the tree.
extern ModelPtr cut_Node;
extern int cut_TreeNode;

// Modelling settings of the settings dialog (display defaults of a new or opened model); the
// conveyor's precision conv_Precision is the conveyor's own (engine/handling/Conveyor.h). Each
// holds its default below from the start; New, Open and the reset give it back. The conveyor's
// inner colour is also the fill colour of new shapes (one setting).
namespace display_Default {
constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
inline constexpr int PipeOuterW = 10;
inline constexpr int PipeInnerW = 6;
inline constexpr int ConvW = 15;
inline constexpr int ConvInnerW = 10;
inline constexpr int TrackW = 10;
inline constexpr int TrackInnerW = 6;
inline constexpr float TrackSpace = 150.0f;
inline constexpr int32_t ConvOuterColor = rgb(128, 64, 64);
inline constexpr int32_t ConvInnerColor = rgb(128, 255, 0);
inline constexpr int32_t TrackOuterColor = rgb(0, 128, 128);
inline constexpr int32_t TrackInnerColor = rgb(128, 0, 64);
}  // namespace display_Default
extern int dis_PipeOuterW;
extern int dis_PipeInnerW;
extern int dis_ConvW;
extern int dis_ConvInnerW;
extern int dis_TrackW;
extern int dis_TrackInnerW;
extern float dis_TrackSpace;
extern int32_t dis_ConvOuterColor;
extern int32_t dis_ConvInnerColor;
extern int32_t dis_TrackOuterColor;
extern int32_t dis_TrackInnerColor;
}  // namespace Model_base

// What the model commands ask of the windows.
struct ModelWindowCalls {
    std::function<void()> close_TableEditor;    // the table editor is unloaded
    // Every dialog and editor window that edits the model closes without storing anything.
    std::function<void()> close_ModelWindows;
    std::function<void()> hide_ReportWindows;   // machine, buffer and variable reports, the variable view
    std::function<void()> clear_OptWindows;     // the optimisation chart and results, cleared and hidden
    std::function<void()> clear_OptLists;       // the optimisation variable and constraint lists
    // The sheet and range chooser closed and its kept lists forgotten (they were the old model's).
    std::function<void()> leave_Exchange;
    // The layout window's size in twips. Unset: 18000 x 12000 (1200 x 800 pixels).
    std::function<std::pair<float, float>()> layout_WindowSize;
    // The canvas takes the sheet size at zoom 1, origin and scroll bars at 0.
    std::function<void(float width, float height)> size_Canvas;
    // Reads the optimisation file beside an opened model.
    std::function<void(const QString& path)> open_OPTfile;
    // Whether the optimisation set-up differs from its file (unset: there is none to lose).
    std::function<bool()> setup_Changed;
    // The set-up written to its file, asking for a name when it has none; true when written.
    std::function<bool()> save_SetupChanges;
    // The settings dialog "系统设定", modal.
    std::function<void()> show_Settings;
};
ModelWindowCalls& model_WindowCalls();

namespace frmMDI {

// The model file last opened or saved ("" after New and after a failed open).
extern QString open_fileStr;
// The window caption the commands set (" 当前文件" and the path).
extern QString window_Caption;
// The new-file flag of the data workbook: 0 after the load and after New.
extern int new_FileID;
// Open flags of the dialogs (1..21) and of the rule editor.
inline constexpr int kDialogFlags = 21;
extern std::array<int, kDialogFlags + 1> frm_OpenID;
extern int editor_OpenID;
// The slots of frm_OpenID, one per dialog or editor window.
namespace DialogSlot {
inline constexpr int init_machine = 2;
inline constexpr int init_prt = 3;
inline constexpr int init_buf = 4;
inline constexpr int init_fluid = 5;
inline constexpr int init_pipe = 6;
inline constexpr int init_track = 7;
inline constexpr int init_Labor = 8;
inline constexpr int init_Path = 9;
inline constexpr int init_shift = 10;
inline constexpr int init_array = 11;
inline constexpr int init_Function = 12;
inline constexpr int init_Piechart = 13;
inline constexpr int init_Timeseries = 14;
inline constexpr int init_vehicle = 15;
inline constexpr int init_conveyor = 16;
inline constexpr int init_varable = 17;
inline constexpr int init_Import = 18;
inline constexpr int init_plan = 19;
inline constexpr int init_bom = 20;
inline constexpr int init_station = 21;
}  // namespace DialogSlot

// Clears the rule editor's flag and the first 17 dialog flags.
void clear_OpenFlags();
// 1 (an Integer) when some dialog is open.
int check_interface();
// Every slot of machines, buffers, part sources, fluids and pipes free, their highest slots 0.
void clear_equipAddr();

// Why the main window's load stopped: the run-time error of a default module that cannot be
// opened, with its description, number and source.
struct LoadFailure {
    QString description;
    int number = 0;
    QString source;
};

// The model part of the main window's load: script engine, tree roots, system defaults, "Model"
// with the product module and its two drawing items, "Factory", the built-in functions,
// "Input_Data", both icon libraries, the run and display settings and the layout sheet. It stops
// at a default module that cannot be opened and answers why (the window tells it and the program
// ends); an icon library that cannot be read is told by its reader and the load goes on.
std::optional<LoadFailure> load_Model();
// The load of a program that starts on a model file (kovarun): load_Model's set-up with the
// file's model opened in place of the new model, so the default modules and icons are read once.
// It stops as load_Model does at a default module that cannot be opened; a file that cannot be
// read leaves file_ErrID set, as the open command does.
std::optional<LoadFailure> load_ModelFile(const QString& path);

// Whether the model changed since it was last saved, opened or made new: the file a save would
// write differs from that one. Every edit counts, whichever window made it; an edit taken back
// counts as none. Never where no user answers the desktop's boxes (nobody is asked to save).
bool model_Changed();
// The model as it stands is the one of its file (after a save, an open, New).
void mark_Saved();
// The run commands of the window (run, fast run, reset): they change the elements' run state,
// which a save writes, but they edit nothing. A command that starts on an unchanged model leaves
// it unchanged unless the user edits it while the run yields (a dialog confirmed, a rename): such
// an edit counts from the yield that made it, and the model stays changed after the run (an edit
// taken back during the run still counts).
void run_Command(void (*command)());
// Before the model goes (closing the program, Open, New): when the model or the optimisation
// set-up changed, one question with Yes, No and Cancel that names what changed (the model, the
// optimisation set-up or both). True when the caller may go on (nothing changed, No, or Yes and
// every save it asked completed); false on Cancel or a save that did not complete, all kept.
bool save_Changes();

void Comd1_Click();       // "新建模型"
void Comd2_Click();       // "打开模型"
// "保存模型": to the current file, asking only when there is none; the title bar then names it.
// True only when the model was written (false while a run is active, when the name was not given
// or the write failed).
bool Comd6_Click();
void save_as();           // "另存为"
void Comd6_save_Click();  // the short save of the whole tree
void Comd7_Click();       // "建模设置"
// Sets cur_FilePath to the program's old demonstration model (no command calls it).
void open_KVSIM();

// The save dialog with a filter (starting at initialPath) until a path is taken, asking before an
// existing file is replaced; each answer goes to eachAnswer first. The path, "" when cancelled.
QString ask_SavePath(const QString& filter, const std::function<void(const QString&)>& eachAnswer = {},
                     const QString& initialPath = {});

// Opens path as the open command does after its dialog (tools and tests without a dialog).
void open_ModelFile(const QString& path);

void reset_ModelCommands();

}  // namespace frmMDI
}  // namespace kova
