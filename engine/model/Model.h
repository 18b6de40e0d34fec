// One node of the model tree: a module, element, variable, function, attribute or shift.
// Children hang off a sentinel Child_Head through NextNode; the parent owns them. The flat node
// list and the walk queues hold further references, so an unlinked node lives on until they drop it.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace kova {

class Mdata;
class model;
using ModelPtr = std::shared_ptr<model>;

// Node kinds (type_ID; the numbers are the stored ones).
enum class NodeKind : int {
    Module = 1,  // also the composites and the planning nodes
    Machine = 2,
    Buffer = 3,
    Part = 4,  // also vehicles, pie charts and time series
    VarInteger = 5,
    VarReal = 6,
    VarText = 7,
    VarName = 8,
    FuncVoid = 9,
    FuncInteger = 10,
    FuncReal = 11,
    FuncText = 12,
    FuncName = 13,
    Fluid = 15,
    Pipe = 16,
    Tank = 17,
    Processor = 18,
    AttrInteger = 19,
    AttrReal = 20,
    AttrText = 21,
    Shift = 22,
};
inline bool is_VariableKind(NodeKind t) { return t >= NodeKind::VarInteger && t <= NodeKind::VarName; }
inline bool is_FunctionKind(NodeKind t) { return t >= NodeKind::FuncVoid && t <= NodeKind::FuncName; }
// The kind of a variable, function or attribute node: the first of its group plus the sub-kind
// (variables and attributes 0 integer, 1 real, 2 text, 3 name; functions 0 none, 1 integer ...).
inline NodeKind kind_Plus(NodeKind first, int subKind) { return NodeKind(static_cast<int>(first) + subKind); }

// Changes of any node's kind or element id, counted so that the flat node list's index by element
// knows when to rebuild (NodeList::firstByElement).
inline uint64_t elementKey_Changes = 0;

// A node's kind or element id: reads as the plain value; a write that changes it is counted.
template <typename T>
class ElementKey {
public:
    constexpr ElementKey() = default;
    constexpr explicit ElementKey(T v) : v_(v) {}
    ElementKey(const ElementKey&) = default;
    ElementKey& operator=(const ElementKey& o) { return *this = o.v_; }
    ElementKey& operator=(T v)
    {
        if (v != v_) {
            v_ = v;
            ++elementKey_Changes;
        }
        return *this;
    }
    operator T() const { return v_; }
    // The stored number of a kind.
    explicit operator int() const
        requires(!std::is_same_v<T, int>)
    {
        return static_cast<int>(v_);
    }

private:
    T v_{};
};

// A fixed list that takes its storage at its first write: most nodes, and every child-list
// sentinel, never write one. An unwritten list reads as default values.
template <typename T, size_t N>
class LazyArray {
public:
    const T& operator[](size_t i) const { return items_ ? (*items_)[i] : none(); }
    T& slot(size_t i)
    {
        if (!items_)
            items_ = std::make_unique<std::array<T, N>>();
        return (*items_)[i];
    }

private:
    static const T& none()
    {
        static const T value{};
        return value;
    }
    std::unique_ptr<std::array<T, N>> items_;
};

class model {
public:
    // Capacities of the private lists that callers rely on.
    static constexpr int kMaxParams = 20;
    static constexpr int kMaxGroupIds = 200;
    static constexpr int kMaxDisplayItems = 50;

    model();
    ~model();
    model(const model&) = delete;
    model& operator=(const model&) = delete;

    static ModelPtr create();

    // ---- public fields, in interface order but for the group size and the name: what the rules'
    // destinations read of a node at every event (its kind, element, group size and tag) lies in
    // its first 48 bytes ----
    int32_t id = 0;  // position in all_Node at the last renumbering (32-bit: models may pass 32767 nodes)
    // The node's key. Changed through setFullName so the lookup indexes stay exact.
    const QString& fullName() const { return fullName_; }
    void setFullName(const QString& text);
    ElementKey<NodeKind> type_ID;
    ElementKey<int> ele_ID{0};
    int Qty = 1;
    float initial_Value = 0.0f;
    QString initial_ValueS;
    QString name;
    std::shared_ptr<Mdata> data;  // variables only
    QString data_EXCEL_fileName;
    QString data_EXCEL_sheetName;
    QString data_EXCEL_rangeName;
    int num_var = 0;
    QString funcStr;
    QString funcStr_RTF;
    int N = 1;
    QString instance_Father;
    int num_Dis = 0;
    int num_Child = 0;
    ModelPtr Child_Head;  // sentinel; its NextNode is the first child
    int path_ID = 0;
    int path_IDD = 0;
    int pull_ID = 0;
    int base_ID = 0;
    int num_Sensor = 0;
    int sensorPos_ID = 0;
    int sensorStatus_ID = 0;
    int monitorT_ID = 0;
    int moveT_ID = 0;
    model* parent = nullptr;  // back reference; cleared when the parent goes away
    ModelPtr NextNode;

    // ---- element-id list of a group head ----
    void set_eleID(int slot, int position);
    QString get_eleID(int position) const;  // decimal text, "0" when never written

    // ---- parameter lists of a function node ----
    void set_varStr(const QString& text, int position);
    QString get_varStr(int position) const;
    void set_varType(const QString& text, int position);
    QString get_varType(int position) const;
    void del_Var(int position);

    // ---- display items (indices into the drawing pool) ----
    void set_displayItem_openModel(int index, int position);
    void set_displayItem(int index, int position);
    int get_displayItem(int position) const;
    void del_DisplayIem(int index);
    void del_allDisplyItem();
    // False when the pool ran out (message shown); the target keeps the items copied before.
    bool copy_displayItem(model& target) const;
    void dis_Closed();
    void dis_Open();
    void dis_Selected(int32_t colour);
    void add_SelectedDraw();
    void dis_unSelected();
    void dis_Move(float dx, float dy);

    // ---- bookkeeping of the tree code (not part of the file record) ----
    // True while linked into a parent's child list (add_Child sets, unlink/delete clears).
    bool linked_ = false;
    // Number of times the node stands in the flat node list (kept by the list).
    int32_t listed_ = 0;
    // The child add_Child linked last; it ends the list while it is linked here with no NextNode.
    std::weak_ptr<model> lastChild_;

private:
    QString fullName_;
    // Parameters (functions), element ids (group heads) and display items (drawn nodes).
    LazyArray<QString, kMaxParams + 1> varStr_;
    LazyArray<QString, kMaxParams + 1> varType_;
    // A node's first element id in place, the rest of a group's in their list: every node read
    // from a file writes its first, and the list of 201 took 804 bytes of each node for it (24 MB
    // of the 30 000-node line model's heap).
    int eleId1_ = 0;
    LazyArray<int, kMaxGroupIds + 1> eleIds_;
    LazyArray<int, kMaxDisplayItems + 1> disItems_;
};

}  // namespace kova
