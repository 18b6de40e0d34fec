// Register code: the statements of a block inside a loop or a procedure as instructions of one
// dispatch loop. Operands are frame slots (locals and the block's temporaries) or constants.
// Assignments to a local or to an element of a local array, with arithmetic of literals, locals,
// elements and calls of global names, and those calls as statements, run inline; every other
// statement runs through its tree node (Exec), every other expression too (Eval). A statement that runs inline keeps its position only (the instructions keep the few
// nodes they still call).
#pragma once

#include "Engine.h"

#include <functional>

namespace kova::vbs::detail {

// Operand: a frame slot when >= 0, else constant ~v, or the element the last ElemRef points at.
using Reg = int32_t;
constexpr Reg kElementInPlace = INT32_MIN;

enum class CodeOp : uint8_t {
    Exec,            // the tree runs statement `tree`; a flow other than Normal leaves the block
    Eval,            // a = the tree's value of expression `node`
    Move,            // a (a temporary) = x
    Let,             // a (deref) = x as an assignment takes it (an object gives its default value)
    LetMove,         // the same, x a temporary given up
    Add,             // a (deref) = x + y, and so on by the operators' rules
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    AddK,            // the same with y a constant (its index): most arithmetic has one on the
    SubK,            // right, and reading it took a third of the operands' work
    MulK,
    DivK,
    IntDivK,
    ModK,
    AddI,            // the same with y an Integer constant's value (most literals are Integers:
    SubI,            // the short path then tests x alone)
    MulI,
    DivI,
    IntDivI,
    ModI,
    AddD,            // + - * / with y a Double constant (its index): the left operand's types
    SubD,            // tested, the right one's known
    MulD,
    DivD,
    AddM,            // the forms above, Add ... DivD in their order, where x is a register (no
    SubM,            // constant, no element in place) and the instruction is not its statement's
    MulM,            // last: neither is tested (the inner operators of an expression; 4 of an
    DivM,            // operator's 35 instructions)
    IntDivM,
    ModM,
    AddKM,
    SubKM,
    MulKM,
    DivKM,
    IntDivKM,
    ModKM,
    AddIM,
    SubIM,
    MulIM,
    DivIM,
    IntDivIM,
    ModIM,
    AddDM,
    SubDM,
    MulDM,
    DivDM,
    ElemGet,         // a = element y of the array local x holds; else the tree's `node`
    ElemGetChecked,  // the same after ElemCheck
    ElemRef,         // the same, pointed at for the operator that follows (a: the tree's value)
    ElemRefChecked,
    EvalRef,         // a = the tree's value of element `node`, pointed at as by ElemRef
    ElemBeside,      // element y of the array local x holds, pointed at for the operator that
                     // follows, whose left operand is a local; where the tree's path (`node`) is
                     // taken, the operator runs with it, on a copy of the local made first
    ElemSet,         // element x of the array local a holds = y (a temporary); else `node`
    ElemSetChecked,  // the same after ElemCheck
    ElemCheck,       // local x holds no array: on at instruction y (the tree's path)
    ElemGetNear,     // ElemGet, ElemRef and ElemSet of a subscript local + an Integer literal
    ElemRefNear,     // (or local - literal): the local's register in place of the subscript's,
    ElemSetNear,     // the literal in `near`; any case but an Integer or Long local, an array
                     // and an element that is there takes the tree's path at `near.cold`
    Store,           // `node` (an element) takes temporary x
    Call,            // a (a temporary) = the value of global call `node`: a procedure called
                     // straight from here, anything else (an array, a host member) by the tree
    CallLet,         // the same into a (deref), as an assignment takes it
    CallStmt,        // the same as a statement, its value dropped
    CallProc,        // Call, CallLet and CallStmt of a procedure with its arguments in registers
    CallProcLet,     // x and y (see Builder::call), `node` the call
    CallProcStmt,
    Jump,            // on at instruction y
    Return,          // the block ran to its end
};

// The last instruction of an inline statement ends it: its first `release` temporaries let go
// of what they hold, then waiting Class_Terminate calls run (as after every statement).
constexpr uint8_t kNoEnd = 0xFF;

struct Ins {
    CodeOp op = CodeOp::Return;
    uint8_t release = kNoEnd;  // kNoEnd, or the last of its statement (see above)
    uint16_t stmt = 0;         // the statement it belongs to
    Reg a = 0, x = 0, y = 0;
    // The tree's side of the instruction; which one its op says.
    union {
        // Add ... Mod: 0, or, for arithmetic in the subscript of an element, the instruction
        // where the element's tree path starts (taken at the operator's first general case)
        uintptr_t bail = 0;
        SNode* tree;  // Exec: the statement
        ENode* node;  // Eval, EvalRef, the element instructions, Store: the node of the tree's path
        struct {
            uint32_t cold;  // the instruction where the element's tree path starts
            int32_t by;     // what the subscript adds to its local
        } near;             // ElemGetNear, ElemRefNear, ElemSetNear
    };
};

// What the variable slots of a code hold where it runs without the table of slot references
// (Frame::slotRefs): values only, or, in a procedure with a parameter by reference, that
// parameter's reference to the caller's variable too (its slot then needs a test at every read).
enum class CodeSlots : uint8_t { Values, MayRefer };

// A block's statements as one: the block holds nothing else then. The code and its arrays are one
// allocation (a loop body is a few instructions: blocks of their own made its code larger than
// the tree it replaces).
struct Code final : SNode {
    // A statement: the tree of one the code runs through it (Exec), whose position is the
    // tree's; else its position, with the low bit set (its nodes went with the compilation).
    class Stmt {
    public:
        explicit Stmt(SPtr tree) : bits_(reinterpret_cast<uintptr_t>(tree.release())) {}
        Stmt(int line, int col) : bits_(uintptr_t(uint32_t(line)) << 32 | uintptr_t(uint32_t(col)) << 1 | 1) {}
        Stmt(Stmt&& o) noexcept : bits_(o.bits_) { o.bits_ = 1; }
        Stmt(const Stmt&) = delete;
        Stmt& operator=(const Stmt&) = delete;
        ~Stmt()
        {
            if (!(bits_ & 1))
                delete tree();
        }
        int line() const { return bits_ & 1 ? int(uint32_t(bits_ >> 32)) : tree()->line; }
        int col() const { return bits_ & 1 ? int(uint32_t(bits_) >> 1) : tree()->col; }

    private:
        SNode* tree() const { return reinterpret_cast<SNode*>(bits_); }
        uintptr_t bits_;
    };
    // What the compilation collects, packed behind the code.
    struct Parts {
        std::vector<Ins> ins;
        std::vector<Variant> consts;
        std::vector<Stmt> stmts;
        std::vector<Reg> temps;  // the value temporaries' slots, as statement ends and errors count them
        std::vector<EPtr> keep;  // nodes instructions call, taken from their statements
        CodeSlots slots = CodeSlots::MayRefer;
    };

    static std::unique_ptr<Code> make(Parts&& parts);
    ~Code() override;
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;
    static void operator delete(void* p) { ::operator delete(p); }

    // The arrays behind the object, in this order; every size is a multiple of 8 but the last.
    Variant* consts() const { return reinterpret_cast<Variant*>(tail()); }
    Ins* ins() const { return reinterpret_cast<Ins*>(consts() + nconsts_); }
    Stmt* stmts() const { return reinterpret_cast<Stmt*>(ins() + nins_); }
    EPtr* keep() const { return reinterpret_cast<EPtr*>(stmts() + nstmts_); }
    Reg* temps() const { return reinterpret_cast<Reg*>(keep() + nkeep_); }
    uint32_t tempCount() const { return ntemps_; }
    CodeSlots slots() const { return slots_; }

    Flow exec(Frame& f) override { return runCode(*this, f); }
    Code* code() override { return this; }

private:
    Code() = default;
    static constexpr size_t kHead = 40;  // sizeof(Code) rounded up to 8 (checked in Code.cpp)
    std::byte* tail() const { return reinterpret_cast<std::byte*>(const_cast<Code*>(this)) + kHead; }
    uint32_t nconsts_ = 0, nins_ = 0, nstmts_ = 0, nkeep_ = 0;
    uint16_t ntemps_ = 0;  // at most a statement's (see kNoEnd)
    CodeSlots slots_ = CodeSlots::MayRefer;
};

// Value temporaries may hold anything and let go of it at their statement's end; number
// temporaries hold what operators make (numbers, texts, Null), never an object or array.
enum class TempKind : uint8_t { Value, Number };
using TempSlots = std::function<Reg(TempKind, int)>;
// A loop's block is code when a statement of it runs inline; a procedure's other blocks only
// when one is a call statement or assigns a call's value to a local (a block that runs once a
// call gains little else, and its code is larger than the tree it replaces).
enum class CodeFor : uint8_t { Loop, Procedure };
void buildCode(Block& b, const TempSlots& tempSlot, CodeFor use, CodeSlots slots);

}  // namespace kova::vbs::detail
