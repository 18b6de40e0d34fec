/*
 * Turns one drawing item into lines and back, and resolves the picture path an icon item holds.
 * The lines carry no field names, so writer and reader must go through the fields in the same
 * order with matching kinds of value; a field added to one alone shifts all that follow. Reading
 * turns an icon's stored text into a held path without testing that the picture exists. icon_File
 * and icon_Named test that when asked, both through namedPath.
 */
#include "persistence/DrawingRecord.h"

#include "engine/model/Drawings.h"
#include "persistence/FileLines.h"
#include "platform/textfile/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace kova::Model_files {

using files::ReadStop;

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Whether a held picture is the program folder's own form: the folder and a separator.
bool belowProgramFolder(const QString& held)
{
    // The separator test keeps "/opt/app2/x.png" from counting as below "/opt/app". The size test
    // comes first, so the folder's own path is refused before the character after it is looked at.
    const QString folder = textfile::programFolder();
    return !folder.isEmpty() && held.size() > folder.size() && held.startsWith(folder)
           && isSeparator(held[folder.size()]);
}
}  // namespace

QString held_IconPath(const QString& stored)
{
    if (stored.startsWith(QLatin1Char('/')))
        return QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With the folder "/opt/app", the text "Data\x.png" becomes "/opt/app\Data\x.png". Its
    // backslashes stay, which is why belowProgramFolder takes either separator.
    const QString folder = textfile::programFolder();
    return stored.startsWith(QLatin1Char('\\')) ? folder + stored : folder + QLatin1Char('\\') + stored;
}

namespace {
// What a held picture names, found as a model may name one (below the program folder with letter
// case ignored, or a full path without "." or ".." steps); empty when nothing is there.
QString namedPath(const QString& held)
{
    if (held.isEmpty())
        return QString();
    // The program folder may itself start with "/", so only a path outside it is judged here.
    // "/a/../b.png" cleans to "/b.png", differs from what was held and is refused.
    if (!belowProgramFolder(held) && held.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(held) == held && QFileInfo::exists(held) ? held : QString();
    const textfile::FileResult found = textfile::findPath(held);
    return found.ok() ? found.path : QString();
}
}  // namespace

QString icon_File(const QString& held)
{
    const QString path = namedPath(held);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

bool icon_Named(const QString& held)
{
    return !namedPath(held).isEmpty();
}

void write_DrawingRecord(files::LineWriter& w, int index)
{
    static const drawings fresh;
    const drawings* found = Model_drawings::item(index);
    const drawings& d = found ? *found : fresh;
    w.number(index);
    // The flag array is indexed only for a slot of the pool; any other index writes 0.
    w.number(index >= 1 && index <= Model_drawings::kPoolSize ? Model_drawings::draw_Visible[size_t(index)] : 0);
    w.number(d.N);
    w.number(d.typeID);
    w.text(d.model_Name);
    w.single(d.current_X);
    w.single(d.current_Y);
    w.single(d.width);
    w.single(d.Length);
    w.single(d.radius);
    w.number(d.color);
    w.number(d.line_Type);
    w.number(d.line_Width);
    w.number(d.icon_ID);
    w.number(d.outer_W);
    w.number(d.inner_W);
    w.number(d.icon_width);
    w.number(d.icon_height);
    w.text(d.Font_Name);
    w.text(d.Font_Bold);
    w.number(d.Font_Size);
    // An empty str beside a filled missing_Picture means the picture is not held now; writing the
    // stored text back keeps the model's reference through a save.
    if (d.str.isEmpty() && !d.missing_Picture.isEmpty())
        w.text(d.missing_Picture);  // as it was read
    else
        w.text(d.typeID == DrawKind::Icon && !d.str.isEmpty() ? files::stored_ProgramPath(d.str) : d.str);
    const int n = d.num_point;
    w.number(n);
    for (int j = 1; j <= n && j <= drawings::kMaxPoints; ++j) {
        float x = 0.0f, y = 0.0f;
        d.get_pipePoint(j, x, y);
        w.single(x);
        w.single(y);
    }
}

void read_DrawingRecord(files::LineReader& r, int& visible, drawings& item)
{
    visible = r.int16();
    item.N = r.int16();
    item.typeID = r.int16();
    item.model_Name = r.text();
    item.current_X = r.single();
    item.current_Y = r.single();
    item.width = r.single();
    item.Length = r.single();
    item.radius = r.single();
    item.color = r.int32();
    item.line_Type = r.int16();
    item.line_Width = r.int16();
    item.icon_ID = r.int32();
    item.outer_W = r.int16();
    item.inner_W = r.int16();
    item.icon_width = r.int32();
    item.icon_height = r.int32();
    item.Font_Name = r.text();
    item.Font_Bold = r.text();
    item.Font_Size = r.int16();
    item.str = r.text();
    if (item.typeID == DrawKind::Icon && !item.str.isEmpty()) {
        item.missing_Picture = item.str;  // the stored form, until the picture is known to show
        item.str = held_IconPath(item.str);
    }
    // Checked before num_point is set, so a refused count never reaches the item.
    const int n = r.int16();
    if (n < 0 || n > drawings::kMaxPoints)
        throw ReadStop{files::count_OutOfRange(n, drawings::kMaxPoints)};
    item.num_point = n;
    for (int j = 1; j <= n; ++j) {
        // Two statements, because C++ leaves the order of reads inside one argument list open and
        // x must come first.
        const float x = r.single();
        const float y = r.single();
        item.set_pipePoint(j, x, y);
    }
}

}  // namespace kova::Model_files
