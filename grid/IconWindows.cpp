/*
 * Runs the two picture-library windows, devices and parts, through one set of functions told apart
 * by an IconLibraryKind. Each kind has its own GridWindow, selection, library file name and grid
 * slot, and the slot's cell texts are the paths of the pictures. Importing copies picture files
 * into the library's folder, deleting takes them off the disk, and both then save the library. A
 * double click hands a cell's path to the layout, either into an element's existing icon item or
 * into a fresh image slot awaiting its placing click.
 */
#include "grid/IconWindows.h"

#include "drawing/LayoutWindow.h"
#include "drawing/Redraw.h"
#include "engine/handling/Palette.h"
#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "platform/automation/Convert.h"
#include "persistence/FileLines.h"
#include "persistence/IconLibrary.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <optional>

namespace kova::icon_Windows {

using Module1::GridSlot;
using Module1::grid_Slot;

namespace {

constexpr int kColumns = 10;
// Reaches the slot in cmd_Open, so it is in place before build cuts the first page to this length.
constexpr int kPageRows = 60;
const QString kLibraryFilter = QStringLiteral("所有文件(*.KVicon)|*.KVicon");

int icon_ActiveID = 0;
int prtIcon_ActiveID = 0;

// No store is set, so the window works on the grid store's slot numbered by the enum value. The
// frame is as high as a line (1050 twips), so the frames of neighbouring lines meet, and the 1754
// x 1000 picture fits inside the 1845 x 1050 frame.
grid::GridForm formOf(IconLibraryKind kind)
{
    grid::GridForm f;
    f.frm_ID = static_cast<int>(kind);
    f.cells = grid::CellKind::Picture;
    f.marksShown = false;
    f.namesUnreadablePicture = kind == IconLibraryKind::Devices;
    f.lineHeight = 1050.0;
    f.colWidth = 1845.0;
    f.picture2 = QRectF(1440.0, 1920.0, 977.0, 650.0);
    f.rowHeadWidth = 977.0;
    f.frame = QSizeF(1845.0, 1050.0);
    f.cellText = QSizeF(1754.0, 405.0);
    f.picture = QSizeF(1754.0, 1000.0);
    return f;
}

// Filled by grid() on first use; the optional lets reset_IconWindows destroy a window and have a
// later call construct a new one.
std::array<std::optional<grid::GridWindow>, 2>& windows()
{
    static std::array<std::optional<grid::GridWindow>, 2> w;
    return w;
}

size_t indexOf(IconLibraryKind kind)
{
    return kind == IconLibraryKind::Devices ? 0 : 1;
}

// The enum's values double as slot numbers, so changing them moves the libraries to other slots.
int slotOf(IconLibraryKind kind)
{
    return static_cast<int>(kind);
}

// The save dialog until the user names a file (and agrees to overwrite an existing one); the
// name becomes the window's file. False when cancelled (the window then has no file).
bool askFile(IconLibraryKind kind)
{
    for (;;) {
        const QString name = desktop().saveFileName(QString(), kLibraryFilter);
        filestr(kind) = name;
        if (name.isEmpty())
            return false;
        frmMDI::window_Caption = QStringLiteral(" 当前文件") + name;
        // Only the disk test uses the native form; filestr keeps the name as the dialog gave it.
        // Declining the overwrite goes round the loop to a new dialog.
        if (QFileInfo::exists(files::native_Path(name))
            && desktop().msgBox(QStringLiteral(" 是否覆盖已有模型文件 ？"), vbYesNo + vbExclamation,
                                QStringLiteral("文件已存在请确认"))
                   != vbYes)
            continue;
        return true;
    }
}

// A path with "." and ".." resolved and links followed as far as it exists.
QString resolved(const QString& nativePath)
{
    const QFileInfo info(nativePath);
    // canonicalFilePath gives an empty string for a file that does not exist, hence the second way
    // below: the folder alone is resolved and the name put back on. A missing a.bmp in an existing
    // folder still gets a path comparable with the library's root. With the folder missing too,
    // the path is only tidied as text.
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

// The library's picture folder, resolved; empty when it is not there.
QString pictureFolder(IconLibraryKind kind)
{
    // Resolved in the same way as the targets removePicture compares with it; otherwise a link in
    // either path would make the prefix test miss.
    const textfile::FileResult r = textfile::findPath(kind == IconLibraryKind::Devices ? QStringLiteral("\\Data\\ICON\\machine图标")
                                                                                      : QStringLiteral("\\Data\\ICON\\part图标"));
    return r.ok() ? QFileInfo(r.path).canonicalFilePath() : QString();
}

// The folder of a part icon: its picture's path before the last "\".
QString folderOf(const QString& path)
{
    // "D:\lib\gear\gear.bmp" gives "D:\lib\gear". Without a "\" the index is -1, for which left
    // returns the whole text.
    return path.left(path.lastIndexOf(QLatin1Char('\\')));
}

// Callers stop only on Failed. NotOurs counts as done: the cell may be emptied while the file
// stays on the disk.
enum class Removal { Deleted, NotOurs, Failed };

// The picture of a cell off the disk: the file (devices) or its folder (parts), only when it lies
// inside the library's picture folder (a part's folder strictly below it); anything else is not
// the library's to delete and stays.
Removal removePicture(IconLibraryKind kind, const QString& path)
{
    const QString root = pictureFolder(kind);
    // Has to come before the prefix test: an empty root would shorten the prefix to "/", which any
    // absolute path on a Unix-like system starts with.
    if (root.isEmpty())
        return Removal::NotOurs;
    const QString target = files::native_Path(kind == IconLibraryKind::Devices ? path : folderOf(path), true);
    // The added "/" keeps out a sibling folder whose name merely begins like the root's, and the
    // root itself, so the recursive removal below cannot take the whole picture folder.
    if (!resolved(target).startsWith(root + QLatin1Char('/')))
        return Removal::NotOurs;
    if (kind == IconLibraryKind::Devices) {
        QFile f(target);
        // Windows refuses to remove a read-only file, so the owner's write permission is added to
        // those the file has.
        if (f.exists())
            f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
        // A file that is already gone counts as Failed, not as Deleted.
        return f.exists() && f.remove() ? Removal::Deleted : Removal::Failed;
    }
    // Everything in the folder goes, not just the picture the cell names; importPart fills it with
    // all the files found beside the chosen picture.
    QDir dir(target);
    return dir.exists() && dir.removeRecursively() ? Removal::Deleted : Removal::Failed;
}

// The single-cell deletion of a library row and column: 1, or 0 after the message naming the
// file (devices) or the folder (parts).
int deleteCell(IconLibraryKind kind, int row, int column)
{
    // The slot takes the column first and the row second, the reverse of this function's
    // parameters.
    const QString path = grid_Slot(slotOf(kind)).cell(column, row);
    if (path.isEmpty() || removePicture(kind, path) != Removal::Failed)
        return 1;
    desktop().msgBox(QStringLiteral("图标文件名: ") + (kind == IconLibraryKind::Devices ? path : folderOf(path))
                     + QStringLiteral("删除有误，图标文件正在被使用、或丢失、或目录文件夹被打开，请核查！"));
    return 0;
}

std::array<IconSelection, 2>& selections()
{
    static std::array<IconSelection, 2> s;
    return s;
}

void clearSelection(IconLibraryKind kind)
{
    selection(kind) = IconSelection();
}

// The name after the last separator of a chosen file ("\" or "/").
int lastSeparator(const QString& path)
{
    // The larger index is the later separator, so mixed paths work: "C:\a/b.png" gives 4. With
    // neither separator the result is -1, which callers test or turn into position 0 by adding 1.
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

// The layout waits for an icon to place: the device icon tool is down or a palette element is
// being placed.
bool bindingArmed()
{
    return R_Layout::draw_ToolState[R_Layout::DrawTool::DeviceIcon] == 1 || R_Layout::shape_KindID != 0;
}

void bindingFailed(IconLibraryKind kind)
{
    desktop().msgBox(kind == IconLibraryKind::Devices ? QStringLiteral("init_ICON out: 对象加载错误或已加载，请核查！")
                                                      : QStringLiteral("init_prtICON out: 对象加载错误或已加载，请核查！"));
}

// Machines, buffers, part sources, fluid sources and shifts take the picture in their icon item.
bool rebindsInPlace(NodeKind t)
{
    return t == NodeKind::Machine || t == NodeKind::Buffer || t == NodeKind::Part || t == NodeKind::Fluid
           || t == NodeKind::Shift;
}

// A plain picture's natural size in twips; a null image when it cannot be loaded.
QImage naturalPicture(const QString& path, double& width, double& height)
{
    // When no file is found or it cannot be decoded, the image is null and both sizes come out as
    // 0, so callers test isNull before using them.
    const QString file = Model_drawings::picture_File(path);
    QImage image = file.isEmpty() ? QImage() : QImageReader(file).read();
    width = image.width() * double(R_Layout::twip_Factor);
    height = image.height() * double(R_Layout::twip_Factor);
    return image;
}

// The element's name label erased and the layout drawn again without the old picture.
void redrawWithout(const model& node)
{
    if (const int label = Model_continuos::find_nameItem(node); label > 0)
        layoutHooks().eraseItem(label);
    R_Layout::Picture1().cls();
    Model_drawings::redraw_Layout();
}

// Puts another picture into the icon item an element already has, keeping its image slot. A plain
// picture is shown at once at its natural size; a PNG only prepares the control and leaves the
// showing to the layout. False means the layout was not redrawn.
bool rebind(IconLibraryKind kind, const model& node, int itemIndex, const QString& path)
{
    drawings* d = Model_drawings::item(itemIndex);
    if (!d) {
        bindingFailed(kind);
        return false;
    }
    R_Layout::cur_ImageID = d->icon_ID;
    canvas::Sprite& control = R_Layout::Picture1().loadSprite(R_Layout::cur_ImageID);
    control.setPicture(QImage());
    if (Model_base::is_pngFile(path) == 1) {
        // Hidden until the layout's next click places it.
        control.visible = false;
        Model_drawings::draw_Visible[size_t(itemIndex)] = 0;
        // A device's PNG path is not stored in the item here; it stays available in
        // R_Layout::cur_IconFile, which Image2_DblClick sets before calling.
        if (kind == IconLibraryKind::Parts)
            d->str = path;
    } else {
        double w = 0.0;
        double h = 0.0;
        const QImage image = naturalPicture(path, w, h);
        // Tested before the item is written, so an unreadable picture leaves its stored path and
        // size as they were.
        if (image.isNull()) {
            bindingFailed(kind);
            return false;
        }
        d->str = path;
        Model_drawings::draw_Visible[size_t(itemIndex)] = 1;
        control.width = w;
        control.height = h;
        control.setPicture(image);
        // The control keeps the exact size while the item stores whole twips.
        d->icon_height = static_cast<int32_t>(vb::roundBankers(h));
        d->icon_width = static_cast<int32_t>(vb::roundBankers(w));
    }
    redrawWithout(node);
    return true;
}

// A picture control of a fresh image slot waits for the layout's placing click.
bool preparePlacing(IconLibraryKind kind, const QString& path)
{
    const int32_t slot = Model_drawings::new_ImageSlot();
    if (slot == -1) {
        desktop().msgBox(QStringLiteral("绘图区图标地址用尽，请检查！"));
        return false;
    }
    R_Layout::cur_ImageID = slot;
    // A control is created only when the slot passes the highest number used so far. With a
    // maximum of 7, slot 8 raises it and creates the control, while slot 5 goes straight to
    // loadSprite. The creation has to come before loadSprite.
    if (slot > Model_drawings::max_ImageID) {
        Model_drawings::max_ImageID = slot;
        layoutHooks().createImageControl(slot);
    }
    canvas::Sprite& control = R_Layout::Picture1().loadSprite(slot);
    control.visible = true;
    // A PNG gets no picture or size here, and cur_IconWidth and cur_IconHeight keep their earlier
    // values.
    if (Model_base::is_pngFile(path) == 1)
        return true;
    double w = 0.0;
    double h = 0.0;
    const QImage image = naturalPicture(path, w, h);
    if (image.isNull()) {
        bindingFailed(kind);
        return false;
    }
    control.stretch = false;
    control.width = w;
    control.height = h;
    control.setPicture(image);
    // Left in the layout's shared fields, because no icon item exists yet to hold the size.
    R_Layout::cur_IconWidth = static_cast<int32_t>(vb::roundBankers(w));
    R_Layout::cur_IconHeight = static_cast<int32_t>(vb::roundBankers(h));
    return true;
}

const QString kPictureFilter = QStringLiteral("图标文件(*.jpg)|*.jpg|图标文件(*.bmp)|*.bmp|图标文件（*.PNG）|*.PNG");

void importFailed()
{
    desktop().msgBox(QStringLiteral("读取的图标文件无效，请核查！"));
}

// Decodes the whole image, so a file with a picture's extension but unreadable content is refused
// before anything is copied.
bool readablePicture(const QString& file)
{
    return !QImageReader(file).read().isNull();
}

// The device import: the chosen file copied into the device folder; the new cell path, or empty
// after the message.
QString importDevice(const QString& chosen)
{
    const int cut = lastSeparator(chosen);
    const QString name = chosen.mid(cut + 1);
    if (cut < 0 || name.isEmpty() || !readablePicture(chosen)) {
        importFailed();
        return QString();
    }
    // The same file has two spellings: target, with "\", is what the cell stores, and copy below
    // is the resolved path used on the disk.
    const QString target = textfile::programFolder() + QStringLiteral("\\Data\\ICON\\machine图标\\") + name;
    if (QFileInfo::exists(files::native_Path(target))) {
        desktop().msgBox(QStringLiteral("所导入的图标文件：") + target + QStringLiteral("已存在，请选用其他的图标文件或更名！"));
        return QString();
    }
    const QString root = pictureFolder(IconLibraryKind::Devices);
    const QString copy = root + QLatin1Char('/') + name;
    if (root.isEmpty() || !QFile::copy(chosen, copy)) {
        // Clears what a broken-off copy may have left, so that a retry is not turned away because
        // the name exists.
        if (!root.isEmpty())
            QFile::remove(copy);
        importFailed();
        return QString();
    }
    return target;
}

// The part import: every file of the chosen picture's folder copied into a new folder of that
// folder's name below the part folder; a copy that fails takes the new folder out again.
QString importPart(const QString& chosen)
{
    const int cut = lastSeparator(chosen);
    const QString name = chosen.mid(cut + 1);
    const QString source = cut < 0 ? QString() : chosen.left(cut);
    // For "D:\pics\gear\a.png" cut is 12, source is "D:\pics\gear" and folderName is "gear". The
    // names "." and ".." are refused below because they would mean the part folder itself or its
    // parent.
    const QString folderName = source.mid(lastSeparator(source) + 1);
    if (name.isEmpty() || folderName.isEmpty() || folderName == QStringLiteral(".") || folderName == QStringLiteral("..")
        || !readablePicture(chosen)) {
        importFailed();
        return QString();
    }
    const QString target = textfile::programFolder() + QStringLiteral("\\Data\\ICON\\part图标\\") + folderName;
    if (QFileInfo::exists(files::native_Path(target))) {
        desktop().msgBox(QStringLiteral("该图标已存在，请更换其他图标文件或更改导入图标的目录名称！"));
        return QString();
    }
    const QString root = pictureFolder(IconLibraryKind::Parts);
    const QString made = root + QLatin1Char('/') + folderName;
    // mkdir fails on a folder that already exists, so the copies go into a new, empty one and the
    // rollback below cannot remove older files.
    if (root.isEmpty() || !QDir().mkdir(made)) {
        importFailed();
        return QString();
    }
    // Hidden and system files are listed too, but subfolders are not, so they are not copied.
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files)
        if (!QFile::copy(f.absoluteFilePath(), made + QLatin1Char('/') + f.fileName())) {
            QDir(made).removeRecursively();
            importFailed();
            return QString();
        }
    // The cell names the picture inside the new folder; folderOf gets the folder back from it when
    // the icon is deleted.
    return target + QLatin1Char('\\') + name;
}

}  // namespace

// The reference holds until reset_IconWindows destroys the window. A new window has only its
// form's geometry; Form_Load gives it columns, heads and its start page.
grid::GridWindow& grid(IconLibraryKind kind)
{
    auto& w = windows()[indexOf(kind)];
    if (!w)
        w.emplace(formOf(kind));
    return *w;
}

QString& filestr(IconLibraryKind kind)
{
    return kind == IconLibraryKind::Devices ? init_ICON::filestr : init_prtICON::filestr;
}

int& active_ID(IconLibraryKind kind)
{
    return kind == IconLibraryKind::Devices ? icon_ActiveID : prtIcon_ActiveID;
}

// Makes the library's slot the current one and returns true while its grid is not built. build
// sets that flag and leave clears it, so the result is true again after the window was left.
bool cmd_Open(IconLibraryKind kind)
{
    const int s = slotOf(kind);
    Module1::grid_curSlot = s;
    grid_Slot(s).grid_pageRows = kPageRows;
    active_ID(kind) = 1;
    R_Layout::cur_IconFile.clear();
    return grid_Slot(s).grid_Built != 1;
}

void Form_Load(IconLibraryKind kind)
{
    grid::GridWindow& g = grid(kind);
    const int s = slotOf(kind);
    GridSlot& slot = grid_Slot(s);
    g.frm_ID = s;
    Module1::grid_FormUsed[size_t(s)] = 1;
    slot.grid_tableID = s;
    slot.grid_Mode = Module1::kGridPaged;
    // Above the ten columns on purpose of the column test: isRowColumn compares with this value,
    // so it holds for every column of the window.
    g.beng_ID = 100;
    slot.grid_bengID = 1;
    g.num_col = kColumns;
    g.cur_roll = 0;
    slot.grid_numCol = kColumns;
    slot.grid_curPage = 1;
    g.cur_Sec = 1;
    // Needs num_col set, as it makes the heads for that many columns; they are then replaced by
    // "列1" to "列10", at indices 0 to 9.
    g.Form_Load();
    g.Label3.clear();
    for (int c = 1; c <= kColumns; ++c)
        g.Label3.push_back(QStringLiteral("列") + QString::number(c));
    R_Layout::cur_IconFile.clear();
    clearSelection(kind);
}

void build(IconLibraryKind kind)
{
    grid(kind).init_FrmPictures();
    grid_Slot(slotOf(kind)).grid_Built = 1;
}

bool m_nextpage_Click(IconLibraryKind kind)
{
    if (!grid(kind).turn_Page(1))
        return false;
    // A selection holds a line and cell of the page, not a library row, so after a page turn it
    // would point at another picture. A refused turn leaves it alone.
    clearSelection(kind);
    return true;
}

bool m_prepage_Click(IconLibraryKind kind)
{
    if (!grid(kind).turn_Page(-1))
        return false;
    clearSelection(kind);
    return true;
}

// Adds a row and cuts the pages again; true only when that led to the next page. On a page of 60
// rows the new row becomes the 61st, cutting moves it over and the window follows. On a page of 59
// it stays in view and the result is false, just as when the row was refused.
bool Command1_Click(IconLibraryKind kind)
{
    grid::GridWindow& g = grid(kind);
    // Counted before the row is added; afterwards a full page could not be told from one that just
    // became full.
    const int r = g.count_pageRows(g.cur_Sec);
    if (!g.add_Row())
        return false;
    grid::cut_Pages(g.slot());
    if (r == g.slot().grid_pageRows)
        return m_nextpage_Click(kind);
    return false;
}

// Unlike Command1_Click it does not cut the pages, so the page shown grows by the row.
void m_add_Click(IconLibraryKind kind)
{
    grid(kind).add_Row();
}

bool Command5_Click(IconLibraryKind kind)
{
    if (!askFile(kind))
        return false;
    if (!Model_base::save_ICON(filestr(kind), slotOf(kind)))
        return false;
    desktop().msgBox(QStringLiteral("ICON图库保存完成！"));
    return true;
}

void Command4_Click(IconLibraryKind kind)
{
    const QString name = desktop().openFileName(QString(), kLibraryFilter);
    if (name.isEmpty())
        return;
    int status = 0;
    Model_base::open_ICON(name, slotOf(kind), status);
    if (status != 1) {
        desktop().msgBox(QStringLiteral("打开文件为非本图标库类型，请核查！"));
        return;
    }
    // Taken over only after a successful load, so a refused file does not become the target of
    // later saves.
    filestr(kind) = name;
    grid::GridWindow& g = grid(kind);
    g.cur_Sec = 1;
    g.slot().grid_curPage = 1;
    g.dis_Section(1);
    clearSelection(kind);
}

// Asks for a name only when the library has none; otherwise it writes to the known file without a
// question.
bool save_IconLib(IconLibraryKind kind)
{
    if (filestr(kind).isEmpty()) {
        desktop().msgBox(QStringLiteral("图标库内容更改，请重新保存图标库文件！"));
        if (!askFile(kind))
            return false;
    }
    return Model_base::save_ICON(filestr(kind), slotOf(kind));
}

// Empties the library and deletes its pictures from the disk. Only the question and the choice of
// a file can stop it; after those it runs to the end and returns true.
bool re_set(IconLibraryKind kind)
{
    if (desktop().msgBox(QStringLiteral("清空数据行将从磁盘删除本图标库中全部图片文件，是否继续？"), vbYesNo + vbQuestion)
        != vbYes)
        return false;
    // Where the emptied library goes is settled before anything is deleted.
    if (filestr(kind).isEmpty()) {
        desktop().msgBox(QStringLiteral("图标库内容更改，请重新保存图标库文件！"));
        if (!askFile(kind))
            return false;
    }
    grid::GridWindow& g = grid(kind);
    const int s = slotOf(kind);
    GridSlot& slot = grid_Slot(s);
    Module1::grid_curSlot = s;
    slot.grid_Built = 1;
    slot.grid_extraCol = 0;
    g.num_col = kColumns;
    slot.grid_numCol = kColumns;
    slot.grid_curPage = 1;
    g.cur_Sec = 1;
    clearSelection(kind);
    // Counts display lines, which serve as row numbers here because picture windows give every row
    // one line.
    const int T = g.find_allChuguan();
    for (int r = 1; r <= T; ++r)
        for (int c = 1; c <= kColumns; ++c) {
            const QString path = slot.cell(c, r);
            if (path.isEmpty())
                continue;
            // The result is not needed: the cell is emptied either way, and deleteCell has already
            // named a picture it could not remove.
            deleteCell(kind, r, c);
            slot.setCell(c, r, QString());
        }
    Model_base::save_ICON(filestr(kind), s);
    g.init_FrmPictures();
    return true;
}

// Clearing the built flag makes the next cmd_Open return true. The page's texts go back into the
// slot, so they have to match it by then.
void leave(IconLibraryKind kind)
{
    grid::GridWindow& g = grid(kind);
    const int s = slotOf(kind);
    Module1::grid_FormUsed[size_t(s)] = 0;
    grid_Slot(s).grid_Built = 0;
    g.save_screenData();
}

IconSelection& selection(IconLibraryKind kind)
{
    return selections()[indexOf(kind)];
}

int library_Row(IconLibraryKind kind, int r)
{
    return grid(kind).pageFirstLine() + r - 1;
}

QString cell_Path(IconLibraryKind kind, int k)
{
    const grid::GridWindow& g = grid(kind);
    return grid_Slot(slotOf(kind)).cell(g.cellColumn(k), library_Row(kind, g.cellLine(k)));
}

// Either button moves the selection, but only the right one returns true. Cell 0 is the hidden
// template and is ignored.
bool Image2_MouseDown(IconLibraryKind kind, int k, int button)
{
    if (k <= 0)
        return false;
    const grid::GridWindow& g = grid(kind);
    IconSelection& s = selection(kind);
    s.sel_Row = g.cellLine(k);
    s.sel_Col = g.cellColumn(k);
    s.sel_Cell = k;
    return button == kRightButton;
}

bool Image2_DblClick(IconLibraryKind kind, int k)
{
    if (k <= 0 || !bindingArmed())
        return false;
    const QString path = cell_Path(kind, k);
    if (path.isEmpty()) {
        desktop().msgBox(QStringLiteral("所选择图标单元没有图标文件，请核查！"));
        return false;
    }
    // Set before the element is looked up, so the path stays here even when no element is being
    // edited and the binding is refused.
    R_Layout::cur_IconFile = path;
    const ModelPtr node = Model_base::cur_EditNode;
    if (!node) {
        bindingFailed(kind);
        return false;
    }
    // An element of these kinds that has no icon item yet falls through to preparePlacing, like
    // the other kinds.
    if (rebindsInPlace(node->type_ID))
        if (const int item = Model_continuos::find_iconItem(*node); item > 0)
            return rebind(kind, *node, item, path);
    return preparePlacing(kind, path);
}

bool m_importICON_Click(IconLibraryKind kind)
{
    const IconSelection s = selection(kind);
    if (s.sel_Cell <= 0)
        return false;
    const QString chosen = desktop().openFileName(QString(), kPictureFilter);
    if (chosen.isEmpty())
        return false;
    const QString path = kind == IconLibraryKind::Devices ? importDevice(chosen) : importPart(chosen);
    if (path.isEmpty())
        return false;
    grid::GridWindow& g = grid(kind);
    const int row = library_Row(kind, s.sel_Row);
    grid_Slot(slotOf(kind)).setCell(s.sel_Col, row, path);
    // The page's text has to follow the slot: leave writes the page back, and an old text would
    // undo the import. loadPicture also goes by the cell's text, so it comes last.
    g.Text1[size_t(s.sel_Cell)] = path;
    save_IconLib(kind);
    g.loadPicture(s.sel_Cell, row, s.sel_Col);
    return true;
}

bool m_delICON_Click(IconLibraryKind kind)
{
    const IconSelection s = selection(kind);
    if (s.sel_Cell <= 0)
        return false;
    const int row = library_Row(kind, s.sel_Row);
    GridSlot& slot = grid_Slot(slotOf(kind));
    const QString path = slot.cell(s.sel_Col, row);
    if (path.isEmpty())
        return false;
    // Only a failed removal keeps the cell. A picture outside the library's folder stays on the
    // disk while its cell is emptied.
    if (removePicture(kind, path) == Removal::Failed) {
        desktop().msgBox(kind == IconLibraryKind::Devices ? QStringLiteral("图标文件删除有误，或图标文件正在被使用，请核查！")
                                                          : QStringLiteral("图标文件删除有误，图标文件正在被使用、或目录文件夹被打开，请核查！"));
        return false;
    }
    grid::GridWindow& g = grid(kind);
    // The null image shows nothing, and the control returns to the form's picture size.
    g.Image2[size_t(s.sel_Cell)] = grid::PictureCell{QImage(), g.form().picture, false};
    slot.setCell(s.sel_Col, row, QString());
    g.Text1[size_t(s.sel_Cell)].clear();
    save_IconLib(kind);
    return true;
}

int del_IconFile(int row, int column)
{
    return deleteCell(IconLibraryKind::Devices, row, column);
}

int del_IconFolder(int row, int column)
{
    return deleteCell(IconLibraryKind::Parts, row, column);
}

// Ends references obtained from grid() and drops both selections and active marks. The slots and
// the library file names are not touched here.
void reset_IconWindows()
{
    for (auto& w : windows())
        w.reset();
    for (auto& s : selections())
        s = IconSelection();
    icon_ActiveID = 0;
    prtIcon_ActiveID = 0;
}

}  // namespace kova::icon_Windows
