// Mdata: the typed value table of libkova_data. One scalar or a one- to three-dimensional table of
// 32-bit integers, single reals or texts, with a parallel text table, named columns with a data
// kind, rows paged in sections of 50, one 16-bit value per row and up to 50 named real attributes.
// Every variable node holds one; the script host registers one as "MODEL".
//
// The program calls the members below directly; scripts reach the same members through Dispatch,
// by name (letter case ignored) or by the ids of MemberId, which follow the interface order
// (20 public variables, then the 24 operations). Failures are thrown as VbError (9 subscript out
// of range, 6 overflow, 13 type mismatch, 5 invalid procedure call); cells written before the
// failing one keep their new values.
#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#define KOVA_DATA_API __attribute__((visibility("default")))

namespace kova {

// Identity of the library and its class: callers bind to these.
namespace kova_data {
inline constexpr char ClassId[] = "77DE951D-6684-4894-8AE3-5600BDA27E1F";
inline constexpr char InterfaceName[] = "_Mdata";
inline constexpr char InterfaceId[] = "81BD9642-0841-488D-B323-BD089CAE3D72";
inline constexpr char TypeLibName[] = "KOVA_data";
inline constexpr char TypeLibId[] = "19B853F8-9F40-4420-87A0-1B268B8EEE12";
inline constexpr int TypeLibMajor = 123;
inline constexpr int TypeLibMinor = 0;
inline constexpr int TypeLibLocale = 1033;
inline constexpr char ClassName[] = "Mdata";
inline constexpr char ProgId[] = "KOVA_data.Mdata";  // library name and class name
// Version block.
inline constexpr int VersionLanguage = 0x0804;  // Chinese (PRC)
inline constexpr int VersionCodePage = 1200;
inline constexpr char ProductName[] = "KOVA_data";
inline constexpr char InternalName[] = "KOVA_data";
inline constexpr char OriginalFilename[] = "KOVA_data.dll";
inline constexpr char FileVersion[] = "1.00";
inline constexpr char ProductVersion[] = "1.00";
inline constexpr bool OLESelfRegister = true;
}  // namespace kova_data

class KOVA_DATA_API Mdata : public Dispatch {
public:
    // Member ids for late binding, in interface order.
    enum MemberId : int32_t {
        id_type_ID = 1,
        id_n_Dim,
        id_n_Dim1,
        id_n_Dim2,
        id_n_Dim3,
        id_name,
        id_num_Attr,
        id_data,
        id_data_S,
        id_num_Col,
        id_beng_ID,
        id_sec_NUM,
        id_num_Sect,
        id_cur_Sect,
        id_num_Guan,
        id_all_Chuguan,
        id_calling_ID,
        id_return_Value,
        id_return_ValueStr,
        id_sub_ID,  // 20
        id_set_Attr,
        id_get_Attr,
        id_get_AttrInfo,
        id_get_info,
        id_Redefine_guanBeng,
        id_Redefine_dataStr,
        id_Redefine_dataInt,
        id_Redefine_dataSingle,
        id_Redefine,
        id_copy_Data,
        id_set_Data,
        id_get_Data,
        id_convert_Data,
        id_set_guanBeng,
        id_get_guanBeng,
        id_set_splitSE,
        id_get_splitSE,
        id_set_colItem,
        id_get_colItem,
        id_sortVar,
        id_AMIN,
        id_AMAX,
        id_ReadExcel,
        id_str2Time,  // 44
        id_last = id_str2Time,
    };

    static constexpr int kMaxAttr = 50;
    static constexpr int kSectionRows = 50;
    static constexpr int kMinSections = 20;  // a table's section table never holds fewer

    Mdata();
    ~Mdata() override;
    // The factory: objects are shared; the last owner releases them.
    static std::shared_ptr<Mdata> create();

    // ---- public variables (16-bit values are int; scripts write them through CInt) ----
    int type_ID = 0;      // 5 integer, 6 real, 7 text, 8 name
    int n_Dim = 0;        // 1 scalar, 2 one-dimensional, 3 two-dimensional, 4+ three-dimensional
    int n_Dim1 = 0;
    int n_Dim2 = 0;
    int n_Dim3 = 0;
    QString name;
    int num_Attr = 0;
    float data = 0.0f;    // scalar of an integer or real variable
    QString data_S;       // scalar of a text or name variable (also a numeric scalar's text)
    int num_Col = 0;
    int beng_ID = 1000;   // parameter column, 1000 none
    int sec_NUM = 0;
    int num_Sect = 0;
    int cur_Sect = 0;
    int num_Guan = 0;
    int all_Chuguan = 0;
    // Call area of the script host's built-in services; stored, nothing else.
    int calling_ID = 0;
    Variant return_Value;
    QString return_ValueStr;
    int sub_ID = 0;

    // ---- attributes, columns, sections, rows, info ----
    void set_Attr(const QString& attName, float value);
    float get_Attr(const QString& attName);  // 0 and a message when absent
    void get_AttrInfo(int IDD, QString& attName, float& attValue) const;
    void get_info() const;

    // ---- shape and cells ----
    void Redefine_guanBeng(int nDim);
    void Redefine_dataStr(int nDim1, int nDim2);
    void Redefine_dataInt(int nDim1, int nDim2);
    void Redefine_dataSingle(int nDim1, int nDim2);
    void Redefine(int typeID, int nDim, int nDim1, int nDim2, int nDim3);
    void copy_Data(const Mdata& Node);
    void set_Data(int typeID, int nDim, int nDim1, int nDim2, int nDim3, const QString& value);
    Variant get_Data(int typeID, int nDim, int nDim1, int nDim2, int nDim3) const;
    void convert_Data();

    void set_guanBeng(const Variant& IDD, int numB);
    int get_guanBeng(const Variant& IDD) const;
    void set_splitSE(const Variant& IDD, int E_id, int S_id);
    void get_splitSE(const Variant& IDD, int& E_id, int& S_id) const;
    void set_colItem(int IDD, const QString& colName, int usedID);
    void get_colItem(const Variant& IDD, QString& colName, int& usedID) const;

    // ---- script arrays ----
    // aa: a two-dimensional array (or a by-reference slot holding one), sorted in place.
    void sortVar(Variant& aa, int sortDim, int sort_ID);
    // A one-dimensional 0-based array; an empty one shows a message and raises error 5.
    float AMIN(const Variant& intNums) const;
    float AMAX(const Variant& intNums) const;
    // Fills aa from a named range of a workbook sheet; 1 read, 0 not (implemented with the
    // workbook reader, ReadExcel.cpp). A failure's message says why; a path that did not open is
    // not opened again by this object (a run's MODEL: the next run tries it afresh).
    Variant ReadExcel(const QString& S1, const QString& s2, const QString& s3, Variant& aa);
    // Forgets the paths ReadExcel could not open.
    void forget_FailedBooks() { failedBooks_.clear(); }
    // "h:m" to minutes.
    float str2Time(const QString& str) const;

    // ---- read-only views for the program (no script member) ----
    // Dimensions of the value table of kind 5, 6 or 7 (data_Int, data_Single, data_Str); 0: none.
    int tableDims(int typeID) const;
    // Upper bound of that table in dimension 1..3; 0 when there is none.
    int32_t tableUpper(int typeID, int dim) const;
    // Allocated entries of the section table (20 or more for a table, 1 for a one-dimensional array).
    int sectionCapacity() const;

    // ---- Dispatch ----
    int32_t memberId(const QString& memberName) override;
    Variant invoke(int32_t id, int flags, std::span<Variant> args) override;
    QString typeName() const override { return QStringLiteral("Mdata"); }
    std::vector<QString> memberNames() const override;

private:
    // A table indexed from 1 in each of 1..3 dimensions; dims 0 means never allocated.
    template <typename T>
    struct Table {
        int dims = 0;
        int32_t upper[3] = {0, 0, 0};
        std::vector<T> cells;

        bool allocated() const { return dims > 0; }
        // Fresh table of default values (previous contents discarded).
        void allocate(int d, int32_t u1, int32_t u2 = 1, int32_t u3 = 1);
        // Cell by 1-based indices; VbError 9 when the table is missing, the index count differs
        // from the table's or an index is outside 1..upper.
        T& at(std::span<const int32_t> idx);
        const T& at(std::span<const int32_t> idx) const;
        T& at1(int32_t i) { const int32_t a[1] = {i}; return at(a); }
        const T& at1(int32_t i) const { const int32_t a[1] = {i}; return at(a); }
    };

    // Indices of a cell for shape code nDim; empty when the combination addresses nothing.
    static int cellIndex(int nDim, int i, int j, int k, int32_t out[3]);
    void growSections(int32_t needed);

    QString attr_Name[kMaxAttr + 1];
    float attr_Value[kMaxAttr + 1] = {};
    Table<int32_t> data_Int;
    Table<float> data_Single;
    Table<QString> data_Str;
    Table<QString> col_Name;
    Table<int> col_Kind;
    Table<int> guanBeng;
    Table<int> split_SE;  // 2 by sections: (1, s) last row, (2, s) first row

    // Paths ReadExcel could not open, with the reader's reason, at most 100 (the workbook
    // cache's size): a rule reading a damaged 500 MB file in a loop read it at every call.
    struct FailedBook {
        QString path;
        QString reason;
    };
    std::vector<FailedBook> failedBooks_;
    const FailedBook* failedBook(const QString& path) const;
    void noteFailedBook(const QString& path, const QString& reason);
};

using MdataPtr = std::shared_ptr<Mdata>;

}  // namespace kova

// Creation by class for callers that load the library at run time: writes a new object into *out
// and returns 1 when classId is the class id (with or without braces, any letter case) or the
// ProgId, else 0 and *out untouched.
extern "C" KOVA_DATA_API int kova_data_create_object(const char* classId, std::shared_ptr<kova::Dispatch>* out);
