#include "platform/spreadsheet/BookData.h"
#include "platform/spreadsheet/NumberFormat.h"

#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kova::xl {

namespace {

const Variant kEmpty;

constexpr qint64 kMaxFileBytes = 512ll << 20;

Status unreadable(const QString& path, const QString& why)
{
    return Status::failure(QStringLiteral("无法读取工作簿文件：") + path + QStringLiteral("（") + why + QStringLiteral("）"));
}

// Why the system refused to open a file, in the program's words (the C library's are English).
QString openRefusal(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("文件不存在");
    case ENOTDIR: return QStringLiteral("路径未找到");
    case EACCES:
    case EPERM: return QStringLiteral("没有读取权限");
    case ENAMETOOLONG: return QStringLiteral("文件名过长");
    case ELOOP: return QStringLiteral("符号链接层数过多");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件过多");
    case ENOMEM: return QStringLiteral("内存不足");
    default: return QStringLiteral("系统错误（编号") + QString::number(error) + QStringLiteral("）");
    }
}

// The whole file, from a regular file only: a FIFO or a device is refused at once (the open does
// not wait for a writer), and the size is checked on the opened file before anything is read.
Status readBookFile(const QString& path, QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unreadable(path, openRefusal(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable(path, QStringLiteral("不是普通文件"));
    }
    if (st.st_size > kMaxFileBytes) {
        ::close(fd);
        return Status::failure(msg::tooLarge(path));
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable(path, f.errorString());
    }
    // The file may have grown since: never more than the limit.
    bytes = f.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return Status::failure(msg::tooLarge(path));
    return Status();
}

bool validCell(int32_t r, int32_t c)
{
    return r >= 1 && r <= kMaxRows && c >= 1 && c <= kMaxColumns;
}

Status rangeTooLarge(const QString& ref)
{
    return Status::failure(QStringLiteral("数据区域过大：") + ref + QStringLiteral("（超过 ")
                           + QString::number(kMaxRangeCells) + QStringLiteral(" 个单元格）"));
}

Status noRange(const QString& sheet, const QString& ref)
{
    return Status::failure(QStringLiteral("工作表 ") + sheet + QStringLiteral(" 中没有数据区域 ") + ref);
}

Status closedBook()
{
    return Status::failure(QStringLiteral("工作簿已关闭"));
}

QString stripEquals(const QString& f)
{
    QString t = f.trimmed();
    if (t.startsWith(u'='))
        t.remove(0, 1);
    return t;
}

bool validSheetName(const QString& n)
{
    if (n.isEmpty() || n.size() > 31 || n.startsWith(u'\'') || n.endsWith(u'\''))
        return false;
    for (QChar ch : n)
        if (ch == u':' || ch == u'\\' || ch == u'/' || ch == u'?' || ch == u'*' || ch == u'[' || ch == u']')
            return false;
    return true;
}

bool validDefinedName(const QString& n)
{
    if (n.isEmpty() || n.size() > 255)
        return false;
    const QChar f = n.front();
    if (!(f.isLetter() || f == u'_' || f == u'\\'))
        return false;
    for (QChar ch : n)
        if (!(ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'\\'))
            return false;
    AreaRef probe;
    return !parseAreaRef(n, probe);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Range

Variant Range::value() const
{
    if (!sheet_)
        return Variant();
    if (area_.cells() == 1)
        return sheet_->value(area_.row1, area_.col1);
    const int32_t nr = area_.rows(), nc = area_.columns();
    ArrayPtr arr = SafeArray::create({ArrayBound{1, nr}, ArrayBound{1, nc}});
    std::vector<Variant>& cells = arr->data();
    const SheetData& sd = BookIo::data(*sheet_);
    for (auto it = sd.rows.lower_bound(area_.row1); it != sd.rows.end() && it->first <= area_.row2; ++it) {
        const CellRow& row = it->second;
        for (auto c = row.lower_bound(area_.col1); c != row.end() && c->first <= area_.col2; ++c)
            cells[size_t(it->first - area_.row1) + size_t(c->first - area_.col1) * size_t(nr)] = c->second.value;
    }
    return Variant(arr);
}

Variant Range::cellValue(int32_t r, int32_t c) const
{
    if (!sheet_)
        return Variant();
    return sheet_->value(area_.row1 + r - 1, area_.col1 + c - 1);
}

Status Range::setValue(const Variant& value)
{
    if (!sheet_)
        return Status::failure(QStringLiteral("数据区域无效"));
    if (area_.cells() > kMaxRangeCells)
        return rangeTooLarge(address());
    const Variant& v = value.deref();
    if (!v.isArray()) {
        for (int32_t r = area_.row1; r <= area_.row2; ++r)
            for (int32_t c = area_.col1; c <= area_.col2; ++c)
                if (Status s = sheet_->setValue(r, c, v); !s)
                    return s;
        return Status();
    }
    const ArrayPtr& arr = v.arrayRef();
    if (!arr || arr->dims() < 1 || arr->dims() > 2)
        return Status::failure(QStringLiteral("写入数据区域的数组必须是一维或二维数组"));
    const Variant na = Variant::error(2042);
    const std::vector<ArrayBound>& b = arr->bounds();
    for (int32_t r = 0; r < area_.rows(); ++r) {
        for (int32_t c = 0; c < area_.columns(); ++c) {
            const Variant* src = &na;
            if (arr->dims() == 2) {
                if (r < b[0].count && c < b[1].count)
                    src = &arr->data()[size_t(r) + size_t(c) * size_t(b[0].count)];
            } else if (c < b[0].count) {
                // A one-dimensional array fills each row alike.
                src = &arr->data()[size_t(c)];
            }
            if (Status s = sheet_->setValue(area_.row1 + r, area_.col1 + c, src->deref()); !s)
                return s;
        }
    }
    return Status();
}

QString Range::text() const
{
    return sheet_ ? sheet_->text(area_.row1, area_.col1) : QString();
}

Range Range::cell(int32_t r, int32_t c) const
{
    if (!sheet_)
        return {};
    const int32_t rr = area_.row1 + r - 1, cc = area_.col1 + c - 1;
    if (!validCell(rr, cc))
        return {};
    return Range(sheet_, Area{rr, cc, rr, cc});
}

// ---------------------------------------------------------------------------------------------
// Worksheet

Worksheet::Worksheet(std::unique_ptr<SheetData> d) : d_(std::move(d)) {}
Worksheet::~Worksheet() = default;

const QString& Worksheet::name() const { return d_->name; }
int Worksheet::index() const { return d_->index; }
Workbook* Worksheet::parent() const { return d_->book; }

const Variant& Worksheet::value(int32_t row, int32_t column) const
{
    const auto r = d_->rows.find(row);
    if (r == d_->rows.end())
        return kEmpty;
    const auto c = r->second.find(column);
    return c == r->second.end() ? kEmpty : c->second.value;
}

Status Worksheet::setValue(int32_t row, int32_t column, const Variant& value)
{
    if (!d_->book)
        return closedBook();
    if (!validCell(row, column))
        return Status::failure(QStringLiteral("单元格位置无效：行 ") + QString::number(row)
                               + QStringLiteral(" 列 ") + QString::number(column));
    const Variant& v = value.deref();
    Variant stored;
    switch (v.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
        break;
    case Variant::Type::Boolean:
        stored = Variant(v.boolValue());
        break;
    case Variant::Type::String:
        if (v.stringValue().size() > 32767)
            return Status::failure(QStringLiteral("单元格文本过长（最多 32767 个字符）"));
        stored = v;
        break;
    case Variant::Type::Error:
        stored = v;
        break;
    case Variant::Type::Date:
        stored = v;
        break;
    case Variant::Type::Byte:
    case Variant::Type::Integer:
    case Variant::Type::Long:
    case Variant::Type::Single:
    case Variant::Type::Double:
    case Variant::Type::Currency: {
        const double x = vb::toDouble(v);
        if (!std::isfinite(x))
            return Status::failure(QStringLiteral("单元格数值无效"));
        stored = Variant(x);
        break;
    }
    default:
        return Status::failure(QStringLiteral("不能写入单元格的值：") + v.typeName());
    }
    auto rowIt = d_->rows.find(row);
    if (stored.type() == Variant::Type::Empty) {
        if (rowIt == d_->rows.end())
            return Status();
        auto c = rowIt->second.find(column);
        if (c == rowIt->second.end())
            return Status();
        c->second.value = Variant();
        c->second.original = false;
        d_->dirty = true;
        return Status();
    }
    CellRow& cells = d_->rows[row];
    auto [it, fresh] = cells.try_emplace(column);
    Cell& cell = it->second;
    if (fresh)
        cell.style = d_->blanks.at(row, column);  // a blank cell of the file keeps its format
    if (stored.type() == Variant::Type::Date) {
        NumberFormats& f = BookIo::data(*d_->book).formats;
        if (!f.isDate(cell.style)) {
            const double x = stored.dateValue();
            const bool withTime = x != std::floor(x);
            int& xf = withTime ? f.dateTimeXf : f.dateXf;
            if (xf < 0) {
                // Cells without a format use format 0: it must stay the plain one.
                if (f.xfFormat.empty())
                    f.xfFormat.push_back(0);
                xf = int(f.xfFormat.size());
                f.xfFormat.push_back(withTime ? 22 : 14);
            }
            cell.style = xf;
        }
    }
    cell.value = std::move(stored);
    cell.original = false;
    d_->dirty = true;
    return Status();
}

QString Worksheet::numberFormat(int32_t row, int32_t column) const
{
    if (!d_->book)
        return QStringLiteral("General");
    const NumberFormats& formats = BookIo::data(*d_->book).formats;
    if (const auto r = d_->rows.find(row); r != d_->rows.end())
        if (const auto c = r->second.find(column); c != r->second.end())
            return formats.code(c->second.style);
    // A blank cell of the file with a format shows it.
    const int32_t style = d_->blanks.at(row, column);
    return style != 0 ? formats.code(style) : QStringLiteral("General");
}

QString Worksheet::text(int32_t row, int32_t column) const
{
    return displayText(value(row, column), numberFormat(row, column));
}

Range Worksheet::cells(int32_t row, int32_t column)
{
    if (!validCell(row, column))
        return {};
    return Range(shared_from_this(), Area{row, column, row, column});
}

Result<Range> Worksheet::range(const Area& a)
{
    if (!validCell(a.row1, a.col1) || !validCell(a.row2, a.col2) || a.row1 > a.row2 || a.col1 > a.col2)
        return noRange(d_->name, areaName(a));
    if (a.cells() > kMaxRangeCells)
        return rangeTooLarge(areaName(a));
    return Range(shared_from_this(), a);
}

Result<Range> Worksheet::range(const QString& reference)
{
    AreaRef ref;
    if (parseAreaRef(reference, ref)) {
        if (!ref.sheet.isEmpty() && !sameName(ref.sheet, d_->name))
            return noRange(d_->name, reference);
        return range(ref.area);
    }
    if (!d_->book)
        return closedBook();
    const DefinedName* dn = d_->book->findName(reference.trimmed(), d_->name);
    if (!dn || !parseAreaRef(stripEquals(dn->refersTo), ref))
        return noRange(d_->name, reference);
    // As in the application, a name reaches only ranges of the sheet asked.
    if (!ref.sheet.isEmpty() && !sameName(ref.sheet, d_->name))
        return noRange(d_->name, reference);
    return range(ref.area);
}

Area Worksheet::usedArea() const
{
    Area a{0, 0, 0, 0};
    bool any = false;
    for (const auto& [r, row] : d_->rows) {
        if (row.empty())
            continue;
        const int32_t c1 = row.begin()->first, c2 = row.rbegin()->first;
        if (!any) {
            a = Area{r, c1, r, c2};
            any = true;
        } else {
            a.row2 = r;
            a.col1 = std::min(a.col1, c1);
            a.col2 = std::max(a.col2, c2);
        }
    }
    return a;
}

bool Worksheet::isEmpty() const
{
    for (const auto& [r, row] : d_->rows)
        if (!row.empty())
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Workbook

Workbook::Workbook() : d_(std::make_unique<BookData>()) {}

Workbook::~Workbook()
{
    for (const WorksheetPtr& s : sheets_)
        BookIo::data(*s).book = nullptr;
}

Worksheet* BookIo::makeSheet(Workbook& book, const QString& name)
{
    auto sd = std::make_unique<SheetData>();
    sd->name = name;
    sd->book = &book;
    sd->index = int(book.sheets_.size()) + 1;
    book.sheets_.push_back(WorksheetPtr(new Worksheet(std::move(sd))));
    return book.sheets_.back().get();
}

Result<WorkbookPtr> Workbook::open(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return Status::failure(msg::fileMissing(path));
    if (fi.isDir())
        return unreadable(path, QStringLiteral("这是文件夹，不是文件"));
    QByteArray bytes;
    if (Status s = readBookFile(path, bytes); !s)
        return s;

    WorkbookPtr book(new Workbook());
    book->d_->path = fi.absoluteFilePath();
    static const char kZip[] = "PK\x03\x04";
    static const unsigned char kOle[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    Status s;
    if (bytes.startsWith(QByteArray(kZip, 4))) {
        s = BookIo::readXlsx(bytes, path, *book);
    } else if (bytes.size() >= 8 && memcmp(bytes.constData(), kOle, 8) == 0) {
        s = BookIo::readXls(path, *book);
    } else {
        s = Status::failure(msg::corrupt(path, QStringLiteral("不是 xlsx 或 xls 格式")));
    }
    if (!s)
        return s;
    return book;
}

WorkbookPtr Workbook::create()
{
    WorkbookPtr book(new Workbook());
    NumberFormats& f = book->d_->formats;
    f.xfFormat = {0, 14, 22};
    f.dateXf = 1;
    f.dateTimeXf = 2;
    book->addWorksheet(QStringLiteral("Sheet1"));
    book->d_->sheetsAdded = false;
    for (const WorksheetPtr& s : book->sheets_)
        BookIo::data(*s).dirty = false;
    return book;
}

const QString& Workbook::fullName() const { return d_->path; }
QString Workbook::name() const { return d_->path.isEmpty() ? QStringLiteral("Book1") : QFileInfo(d_->path).fileName(); }
Workbook::Format Workbook::format() const { return d_->format; }
bool Workbook::date1904() const { return d_->date1904; }
const std::vector<WorksheetPtr>& Workbook::worksheets() const { return sheets_; }

WorksheetPtr Workbook::worksheet(const QString& name) const
{
    for (const WorksheetPtr& s : sheets_)
        if (sameName(s->name(), name))
            return s;
    return nullptr;
}

WorksheetPtr Workbook::worksheet(int index) const
{
    if (index < 1 || size_t(index) > sheets_.size())
        return nullptr;
    return sheets_[size_t(index - 1)];
}

Result<WorksheetPtr> Workbook::addWorksheet(const QString& name)
{
    if (d_->closed)
        return closedBook();
    if (!validSheetName(name) || worksheet(name))
        return Status::failure(QStringLiteral("工作表名称无效或重复：") + name);
    for (const SheetEntry& e : d_->entries)
        if (sameName(e.name, name))
            return Status::failure(QStringLiteral("工作表名称无效或重复：") + name);
    Worksheet* ws = BookIo::makeSheet(*this, name);
    SheetData& sd = BookIo::data(*ws);
    SheetEntry e;
    e.name = name;
    e.worksheet = sd.index;
    sd.sheetEntry = int(d_->entries.size());
    d_->entries.push_back(e);
    sd.dirty = true;
    d_->sheetsAdded = true;
    return sheets_.back();
}

const std::vector<DefinedName>& Workbook::names() const { return d_->names; }

const DefinedName* Workbook::findName(const QString& name, const QString& sheet) const
{
    if (!sheet.isEmpty())
        for (const DefinedName& n : d_->names)
            if (!n.sheet.isEmpty() && sameName(n.sheet, sheet) && sameName(n.name, name))
                return &n;
    for (const DefinedName& n : d_->names)
        if (n.sheet.isEmpty() && sameName(n.name, name))
            return &n;
    return nullptr;
}

Status Workbook::setName(const QString& name, const QString& refersTo, const QString& sheet)
{
    if (d_->closed)
        return closedBook();
    if (!validDefinedName(name))
        return Status::failure(QStringLiteral("名称无效：") + name);
    if (!sheet.isEmpty() && !worksheet(sheet))
        return Status::failure(QStringLiteral("工作表不存在：") + sheet);
    AreaRef ref;
    const QString target = stripEquals(refersTo);
    if (!parseAreaRef(target, ref) || (ref.sheet.isEmpty() && sheet.isEmpty())
        || (!ref.sheet.isEmpty() && !worksheet(ref.sheet)))
        return Status::failure(QStringLiteral("名称的引用无效：") + refersTo);
    const QString onSheet = ref.sheet.isEmpty() ? worksheet(sheet)->name() : worksheet(ref.sheet)->name();
    DefinedName dn;
    dn.name = name;
    dn.refersTo = quoteSheetName(onSheet) + QLatin1Char('!') + areaName(ref.area, true);
    dn.sheet = sheet.isEmpty() ? QString() : worksheet(sheet)->name();
    d_->namesDirty = true;
    for (DefinedName& n : d_->names) {
        if (sameName(n.name, name) && sameName(n.sheet, dn.sheet)) {
            n.refersTo = dn.refersTo;
            return Status();
        }
    }
    d_->names.push_back(dn);
    return Status();
}

Result<Range> Workbook::range(const QString& nameOrReference)
{
    if (d_->closed)
        return closedBook();
    AreaRef ref;
    if (parseAreaRef(nameOrReference, ref)) {
        if (ref.sheet.isEmpty())
            return Status::failure(QStringLiteral("数据区域未指明工作表：") + nameOrReference);
        WorksheetPtr ws = worksheet(ref.sheet);
        if (!ws)
            return Status::failure(QStringLiteral("工作表不存在：") + ref.sheet);
        return ws->range(ref.area);
    }
    QString nm = nameOrReference.trimmed();
    QString scope;
    const qsizetype bang = nm.lastIndexOf(u'!');
    if (bang > 0) {
        scope = nm.left(bang);
        if (scope.size() >= 2 && scope.startsWith(u'\'') && scope.endsWith(u'\''))
            scope = scope.mid(1, scope.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        nm = nm.mid(bang + 1);
    }
    const DefinedName* dn = findName(nm, scope);
    if (!dn || !parseAreaRef(stripEquals(dn->refersTo), ref))
        return Status::failure(QStringLiteral("工作簿中没有数据区域 ") + nameOrReference);
    WorksheetPtr ws = worksheet(ref.sheet.isEmpty() ? dn->sheet : ref.sheet);
    if (!ws)
        return Status::failure(QStringLiteral("工作簿中没有数据区域 ") + nameOrReference);
    return ws->range(ref.area);
}

bool Workbook::saved() const
{
    if (d_->namesDirty || d_->sheetsAdded)
        return false;
    for (const WorksheetPtr& s : sheets_)
        if (BookIo::data(*s).dirty)
            return false;
    return true;
}

Status Workbook::save()
{
    if (d_->closed)
        return closedBook();
    if (d_->path.isEmpty())
        return Status::failure(QStringLiteral("工作簿尚未指定保存路径"));
    if (d_->format == Format::Xls)
        return Status::failure(QStringLiteral("不能保存为 .xls 格式，请另存为 .xlsx：") + d_->path);
    return saveAs(d_->path);
}

Status Workbook::saveAs(const QString& path)
{
    if (d_->closed)
        return closedBook();
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return Status::failure(QStringLiteral("不能保存为 .xls 格式，请另存为 .xlsx：") + path);
    QByteArray bytes;
    if (Status s = BookIo::writeXlsx(*this, bytes); !s)
        return s;
    // Written aside and moved into place only once complete. The flush comes before the commit,
    // whose own flush loses a refused write and renames the cut file over the old one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush() || !out.commit())
        return Status::failure(QStringLiteral("保存工作簿失败：") + path + QStringLiteral("（")
                               + out.errorString() + QStringLiteral("）"));
    // Continue from what was written, so that the next save copies from this package.
    Workbook fresh;
    if (Status s = BookIo::readXlsx(bytes, path, fresh); !s)
        return Status::failure(QStringLiteral("保存后重新读取工作簿失败：") + s.error());
    if (fresh.sheets_.size() != sheets_.size())
        return Status::failure(QStringLiteral("保存后重新读取工作簿失败：") + path);
    fresh.d_->path = QFileInfo(path).absoluteFilePath();
    d_ = std::move(fresh.d_);
    for (size_t i = 0; i < sheets_.size(); ++i) {
        sheets_[i]->d_ = std::move(fresh.sheets_[i]->d_);
        sheets_[i]->d_->book = this;
    }
    fresh.sheets_.clear();
    return Status();
}

void Workbook::close()
{
    d_->closed = true;
    for (const WorksheetPtr& s : sheets_)
        BookIo::data(*s).book = nullptr;
    sheets_.clear();
    d_->names.clear();
    d_->package.clear();
}

bool Workbook::isClosed() const { return d_->closed; }

// ---------------------------------------------------------------------------------------------
// Application

Application::Application() = default;
Application::~Application() = default;

Result<WorkbookPtr> Application::open(const QString& path)
{
    Result<WorkbookPtr> r = Workbook::open(path);
    if (r)
        books_.push_back(*r);
    return r;
}

WorkbookPtr Application::add()
{
    books_.push_back(Workbook::create());
    return books_.back();
}

std::vector<WorkbookPtr> Application::workbooks() const
{
    std::vector<WorkbookPtr> out;
    for (const WorkbookPtr& b : books_)
        if (!b->isClosed())
            out.push_back(b);
    return out;
}

void Application::quit()
{
    for (const WorkbookPtr& b : books_)
        b->close();
    books_.clear();
}

}  // namespace kova::xl
