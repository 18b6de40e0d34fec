#include "persistence/ModelCommands.h"

#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Shift.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/WordList.h"
#include "engine/run/ModelReset.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunPrepare.h"
#include "persistence/FileLines.h"
#include "persistence/IconLibrary.h"
#include "persistence/ModelFiles.h"
#include "persistence/SystemDefaults.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "platform/textfile/TextFile.h"
#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/WorkbookVars.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace kova {

namespace Model_base {
ModelPtr cur_ModuleNode;
ModelPtr cut_Node;
int cut_TreeNode = 0;

int dis_PipeOuterW = display_Default::PipeOuterW;
int dis_PipeInnerW = display_Default::PipeInnerW;
int dis_ConvW = display_Default::ConvW;
int dis_ConvInnerW = display_Default::ConvInnerW;
int dis_TrackW = display_Default::TrackW;
int dis_TrackInnerW = display_Default::TrackInnerW;
float dis_TrackSpace = display_Default::TrackSpace;
int32_t dis_ConvOuterColor = display_Default::ConvOuterColor;
int32_t dis_ConvInnerColor = display_Default::ConvInnerColor;
int32_t dis_TrackOuterColor = display_Default::TrackOuterColor;
int32_t dis_TrackInnerColor = display_Default::TrackInnerColor;
}  // namespace Model_base

ModelWindowCalls& model_WindowCalls()
{
    static ModelWindowCalls calls;
    return calls;
}

namespace frmMDI {

QString open_fileStr;
QString window_Caption;
int new_FileID = 0;
std::array<int, kDialogFlags + 1> frm_OpenID{};
int editor_OpenID = 0;

namespace {

// The digest of the model's file as last saved, opened or made new; none before the program's
// load made its first model (a model built in code is no user's work).
std::optional<QByteArray> g_savedDigest;

// A run command at work. The run changes the elements' run state, which a save writes; the user
// edits only while the loop yields. So a model unchanged when the command began counts as
// changed once a yield in which the user acted left it other than that yield found it.
struct RunEdits {
    bool inCommand = false;
    // The model had changed when the command began, or the user edited it during a yield of the
    // command.
    bool changed = false;
    std::optional<QByteArray> yieldStart;  // the digest before the user's input of this yield
};
RunEdits g_run;

using namespace Model_base;

const QString kProductFile = QStringLiteral("\\data\\product.KVmdl");
const QString kSystemFile = QStringLiteral("\\data\\system_function.KVmdl");
const QString kModelFilter = QStringLiteral("所有文件(*.KVsim)|*.KVsim");
const QString kSaved = QStringLiteral("模型保存完成！");

template <typename F>
void call(const F& f)
{
    if (f)
        f();
}

std::pair<float, float> windowSize()
{
    const auto& size = model_WindowCalls().layout_WindowSize;
    return size ? size() : std::pair<float, float>{18000.0f, 12000.0f};
}

void setCaption(const QString& path) { window_Caption = QStringLiteral(" 当前文件") + path; }

void displayDefaults()
{
    RunView& view = run_View();
    view.partAnimation = view.fluidAnimation = view.pathAnimation = true;
    conv_Precision = 0.01f;
    dis_PipeOuterW = display_Default::PipeOuterW;
    dis_PipeInnerW = display_Default::PipeInnerW;
    dis_ConvW = display_Default::ConvW;
    dis_ConvInnerW = display_Default::ConvInnerW;
    dis_TrackW = display_Default::TrackW;
    dis_TrackInnerW = display_Default::TrackInnerW;
    dis_TrackSpace = display_Default::TrackSpace;
    dis_ConvOuterColor = display_Default::ConvOuterColor;
    dis_ConvInnerColor = display_Default::ConvInnerColor;
    dis_TrackOuterColor = display_Default::TrackOuterColor;
    dis_TrackInnerColor = display_Default::TrackInnerColor;
}

// Why a file could not be opened, as the run-time error of its open.
LoadFailure openFailure(const QString& path)
{
    textfile::Reader in;
    textfile::FileResult r = in.open(files::native_Path(path));
    if (r.ok())  // readable now: it was not when the reader tried
        r = textfile::FileResult::failure(textfile::FileError::PermissionDenied, path);
    return {r.description() + QStringLiteral("：") + textfile::shown_Path(path), r.vbNumber(), QStringLiteral("KOVA")};
}

// A default module of the program folder under target. A file that cannot be opened stops the
// load (stop filled in, false); for New it is told by name and the model goes on without the
// module (nullptr).
bool readDefaultModule(const ModelPtr& target, const QString& programPath, ModelPtr& module, LoadFailure* stop)
{
    cur_FilePath = textfile::programFolder() + programPath;
    ModelPtr top;
    const ReadResult r = open_ModelMDL(target, top);
    if (r == ReadResult::OpenFailed) {
        if (stop) {
            *stop = openFailure(cur_FilePath);
            return false;
        }
        desktop().msgBox(QStringLiteral("默认模组文件 ") + textfile::shown_Path(cur_FilePath)
                         + QStringLiteral(" 无法打开，模型中没有该模组，请核查！"));
    }
    module = r == ReadResult::Done ? top : nullptr;
    return true;
}

bool readProduct(const ModelPtr& into, LoadFailure* stop = nullptr)
{
    if (!readDefaultModule(into, kProductFile, product_Node, stop))
        return false;
    if (product_Node)
        hide_productNode(*product_Node);
    return true;
}

bool readSystemFunctions(LoadFailure* stop = nullptr)
{
    if (!readDefaultModule(model_Root, kSystemFile, sys_FuncNode, stop))
        return false;
    if (sys_FuncNode)
        collapse_Tree(*sys_FuncNode);
    return true;
}

ModelPtr fixedModule(const QString& name, const QString& fullName)
{
    ModelPtr node = model::create();
    node->name = name;
    node->setFullName(fullName);
    node->type_ID = NodeKind::Module;
    return node;
}

void makeMainNode()
{
    model_MainNode = fixedModule(QStringLiteral("Model"), QStringLiteral("MM_Model"));
    cur_ModuleNode = model_MainNode;
    if (const int i = model_tree().add(QStringLiteral("Root"), controls::Relation::Child, QStringLiteral("MM_Model"),
                                       QStringLiteral("Model"), 1))
        model_tree().ensureVisible(i);
    add_Child(*model_Root, model_MainNode);
    list_Nodes();
}

void makeFactory()
{
    ModelPtr factory;
    if (create_Node(*model_Root, QStringLiteral("Factory"), CreateKind::Module, 0, QString(), factory))
        set_NodeIcon(*factory, 38);
}

void makeInputData()
{
    add_Child(*model_Root, fixedModule(QStringLiteral("Input_Data"), QStringLiteral("MM_Input_Data")));
}

// A new drawing item of a kind appended to the display items of "Model"; 0 when the pool is full.
int appendModelItem(int kind)
{
    const int index = Model_drawings::new_DrawIndex();
    if (index < 1)
        return 0;
    Model_drawings::make_Item(index).typeID = kind;
    model& m = *model_MainNode;
    if (m.num_Dis >= model::kMaxDisplayItems)
        return 0;
    ++m.num_Dis;
    m.set_displayItem(index, m.num_Dis);
    return index;
}

// The sheet and the canvas; the background item takes the sheet's size as its picture size.
void layoutSheet(float width, float height, drawings* background)
{
    Model_drawings::sheet_W = width;
    Model_drawings::sheet_H = height;
    if (background) {
        background->icon_width = vb::roundToInt32(width);
        background->icon_height = vb::roundToInt32(height);
    }
    if (const auto& size = model_WindowCalls().size_Canvas)
        size(width, height);
}

void emptyActions()
{
    init_ActionStr.clear();
    init_ActionStr_RTF.clear();
    custom_ActionStr.clear();
    custom_ActionStr_RTF.clear();
}

// The counters and lists of the old model that New and Open empty.
void emptyModelState()
{
    clear_equipAddr();
    reset_Calendar();
    n_Shift = 0;
    n_Fluid = n_Pipe = 0;
    Model_drawings::reset_Pool();
    n_pieChart = n_timeSeries = 0;
    n_OPTvar = 0;
    opt_Running = 0;
    labor_UnitCount = 0;
    xl_LocateID = 0;
    run_ID = 0;
    run_Started = 0;
    simu_Clock = 0.0f;
}

// A fresh model's run state: the clock shown at 0, the run length 8760, the run flag set, the
// canvas, the edit words, a new word list, the system defaults and the display settings.
void freshRunState()
{
    run_View().panel3 = QStringLiteral("仿真钟:0");
    Text2_Change(QStringLiteral("8760"));
    run_OK = 1;
    call(layout_Calls().clear_Canvas);
    clear_EditWords();
    init_WordList();
    reset_SystemDefaults();
    all_Node.clear();
    displayDefaults();
    view_Changed();
}

void freshEngineAndViews()
{
    Model_function::new_MainEngine();
    init_ModelTreeView();
    init_InputTreeView();
    call(model_WindowCalls().clear_OptLists);
}

void newRoot()
{
    model_Root = make_Root();
    cut_Node.reset();
    cut_TreeNode = 0;
}

// The nodes of a new model on the fresh root: "Model" with the product module and its background
// and workbook path items, "Factory", the built-in functions, both icon libraries, "Input_Data",
// and the sheet of the layout window's size. With stop, a default module that cannot be opened
// ends the building there (false).
bool buildNewModel(LoadFailure* stop = nullptr)
{
    window_Caption.clear();
    count_Reserved.clear();
    if (const auto& background = file_Calls().load_Background)
        background(QString(), QImage());
    makeMainNode();
    if (!readProduct(model_MainNode, stop))
        return false;
    drawings* back = Model_drawings::item(appendModelItem(DrawKind::Background));
    appendModelItem(DrawKind::WorkbookPath);
    makeFactory();
    if (!readSystemFunctions(stop))
        return false;
    open_DefaultIcons();
    cur_FilePath.clear();
    makeInputData();
    rebuild_NodeList();
    const auto [w, h] = windowSize();
    layoutSheet(w, h, back);
    view_Changed();
    return true;
}

bool rootHasChildren() { return model_Root && model_Root->num_Child > 0; }

bool refused() { return run_ID > 0 || graphic_EditID > 0; }

// The save dialog until a path is taken; false when cancelled. cur_FilePath follows every
// answer, as it always did.
bool chooseFile(bool takeAsCurrent)
{
    cur_FilePath = ask_SavePath(kModelFilter, [takeAsCurrent](const QString& path) {
        cur_FilePath = path;
        if (takeAsCurrent)
            setCaption(path);
    });
    return !cur_FilePath.isEmpty();
}

void takePath()
{
    open_fileStr = cur_FilePath;
    setCaption(cur_FilePath);
    view_Changed();
}

ModelPtr firstChild()
{
    return model_Root && model_Root->Child_Head ? model_Root->Child_Head->NextNode : nullptr;
}

// The layout of an opened model: its background item (made when it has none) and the sheet. False
// after the message when the pool has no index left for a background item.
bool openedLayout()
{
    const auto [winW, winH] = windowSize();
    drawings* back = Model_drawings::item(Model_continuos::find_backItem(*model_MainNode));
    if (!back) {
        const int index = appendModelItem(DrawKind::Background);
        if (index < 1) {
            desktop().msgBox(QStringLiteral("绘图元素索引地址用完，请检查！"));
            return false;
        }
        layoutSheet(winW, winH, Model_drawings::item(index));
        return true;
    }
    // A stored size past the canvas's pixels (that of a picture too large to show, or any number a
    // file holds) is not taken: the sheet is the window's, and the item keeps what it stored.
    float w = float(back->icon_width);
    float h = float(back->icon_height);
    if (!Model_drawings::canvas_Holds(w / 15.0, h / 15.0))
        w = h = 0.0f;
    layoutSheet(std::max(w, winW), std::max(h, winH), nullptr);
    return true;
}

void openOptimisationFile()
{
    const QString path = cur_FilePath.left(cur_FilePath.size() - 5) + QStringLiteral("KVopt");
    if (QFileInfo::exists(path))
        if (const auto& open = model_WindowCalls().open_OPTfile)
            open(path);
}

void expandRootOnly()
{
    controls::TreeView& tree = model_tree();
    for (int i = 1; i <= tree.count(); ++i)
        tree.setExpanded(i, tree.key(i) == QLatin1String("Root"));
}

// The table editor goes first; then true while a run is active or the layout in graphic edit mode.
bool commandRefused()
{
    call(model_WindowCalls().close_TableEditor);
    return refused();
}

// What New and Open do on the old model before it goes: its windows and dialogs, the layout, the
// actions, and the reset command on it.
void leaveOldModel()
{
    call(model_WindowCalls().hide_ReportWindows);
    call(model_WindowCalls().clear_OptWindows);
    // Nothing open on the old model may store into the next one.
    call(model_WindowCalls().close_ModelWindows);
    call(model_WindowCalls().leave_Exchange);
    clear_OpenFlags();
    call(layout_Calls().clear_Canvas);
    emptyActions();
    Comd5_Click();
}

// The open command once its path is chosen: the old model goes, the file is read, then the
// product module, the layout and the optimisation file follow (or the empty model on failure).
// With stop, a default module that cannot be opened ends the open there (false), as at the
// program's start.
bool openChosen(const QString& path, LoadFailure* stop = nullptr)
{
    cur_FilePath = path;
    setCaption(path);
    open_fileStr = path;
    leaveOldModel();
    layoutHooks().removeImageControls();
    clear_PartImages();
    call(layout_Calls().clear_Canvas);
    freshEngineAndViews();
    if (rootHasChildren() || !model_Root) {
        newRoot();
        cur_ModuleNode.reset();
        emptyModelState();
        n_Machine = n_Part = n_Buffer = 0;
        freshRunState();
    }
    desktop().setBusy(true);
    file_ErrID = 0;
    ModelPtr top;
    const ReadResult read = open_ModelMDL(model_Root, top);
    if (read == ReadResult::OpenFailed)
        desktop().msgBox(QStringLiteral("文件打开错误或文件名有误，请核查！"));
    QString keptPath;
    QString keptCustom;
    bool layoutDone = true;
    if (file_ErrID == 0) {
        model_MainNode = firstChild();
        ModelPtr product;
        int16_t found = 0;
        find_Node(QStringLiteral("MM_Model_Product"), nullptr, product, found);
        if (found == 1) {
            product_Node = product;
            hide_productNode(*product_Node);
        } else if (!readProduct(firstChild(), stop))
            return false;
        cur_FilePath = path;
        keptCustom = custom_ActionStr;
        layoutDone = openedLayout();
        if (layoutDone)
            openOptimisationFile();
        keptPath = cur_FilePath;
    } else {
        // The file gave no model: the program goes on with the empty new model, and the title
        // names no file.
        open_fileStr.clear();
        buildNewModel();
        call(layout_Calls().redraw_Layout);
        desktop().setBusy(false);
        expandRootOnly();
        mark_Saved();
        view_Changed();
        return true;
    }
    // The fixed nodes are made whatever happened above, so the model is never left half built.
    makeFactory();
    if (!readSystemFunctions(stop))
        return false;
    open_DefaultIcons();
    cur_FilePath = keptPath;
    custom_ActionStr = keptCustom;
    makeInputData();
    // Palette elements go under "Model", as after New: no command has to be found first.
    cur_ModuleNode = model_MainNode;
    call(layout_Calls().redraw_Layout);
    desktop().setBusy(false);
    if (layoutDone)
        expandRootOnly();
    mark_Saved();
    view_Changed();
    return true;
}

bool editedThisYield()
{
    return g_run.yieldStart && save_Digest(firstChild()) != *g_run.yieldStart;
}

// Watches the yields of a run command on an unchanged model until the user's first edit.
class RunEditWatch final : public YieldWatch {
public:
    RunEditWatch() : desktop_(desktop()) { desktop_.setYieldWatch(this); }
    ~RunEditWatch() { desktop_.setYieldWatch(nullptr); }
    RunEditWatch(const RunEditWatch&) = delete;
    RunEditWatch& operator=(const RunEditWatch&) = delete;

    void userActs() override
    {
        if (g_savedDigest && !g_run.changed)
            g_run.yieldStart = save_Digest(firstChild());
    }
    void yieldEnds() override
    {
        if (editedThisYield())
            g_run.changed = true;
        g_run.yieldStart.reset();
    }

private:
    Desktop& desktop_;
};

bool setupChanged()
{
    const auto& changed = model_WindowCalls().setup_Changed;
    return changed && changed();
}

// The question names what a Yes writes: the model file, the optimisation file or both.
QString changesQuestion(bool model, bool setup)
{
    if (model && setup)
        return QStringLiteral(" 是否保存对模型和优化配置的修改 ？");
    return setup ? QStringLiteral(" 是否保存对优化配置的修改 ？") : QStringLiteral(" 是否保存对模型的修改 ？");
}

}  // namespace

void clear_OpenFlags()
{
    editor_OpenID = 0;
    for (int i = 1; i <= 17; ++i)
        frm_OpenID[size_t(i)] = 0;
}

int check_interface()
{
    return std::any_of(frm_OpenID.begin() + 1, frm_OpenID.end(), [](int f) { return f > 0; }) ? 1 : 0;
}

void clear_equipAddr()
{
    auto clearKind = [](std::vector<int>& used, int& high) {
        for (int i = 1; i <= high && i < static_cast<int>(used.size()); ++i)
            used[size_t(i)] = 0;
        high = 0;
    };
    clearKind(used_MachineID, max_MachineID);
    clearKind(used_BufferID, max_BufferID);
    clearKind(used_PartID, max_PartID);
    clearKind(used_FluidID, max_FluidID);
    clearKind(used_PipeID, max_PipeID);
}

std::optional<LoadFailure> load_Model()
{
    new_FileID = 0;
    open_fileStr.clear();
    Model_function::new_MainEngine();
    custom_ActionStr.clear();
    init_ModelTreeView();
    init_InputTreeView();
    newRoot();
    reset_SystemDefaults();
    rebuild_NodeList();
    displayDefaults();
    LoadFailure failure;
    if (!buildNewModel(&failure))
        return failure;
    mark_Saved();
    return std::nullopt;
}

std::optional<LoadFailure> load_ModelFile(const QString& path)
{
    new_FileID = 0;
    custom_ActionStr.clear();
    // No root: the open makes the fresh root, engine, views and defaults that load_Model makes.
    model_Root.reset();
    LoadFailure failure;
    if (!openChosen(path, &failure))
        return failure;
    return std::nullopt;
}

bool model_Changed()
{
    if (g_run.inCommand)
        return g_run.changed || editedThisYield();
    return g_savedDigest && save_Digest(firstChild()) != *g_savedDigest;
}

void mark_Saved()
{
    g_run.changed = false;
    // Only a user is asked whether to keep the changes: a desktop that answers its boxes by default
    // (kovarun, a trial worker) never is, and its opens take no digest (half a save's work).
    if (!desktop().answersByUser()) {
        g_savedDigest.reset();
        g_run.yieldStart.reset();
        return;
    }
    g_savedDigest = save_Digest(firstChild());
    // Saved during a yield (closing during a run): what the user does after the save is the edit.
    if (g_run.yieldStart)
        g_run.yieldStart = g_savedDigest;
}

void run_Command(void (*command)())
{
    // A click that reaches the window while the loop yields: the command refuses it itself.
    if (g_run.inCommand) {
        command();
        return;
    }
    g_run.changed = model_Changed();
    g_run.inCommand = true;
    {
        RunEditWatch watch;
        command();
    }
    g_run.inCommand = false;
    g_run.yieldStart.reset();
    if (!g_run.changed)
        mark_Saved();
}

bool save_Changes()
{
    const bool model = model_Changed();
    const bool setup = setupChanged();
    if (!model && !setup)
        return true;
    const int answer = desktop().msgBox(changesQuestion(model, setup), vbYesNoCancel, QStringLiteral("请确认"));
    if (answer == vbCancel)
        return false;
    if (answer != vbYes)
        return true;
    // Only saves that completed let the model go: a cancelled or failed one keeps it.
    const auto& saveSetup = model_WindowCalls().save_SetupChanges;
    return (!model || Comd6_Click()) && (!setup || (saveSetup && saveSetup()));
}

void Comd1_Click()
{
    if (commandRefused() || !save_Changes())
        return;
    open_fileStr.clear();
    leaveOldModel();
    freshEngineAndViews();
    if (!rootHasChildren())
        return;
    newRoot();
    layoutHooks().removeImageControls();
    clear_PartImages();
    emptyModelState();
    freshRunState();
    buildNewModel();
    mark_Saved();
}

void Comd2_Click()
{
    if (commandRefused() || !save_Changes())
        return;
    const QString path = desktop().openFileName(QString(), QStringLiteral("模型文件(*.KVsim)|*.KVsim"));
    if (path.isEmpty())
        return;
    openChosen(path);
}

void open_ModelFile(const QString& path)
{
    if (refused())
        return;
    openChosen(path);
}

bool Comd6_Click()
{
    if (run_ID > 0)
        return false;
    if (!open_fileStr.isEmpty()) {
        cur_FilePath = open_fileStr;
    } else {
        if (!chooseFile(false))
            return false;
        takePath();
    }
    desktop().setBusy(true);
    const bool saved = save_ModelMDL(firstChild());
    desktop().setBusy(false);
    if (saved) {
        mark_Saved();
        setCaption(cur_FilePath);
        view_Changed();
        desktop().msgBox(kSaved);
    }
    return saved;
}

void save_as()
{
    if (!chooseFile(false))
        return;
    takePath();
    if (save_ModelMDL(firstChild())) {
        mark_Saved();
        desktop().msgBox(kSaved);
    }
}

void Comd6_save_Click()
{
    if (cur_FilePath.isEmpty() && !chooseFile(true))
        return;
    if (save_ModelSim(model_Root)) {
        mark_Saved();
        desktop().msgBox(kSaved);
    }
}

void Comd7_Click()
{
    if (run_ID > 0)
        return;
    call(model_WindowCalls().show_Settings);
}

void open_KVSIM()
{
    cur_FilePath = textfile::programFolder() + QStringLiteral("\\data\\KOVA_LNG_V11.0.KVsim");
}

QString ask_SavePath(const QString& filter, const std::function<void(const QString&)>& eachAnswer,
                     const QString& initialPath)
{
    for (;;) {
        const QString path = desktop().saveFileName(QString(), filter, initialPath);
        if (eachAnswer)
            eachAnswer(path);
        if (path.isEmpty() || !QFileInfo::exists(path))
            return path;
        if (desktop().msgBox(QStringLiteral(" 是否覆盖已有模型文件 ？"), vbYesNo | vbExclamation,
                             QStringLiteral("文件已存在请确认"))
            == vbYes)
            return path;
    }
}

void reset_ModelCommands()
{
    g_savedDigest.reset();
    g_run = RunEdits{};
    new_FileID = 0;
    open_fileStr.clear();
    window_Caption.clear();
    frm_OpenID.fill(0);
    editor_OpenID = 0;
    cur_ModuleNode.reset();
    cut_Node.reset();
    cut_TreeNode = 0;
    displayDefaults();
}

}  // namespace frmMDI
}  // namespace kova
