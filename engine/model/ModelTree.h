// The model tree: its root, the links between nodes, the two walk queues and the flat node list
// that the lookups scan and that gives every node its run-time index.
#pragma once

#include "engine/model/Model.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kova {

// A first-in, first-out queue of nodes for breadth-first walks.
class WalkQueue {
public:
    // Starts a walk from node (the queue holds only it).
    void start(const ModelPtr& node);
    // Takes the front node and appends its children in child order; false when the walk is over.
    bool next(ModelPtr& out);
    int32_t fill() const { return static_cast<int32_t>(items_.size() - head_); }
    void clear();

private:
    std::vector<ModelPtr> items_;
    size_t head_ = 0;
};

// The flat node list: positions 1..count, in walk order. Keeps an index of full names that
// mirrors the list exactly, so lookups by full name answer the first match in list order without
// scanning.
class NodeList {
public:
    static constexpr int32_t kCapacity = 200000;

    const ModelPtr& operator[](int32_t pos) const;  // 1..count
    int32_t count() const { return count_; }
    const int32_t& countRef() const { return count_; }
    // Appends; false when the list is full (nothing written).
    bool append(const ModelPtr& node);
    void clear();
    // Drops the positions after n (a read that is undone).
    void truncate(int32_t n);

    // First position whose node's fullName equals text exactly; 0 when none.
    int32_t firstByFullName(const QString& text) const;
    // Positions of nodes whose fullName equals text, in list order.
    const std::vector<int32_t>* positionsByFullName(const QString& text) const;
    // Positions of nodes whose fullName holds "(" and whose text before it equals text.
    const std::vector<int32_t>* positionsByBaseName(const QString& text) const;
    // First position whose node has this kind and element id; 0 when none. The index behind it
    // is rebuilt when positions or element keys changed; a lookup right after a change scans
    // the list instead, so that changes and lookups taking turns cost no more than the scan.
    int32_t firstByElement(int eleID, NodeKind typeID) const;
    // A listed node changed its full name: the index is rebuilt on the next lookup.
    void invalidate()
    {
        stale_ = true;
        ++generation_;
    }
    // Changes with every change of positions or names, for lookups kept by their callers.
    uint64_t generation() const { return generation_; }

private:
    void indexAt(int32_t pos) const;
    void rebuild() const;
    int32_t scanByElement(int eleID, NodeKind typeID) const;

    // The state of the positions and the element keys an index was built at (or last missed at).
    struct ElementState {
        uint64_t generation = ~uint64_t(0);
        uint64_t keyChanges = ~uint64_t(0);
        bool operator==(const ElementState&) const = default;
    };
    ElementState elementState() const { return ElementState{generation_, elementKey_Changes}; }

    std::vector<ModelPtr> nodes_{ModelPtr()};
    int32_t count_ = 0;
    mutable QHash<QString, std::vector<int32_t>> byFull_;
    mutable QHash<QString, std::vector<int32_t>> byBase_;
    mutable bool stale_ = false;
    uint64_t generation_ = 0;
    mutable std::unordered_map<uint64_t, int32_t> byElement_;
    mutable ElementState elementIndexed_;
    mutable ElementState elementMissed_;
};

namespace Model_base {

extern ModelPtr model_Root;
extern ModelPtr model_MainNode;  // "Model", full name MM_Model
extern ModelPtr sys_FuncNode;    // top node of the built-in function module, once read

extern WalkQueue walk_Node;   // queue 1
extern WalkQueue walk_Node2;  // queue 2
extern NodeList all_Node;
extern const int32_t& n_Node;

// A fresh root: name and full name "Root", a module, no children.
ModelPtr make_Root();

void add_Child(model& parent, const ModelPtr& node);
// Takes a node out of its parent's child list for a move; the tree's root is refused with a message.
bool unlink_Node(const ModelPtr& node);
// Removes one node from the model (its own children stay linked to it).
bool delete_Node(const ModelPtr& node);
void free_Elements(const ModelPtr& node);

// One step of a walk on queue 1 / queue 2.
bool next_WalkNode(ModelPtr& out);
bool next_WalkNode2(ModelPtr& out);

// Appends a node to the flat list; false (with a message) when the list is full.
bool append_NodeList(const ModelPtr& node);

void rebuild_NodeList();
void add_LoadedNodes(const ModelPtr& subtree);
void renumber_Nodes();
void list_Nodes();

// The word a node contributes to the rule-editor word list.
QString node_Word(const model& node);

void reset_ModelTree();

}  // namespace Model_base
}  // namespace kova
