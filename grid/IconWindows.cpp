#include "grid/IconWindows.h"

#include "drawing/LayoutWindow.h"
#include "persistence/FileLines.h"
#include "persistence/IconLibrary.h"
#include "persistence/ModelCommands.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <optional>

namespace kova::icon_Windows {

using Module1::GridSlot;
using Module1::grid_Slot;

namespace {

constexpr int kColumns = 10;
constexpr int kPageRows = 60;
const QString kLibraryFilter = QStringLiteral("所有文件(*.KVicon)|*.KVicon");

int icon_ActiveID = 0;
int prtIcon_ActiveID = 0;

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

std::array<std::optional<grid::GridWindow>, 2>& windows()
{
    static std::array<std::optional<grid::GridWindow>, 2> w;
    return w;
}

size_t indexOf(IconLibraryKind kind)
{
    return kind == IconLibraryKind::Devices ? 0 : 1;
}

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
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

// The library's picture folder, resolved; empty when it is not there.
QString pictureFolder(IconLibraryKind kind)
{
    const textfile::FileResult r = textfile::findPath(kind == IconLibraryKind::Devices ? QStringLiteral("\\Data\\ICON\\machine图标")
                                                                                      : QStringLiteral("\\Data\\ICON\\part图标"));
    return r.ok() ? QFileInfo(r.path).canonicalFilePath() : QString();
}

void deletionFailed(const QString& path)
{
    desktop().msgBox(QStringLiteral("图标文件名: ") + path
                     + QStringLiteral("删除有误，图标文件正在被使用、或丢失、或目录文件夹被打开，请核查！"));
}

// The picture of a cell off the disk: the file (devices) or its folder (parts), only when it lies
// inside the library's picture folder; anything else is left alone without a word.
void deletePicture(IconLibraryKind kind, const QString& path)
{
    const QString root = pictureFolder(kind);
    if (root.isEmpty())
        return;
    if (kind == IconLibraryKind::Devices) {
        const QString file = files::native_Path(path);
        const QString target = resolved(file);
        if (!target.startsWith(root + QLatin1Char('/')))
            return;
        QFile f(file);
        if (f.exists())
            f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
        if (!f.exists() || !f.remove())
            deletionFailed(path);
        return;
    }
    const QString folderPath = path.left(path.lastIndexOf(QLatin1Char('\\')));
    const QString folder = files::native_Path(folderPath);
    const QString target = resolved(folder);
    if (!target.startsWith(root + QLatin1Char('/')))
        return;
    QDir dir(folder);
    if (!dir.exists() || !dir.removeRecursively())
        deletionFailed(folderPath);
}

}  // namespace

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
    g.beng_ID = 100;
    slot.grid_bengID = 1;
    g.num_col = kColumns;
    g.cur_roll = 0;
    slot.grid_numCol = kColumns;
    slot.grid_curPage = 1;
    g.cur_Sec = 1;
    g.Form_Load();
    g.Label3.clear();
    for (int c = 1; c <= kColumns; ++c)
        g.Label3.push_back(QStringLiteral("列") + QString::number(c));
    R_Layout::cur_IconFile.clear();
}

void build(IconLibraryKind kind)
{
    grid(kind).init_FrmPictures();
    grid_Slot(slotOf(kind)).grid_Built = 1;
}

bool m_nextpage_Click(IconLibraryKind kind)
{
    return grid(kind).turn_Page(1);
}

bool m_prepage_Click(IconLibraryKind kind)
{
    return grid(kind).turn_Page(-1);
}

bool Command1_Click(IconLibraryKind kind)
{
    grid::GridWindow& g = grid(kind);
    const int r = g.count_pageRows(g.cur_Sec);
    if (!g.add_Row())
        return false;
    grid::cut_Pages(g.slot());
    if (r == g.slot().grid_pageRows)
        return m_nextpage_Click(kind);
    return false;
}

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
    filestr(kind) = name;
    grid::GridWindow& g = grid(kind);
    g.cur_Sec = 1;
    g.slot().grid_curPage = 1;
    g.dis_Section(1);
}

bool save_IconLib(IconLibraryKind kind)
{
    if (filestr(kind).isEmpty()) {
        desktop().msgBox(QStringLiteral("图标库内容更改，请重新保存图标库文件！"));
        if (!askFile(kind))
            return false;
    }
    return Model_base::save_ICON(filestr(kind), slotOf(kind));
}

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
    const int T = g.find_allChuguan();
    for (int r = 1; r <= T; ++r)
        for (int c = 1; c <= kColumns; ++c) {
            const QString path = slot.cell(c, r);
            if (path.isEmpty())
                continue;
            deletePicture(kind, path);
            slot.setCell(c, r, QString());
        }
    Model_base::save_ICON(filestr(kind), s);
    g.init_FrmPictures();
    return true;
}

void leave(IconLibraryKind kind)
{
    grid::GridWindow& g = grid(kind);
    const int s = slotOf(kind);
    Module1::grid_FormUsed[size_t(s)] = 0;
    grid_Slot(s).grid_Built = 0;
    g.save_screenData();
}

void reset_IconWindows()
{
    for (auto& w : windows())
        w.reset();
    icon_ActiveID = 0;
    prtIcon_ActiveID = 0;
}

}  // namespace kova::icon_Windows
