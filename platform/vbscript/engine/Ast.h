// Syntax tree of one script text, as the parser leaves it; the compiler turns it into run nodes.
#pragma once

#include "platform/automation/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace kova::vbs::detail {

enum class EK : uint8_t { Lit, Name, Member, Call, Bin, Unary, New, Me, Paren };

enum BinOp : uint8_t {
    BAdd, BSub, BMul, BDiv, BIntDiv, BMod, BPow, BConcat,
    BEq, BNe, BLt, BGt, BLe, BGe, BIs,
    BAnd, BOr, BXor, BEqv, BImp,
};
enum UnOp : uint8_t { UNeg, UPlus, UNot };

struct Expr;
// A node's subtrees hold it without owning it: every node of a text belongs to the text's
// ExprArena, which destroys them all at once.
struct ExprUnowned {
    void operator()(Expr*) const noexcept {}
};
using ExprPtr = std::unique_ptr<Expr, ExprUnowned>;

// The deepest expression tree the parser builds and the compiler walks (both recursively): a text
// of a few bytes can make an operator chain of hundreds of thousands of terms with Execute.
constexpr int kMaxExprDepth = 2000;

struct Expr {
    EK k;
    uint8_t op = 0;
    int depth = 1;  // of the tree below and including this node
    int line = 0;
    int col = 0;
    QStringView name;  // Name, Member, New: as written, in the text being compiled
    QString key;       // folded
    Variant lit;
    ExprPtr a;  // Member: object (null: member of the With object); Call: callee; Bin/Unary/Paren: operand
    ExprPtr b;
    std::vector<ExprPtr> args;  // Call: arguments, null for an omitted one
};

// The expression nodes of one text, made in blocks and destroyed together, without recursion, when
// the text's syntax tree goes (as allocations of their own, with a list of subtrees to release a
// tree, they were a tenth of compiling a one-line statement).
class ExprArena {
public:
    ExprArena() = default;
    ExprArena(ExprArena&& o) noexcept : last_(o.last_) { o.last_ = nullptr; }
    ExprArena& operator=(ExprArena&&) = delete;
    ~ExprArena();

    ExprPtr make(EK k);

private:
    struct Block {
        Block* prev;
        int cap;
        int used;
        Expr* nodes() { return reinterpret_cast<Expr*>(this + 1); }
    };
    void grow();

    Block* last_ = nullptr;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Body = std::vector<StmtPtr>;

enum class SK : uint8_t {
    Assign, Set, CallStmt, Dim, ReDim, Erase, Const, If, Select, For, ForEach, Do, While, With,
    OnErrorResume, OnErrorGoto0, Exit, OptionExplicit, Nop,
};

struct DimItem {
    QString name;
    QString key;
    int line = 0;
    int col = 0;
    bool isArray = false;      // written with parentheses
    std::vector<ExprPtr> bounds;  // upper bounds (Dim, ReDim) or the value (Const: one element)
    bool isPublic = true;      // class fields
};

struct CaseItem {
    int kind = 0;  // 0 value, 1 a To b, 2 Is op a
    uint8_t op = BEq;
    ExprPtr a;
    ExprPtr b;
};

struct CaseClause {
    bool isElse = false;
    std::vector<CaseItem> items;
    Body body;
};

enum ExitKind : uint8_t { ExitDo, ExitFor, ExitSub, ExitFunction, ExitProperty };
enum DoKind : uint8_t { DoForever, DoPreWhile, DoPreUntil, DoPostWhile, DoPostUntil };

struct Stmt {
    SK k;
    int line = 0;
    int col = 0;
    ExprPtr a, b, c, d;  // Assign/Set: a target, b value; For: a var, b from, c to, d step;
                         // ForEach: a var, b collection; Do/While: a condition; With: a; CallStmt: a
    std::vector<DimItem> dims;  // Dim, ReDim, Const
    std::vector<ExprPtr> targets;  // Erase
    bool preserve = false;
    std::vector<ExprPtr> conds;  // If: one per branch
    std::vector<Body> blocks;
    Body body;      // loops, With
    Body elseBody;  // If
    bool hasElse = false;
    std::vector<CaseClause> cases;
    uint8_t doKind = DoForever;
    uint8_t exitKind = ExitDo;
};

enum ProcKind : uint8_t { PSub, PFunction, PGet, PLet, PSet };

struct ParamDecl {
    QString name;
    QString key;
    bool byVal = false;
};

struct ProcDecl {
    uint8_t kind = PSub;
    QString name;
    QString key;
    std::vector<ParamDecl> params;
    Body body;
    bool isPublic = true;
    bool isDefault = false;
    int line = 0;
    int col = 0;
};

struct ClassDecl {
    QString name;
    QString key;
    int line = 0;
    int col = 0;
    std::vector<DimItem> fields;
    std::vector<ProcDecl> procs;
};

struct Program {
    ExprArena nodes;  // first: the statements below point into it
    Body top;
    std::vector<ProcDecl> procs;
    std::vector<ClassDecl> classes;
    bool optionExplicit = false;
    ExprPtr expr;  // expression mode (Eval)
};

// Parses a whole text (statement mode) or one expression (expression mode). Throws CompileError.
Program parseProgram(const QString& text, bool expressionMode);

}  // namespace kova::vbs::detail
