// Mdata: creation, shape, cells, copy, attributes, columns, sections, rows and the info message.
#include "datatables/Mdata.h"

#include "datatables/MdataTable.h"
#include "platform/automation/Convert.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace kova {

namespace {

// Arguments the interface declares 16-bit: a value outside that range cannot have come through it.
void check16(std::initializer_list<int> values)
{
    // Callers run this before touching any table, so a value such as 40000 raises the overflow
    // while the old contents are still in place.
    for (int v : values)
        if (v < -32768 || v > 32767)
            throw VbError(vberr::Overflow);
}

int32_t sectionsFor(int32_t rows)
{
    // Rounds up: exactly kSectionRows rows need one section, one row more needs two. Zero or
    // negative rows need none.
    return rows <= 0 ? 0 : (rows + Mdata::kSectionRows - 1) / Mdata::kSectionRows;
}

}  // namespace

// The operations on a whole table (its allocation, copy, conversion, sort, extremes) and the
// workbook read may take long: a script's Timeout reads its clock after them.
Mdata::Mdata()
{
    for (MemberId id : {id_Redefine_guanBeng, id_Redefine_dataStr, id_Redefine_dataInt, id_Redefine_dataSingle,
                        id_Redefine, id_copy_Data, id_convert_Data, id_sortVar, id_AMIN, id_AMAX, id_ReadExcel})
        setTakesLong(id);
}

Mdata::~Mdata() = default;

std::shared_ptr<Mdata> Mdata::create()
{
    return std::make_shared<Mdata>();
}

// Answers how many subscripts address a cell, or 0 when there is no such cell. nDim is one more
// than that number: 1 means a single value, 2 one subscript, 3 two, 4 and above three. With nDim
// 3, i 2 and j 5 the answer is 2 and out holds 2, 5, k. Only the lower bounds are tested here, not
// the table's size.
int Mdata::cellIndex(int nDim, int i, int j, int k, int32_t out[3])
{
    out[0] = i;
    out[1] = j;
    out[2] = k;
    if (nDim == 2 && i >= 1)
        return 1;
    if (nDim == 3 && i >= 1 && j >= 1)
        return 2;
    if (nDim >= 4 && i >= 1 && j >= 1 && k >= 1)
        return 3;
    return 0;
}

// ---------------------------------------------------------------- attributes

void Mdata::set_Attr(const QString& attName, float value)
{
    for (int i = 1; i <= num_Attr; ++i) {
        // num_Attr is checked against the array on each step, so a count that is too large raises
        // an error instead of reading past the end.
        if (i > kMaxAttr)
            throw VbError(vberr::SubscriptOutOfRange);
        if (attr_Name[i].compare(attName, Qt::CaseInsensitive) == 0) {
            attr_Value[i] = value;
            return;
        }
    }
    // A new name takes the next slot. A full list throws before anything is written, and num_Attr
    // rises only once the slot is filled.
    const int slot = num_Attr + 1;
    if (slot < 1 || slot > kMaxAttr)
        throw VbError(vberr::SubscriptOutOfRange);
    attr_Name[slot] = attName;
    attr_Value[slot] = value;
    num_Attr = slot;
}

// Names match without regard to case. A missing name shows a message and answers 0, which a caller
// cannot tell from a stored 0.
float Mdata::get_Attr(const QString& attName)
{
    for (int i = 1; i <= num_Attr; ++i) {
        if (i > kMaxAttr)
            throw VbError(vberr::SubscriptOutOfRange);
        if (attr_Name[i].compare(attName, Qt::CaseInsensitive) == 0)
            return attr_Value[i];
    }
    desktop().msgBox(QStringLiteral("KOVA_DLL get_Attr: ") + attName
                         + QStringLiteral("属性不存在，或未被赋值，请核查！"),
                     vbOKOnly);
    return 0.0f;
}

void Mdata::get_AttrInfo(int IDD, QString& attName, float& attValue) const
{
    // The limit is the array size and not num_Attr, so a slot not yet in use is answered as it
    // stands.
    if (IDD < 1 || IDD > kMaxAttr)
        throw VbError(vberr::SubscriptOutOfRange);
    attName = attr_Name[IDD];
    attValue = attr_Value[IDD];
}

// ---------------------------------------------------------------- info message

void Mdata::get_info() const
{
    desktop().msgBox(QStringLiteral("Data_Name ==") + name + QStringLiteral("Data Type ==")
                         + QString::number(type_ID) + QStringLiteral("n_DIm ==") + QString::number(n_Dim),
                     vbOKOnly);
    // Single values and types outside 5 to 7 have no table to describe, so they get only the first
    // message.
    if (type_ID < 5 || type_ID > 7 || n_Dim < 2)
        return;
    const int need = n_Dim == 2 ? 1 : n_Dim == 3 ? 2 : 3;
    // n_Dim and the table can disagree, since the Redefine methods do not set n_Dim. The check
    // stops a description of dimensions the table lacks.
    if (tableDims(type_ID) < need)
        throw VbError(vberr::SubscriptOutOfRange);
    const QString kind = type_ID == 5 ? QStringLiteral("整型") : type_ID == 6 ? QStringLiteral("浮点型")
                                                                            : QStringLiteral("字符型");
    const QString b1 = QString::number(tableUpper(type_ID, 1));
    QString text;
    if (need == 1) {
        text = kind + QStringLiteral("一维数组 维数 =") + b1;
    } else {
        text = kind + (need == 2 ? QStringLiteral("二维数组 维数1 =") : QStringLiteral("三维数组 维数1 =")) + b1
               + QStringLiteral("维数2 ==") + QString::number(tableUpper(type_ID, 2));
        if (need == 3)
            text += QStringLiteral("维数3 ==") + QString::number(tableUpper(type_ID, 3));
    }
    desktop().msgBox(text, vbOKOnly);
}

// ---------------------------------------------------------------- re-dimensioning

void Mdata::growSections(int32_t needed)
{
    // Only ever enlarges. In split_SE the first subscript picks the field (1 the section's last
    // row, 2 its first row) and the second the section, so upper[1] is the number of sections
    // there is room for.
    if (split_SE.allocated() && split_SE.upper[1] >= needed)
        return;
    const int32_t cap = std::max<int32_t>(needed, split_SE.allocated() ? split_SE.upper[1] : 0);
    // Filled separately and moved in at the end, so the sections already written survive the new
    // allocation.
    Table<int> grown;
    grown.allocate(2, 2, std::max<int32_t>(cap, 1));
    if (split_SE.allocated()) {
        for (int32_t s = 1; s <= split_SE.upper[1]; ++s) {
            const int32_t e[2] = {1, s}, f[2] = {2, s};
            grown.at(e) = split_SE.at(e);
            grown.at(f) = split_SE.at(f);
        }
    }
    split_SE = std::move(grown);
}

void Mdata::Redefine_guanBeng(int nDim)
{
    check16({nDim});
    guanBeng.allocate(1, nDim);
    // The table windows write the sections of a resized table themselves: give them room for
    // every section the rows need, keeping those already written.
    if (n_Dim >= 3 && split_SE.allocated())
        growSections(sectionsFor(nDim));
}

// Like its two siblings, replaces just this one value table, always with two dimensions. The
// column, row and section tables and n_Dim stay as they were; Redefine is the call that rebuilds
// columns, rows and sections along with the values.
void Mdata::Redefine_dataStr(int nDim1, int nDim2)
{
    check16({nDim1, nDim2});
    data_Str.allocate(2, nDim1, nDim2);
}

void Mdata::Redefine_dataInt(int nDim1, int nDim2)
{
    check16({nDim1, nDim2});
    data_Int.allocate(2, nDim1, nDim2);
}

void Mdata::Redefine_dataSingle(int nDim1, int nDim2)
{
    check16({nDim1, nDim2});
    data_Single.allocate(2, nDim1, nDim2);
}

// Shapes the tables for the given type and dimensions but does not record them: type_ID and the
// n_Dim fields are the caller's to set, as copy_Data does beforehand.
void Mdata::Redefine(int typeID, int nDim, int nDim1, int nDim2, int nDim3)
{
    check16({typeID, nDim, nDim1, nDim2, nDim3});
    if (nDim == 1) {
        // A single value needs no table; those from an earlier shape are left in place.
        data = 0.0f;
        return;
    }

    // Columns, rows and the section table.
    const bool oneDim = nDim == 2 && nDim1 >= 1;
    // A one-dimensional array counts as one row whose elements are columns: nDim 2 with nDim1 8
    // gives 8 columns. A table has nDim1 rows and nDim2 columns, so 8 by 5 gives 8 rows and 5
    // columns.
    const bool table = nDim >= 3 && nDim1 >= 1 && nDim2 >= 1;
    if (oneDim || table) {
        const int cols = oneDim ? nDim1 : nDim2;
        col_Name.allocate(1, cols);
        col_Kind.allocate(1, cols);
        // Sized to the rows (never below 20 sections, which the table windows may use).
        Table<int> sections;
        sections.allocate(2, 2, oneDim ? 1 : std::max<int32_t>(kMinSections, sectionsFor(nDim1)));
        split_SE = std::move(sections);
        guanBeng.allocate(1, oneDim ? 1 : nDim1);
        num_Col = cols;
        for (int c = 1; c <= cols; ++c) {
            col_Name.at1(c) = QStringLiteral("列") + QString::number(c);
            col_Kind.at1(c) = 0;
        }
    }
    // Must equal the size sectionsFor divides by, or the loop below could write more sections than
    // growSections made room for.
    sec_NUM = kSectionRows;
    if (oneDim) {
        num_Guan = all_Chuguan = 1;
    } else if (table) {
        num_Guan = all_Chuguan = nDim1;
    }
    for (int r = 1; r <= num_Guan; ++r)
        guanBeng.at1(r) = 1;

    // Sections of sec_NUM rows; a row count that is a multiple of it ends with a full section.
    if (num_Guan >= 1) {
        growSections(sectionsFor(num_Guan));
        int count = 0;
        int s = 0;
        // If sec_NUM were 50, 120 rows would give sections 1-50, 51-100 and 101-120: the first two
        // close when count reaches 50, the third at the last row, starting at (3 - 1) * 50 + 1.
        // With 100 rows the full-section branch takes row 100, so no empty third section follows.
        for (int r = 1; r <= num_Guan; ++r) {
            ++count;
            if (count == sec_NUM) {
                ++s;
                num_Sect = s;
                const int32_t e[2] = {1, s}, f[2] = {2, s};
                split_SE.at(e) = r;
                split_SE.at(f) = r - sec_NUM + 1;
                count = 0;
            } else if (r == num_Guan) {
                ++s;
                num_Sect = s;
                const int32_t e[2] = {1, s}, f[2] = {2, s};
                split_SE.at(e) = r;
                split_SE.at(f) = (s - 1) * sec_NUM + 1;
                break;
            }
        }
    }
    cur_Sect = 1;

    // Value tables, fresh.
    auto shape = [&](auto& t) {
        // Allocates one dimension fewer than nDim, up to three. If a needed bound is below 1, the
        // table keeps its former shape and contents.
        if (nDim == 2 && nDim1 >= 1)
            t.allocate(1, nDim1);
        else if (nDim == 3 && nDim1 >= 1 && nDim2 >= 1)
            t.allocate(2, nDim1, nDim2);
        else if (nDim >= 4 && nDim1 >= 1 && nDim2 >= 1 && nDim3 >= 1)
            t.allocate(3, nDim1, nDim2, nDim3);
    };
    // Numeric types also get a text table of the same shape. Any other type has its columns and
    // sections prepared but no value table.
    switch (typeID) {
    case 5:
        shape(data_Int);
        shape(data_Str);
        break;
    case 6:
        shape(data_Single);
        shape(data_Str);
        break;
    case 7:
    case 8:  // a name array keeps its names in the text table
        shape(data_Str);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- cells

void Mdata::set_Data(int typeID, int nDim, int nDim1, int nDim2, int nDim3, const QString& value)
{
    // Types outside 5 to 7 are ignored without an error, and so are subscripts that address no
    // cell. That includes type 8, whose names have to be written as type 7.
    if (typeID < 5 || typeID > 7)
        return;
    int32_t idx[3];
    const int n = cellIndex(nDim, nDim1, nDim2, nDim3, idx);
    if (n == 0)
        return;
    const std::span<const int32_t> at(idx, size_t(n));
    switch (typeID) {
    case 5: {
        // The cell is looked up before the text is converted, so a subscript error comes first,
        // and a conversion that throws leaves the old value.
        int32_t& cell = data_Int.at(at);
        cell = vb::roundToInt32(vb::val(value));
        break;
    }
    case 6: {
        float& cell = data_Single.at(at);
        cell = vb::toSingle(Variant(vb::val(value)));
        break;
    }
    default:
        data_Str.at(at) = value;
        break;
    }
}

// Accepts the same types and subscripts as set_Data, but answers an empty Variant where that one
// does nothing. Numbers come back as numbers, not as text.
Variant Mdata::get_Data(int typeID, int nDim, int nDim1, int nDim2, int nDim3) const
{
    if (typeID < 5 || typeID > 7)
        return Variant();
    int32_t idx[3];
    const int n = cellIndex(nDim, nDim1, nDim2, nDim3, idx);
    if (n == 0)
        return Variant();
    const std::span<const int32_t> at(idx, size_t(n));
    switch (typeID) {
    case 5: return Variant(data_Int.at(at));
    case 6: return Variant(data_Single.at(at));
    default: return Variant(data_Str.at(at));
    }
}

// Carries over the type, dimensions, name and cell values. Column names, row marks and sections
// are not taken from Node: Redefine gives them their defaults. Attributes are not touched.
void Mdata::copy_Data(const Mdata& Node)
{
    if (&Node == this)
        return;  // already a copy of itself; re-shaping first would discard the values
    type_ID = Node.type_ID;
    n_Dim = Node.n_Dim;
    n_Dim1 = Node.n_Dim1;
    n_Dim2 = Node.n_Dim2;
    n_Dim3 = Node.n_Dim3;
    name = Node.name;
    // A single value may sit in either field, so both are copied; there is no table to shape.
    if (n_Dim == 1) {
        data = Node.data;
        data_S = Node.data_S;
        return;
    }
    if (n_Dim < 2)
        return;
    Redefine(type_ID, n_Dim, n_Dim1, n_Dim2, n_Dim3);
    if (type_ID < 5 || type_ID > 8)
        return;
    // Type 8 shares the text table, and get_Data and set_Data accept it only as 7.
    const int table = type_ID == 8 ? 7 : type_ID;
    const int ni = n_Dim1;
    const int nj = n_Dim >= 3 ? n_Dim2 : 1;
    const int nk = n_Dim >= 4 ? n_Dim3 : 1;
    if (ni < 1 || nj < 1 || nk < 1)
        return;  // Redefine allocated nothing
    for (int i = 1; i <= ni; ++i) {
        for (int j = 1; j <= nj; ++j) {
            for (int k = 1; k <= nk; ++k) {
                // Subscripts the shape does not use are passed as 0; cellIndex does not test them
                // for that n_Dim.
                const int cj = n_Dim >= 3 ? j : 0;
                const int ck = n_Dim >= 4 ? k : 0;
                const Variant v = Node.get_Data(table, n_Dim, i, cj, ck);
                QString text;
                // Each value travels as text because set_Data takes a string. For types 5 and 6
                // only the numeric table is filled; the text table stays as Redefine left it.
                switch (table) {
                case 5: text = QString::number(v.longValue()); break;
                case 6: text = vb::formatSingle(v.singleValue()); break;
                default: text = v.stringValue(); break;
                }
                set_Data(table, n_Dim, i, cj, ck, text);
            }
        }
    }
}

// ---------------------------------------------------------------- rows, sections, columns

void Mdata::set_guanBeng(const Variant& IDD, int numB)
{
    guanBeng.at1(vb::toLong(IDD.deref())) = numB;
}

int Mdata::get_guanBeng(const Variant& IDD) const
{
    return guanBeng.at1(vb::toLong(IDD.deref()));
}

// The last row comes before the first in the arguments: section 2 covering rows 51 to 100 is
// passed as 2, 100, 51. Both cells are looked up before either is written, so a failed lookup
// cannot leave half a section.
void Mdata::set_splitSE(const Variant& IDD, int E_id, int S_id)
{
    const int32_t s = vb::toLong(IDD.deref());
    const int32_t e[2] = {1, s}, f[2] = {2, s};
    int& last = split_SE.at(e);
    int& first = split_SE.at(f);
    last = E_id;
    first = S_id;
}

void Mdata::get_splitSE(const Variant& IDD, int& E_id, int& S_id) const
{
    const int32_t s = vb::toLong(IDD.deref());
    const int32_t e[2] = {1, s}, f[2] = {2, s};
    // Both values are read before the outputs are assigned, so the caller's variables stay
    // unchanged if a lookup throws.
    const int last = split_SE.at(e);
    const int first = split_SE.at(f);
    E_id = last;
    S_id = first;
}

void Mdata::set_colItem(int IDD, const QString& colName, int usedID)
{
    // Both references are taken first, so a column number that fails in either table changes
    // neither the name nor the kind.
    QString& n = col_Name.at1(IDD);
    int& k = col_Kind.at1(IDD);
    n = colName;
    k = usedID;
}

void Mdata::get_colItem(const Variant& IDD, QString& colName, int& usedID) const
{
    const int32_t c = vb::toLong(IDD.deref());
    const QString& n = col_Name.at1(c);
    const int k = col_Kind.at1(c);
    colName = n;
    usedID = k;
}

// ---------------------------------------------------------------- views

int Mdata::tableDims(int typeID) const
{
    switch (typeID) {
    case 5: return data_Int.dims;
    case 6: return data_Single.dims;
    case 7: return data_Str.dims;
    default: return 0;
    }
}

int32_t Mdata::tableUpper(int typeID, int dim) const
{
    // dim counts from 1 while upper counts from 0, so dim 2 reads upper[1]. tableDims answers 0
    // for types outside 5 to 7, so those leave here and the default below is reached only by type
    // 7.
    if (dim < 1 || dim > tableDims(typeID))
        return 0;
    switch (typeID) {
    case 5: return data_Int.upper[dim - 1];
    case 6: return data_Single.upper[dim - 1];
    default: return data_Str.upper[dim - 1];
    }
}

// Room for sections, not the number in use: Redefine reserves at least kMinSections for a table,
// so this can exceed num_Sect.
int Mdata::sectionCapacity() const
{
    return split_SE.allocated() ? split_SE.upper[1] : 0;
}

}  // namespace kova

// ---------------------------------------------------------------- creation by class

extern "C" int kova_data_create_object(const char* classId, std::shared_ptr<kova::Dispatch>* out)
{
    // Answers 1 with a new object in out, or 0 with out left untouched.
    if (!classId || !out)
        return 0;
    QString id = QString::fromUtf8(classId).trimmed();
    // Braces are removed only as a pair, so the id matches with or without them. Different first
    // and last characters mean at least two, which keeps the length passed to mid from going
    // negative.
    if (id.startsWith(QLatin1Char('{')) && id.endsWith(QLatin1Char('}')))
        id = id.mid(1, id.size() - 2);
    if (id.compare(QLatin1String(kova::kova_data::ClassId), Qt::CaseInsensitive) != 0
        && id.compare(QLatin1String(kova::kova_data::ProgId), Qt::CaseInsensitive) != 0)
        return 0;
    *out = kova::Mdata::create();
    return 1;
}
