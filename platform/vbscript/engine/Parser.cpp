#include "Ast.h"
#include "Errors.h"
#include "Lexer.h"

#include <algorithm>
#include <new>

namespace kova::vbs::detail {

ExprArena::~ExprArena()
{
    while (last_) {
        Block* b = last_;
        last_ = b->prev;
        Expr* nodes = b->nodes();
        for (int i = 0; i < b->used; ++i)
            nodes[i].~Expr();
        ::operator delete(b);
    }
}

// The first block fits a small allocation (a one-line statement's nodes); each next one doubles.
void ExprArena::grow()
{
    constexpr int kFirst = int((1024 - sizeof(Block)) / sizeof(Expr));
    static_assert(kFirst >= 4 && sizeof(Block) % alignof(Expr) == 0);
    static_assert(alignof(Expr) <= alignof(std::max_align_t));
    const int cap = last_ ? std::min(last_->cap * 2, 1024) : kFirst;
    auto* b = static_cast<Block*>(::operator new(sizeof(Block) + size_t(cap) * sizeof(Expr)));
    b->prev = last_;
    b->cap = cap;
    b->used = 0;
    last_ = b;
}

ExprPtr ExprArena::make(EK k)
{
    if (!last_ || last_->used == last_->cap)
        grow();
    Expr* e = new (last_->nodes() + last_->used) Expr;  // its members' own defaults, no zeroing first
    e->k = k;
    ++last_->used;
    return ExprPtr(e);
}

namespace {

constexpr int kMaxNesting = 300;

// Where a block's statements stand: what may be defined there.
enum class BlockMode : uint8_t {
    Script,       // the text's top: procedures, classes, Public and Private variables
    ScriptBlock,  // a statement's block outside procedures: procedures too ("If False Then Sub ...")
    Class,        // a class body: fields, procedures, properties
    Procedure,    // a procedure's body and the blocks in it
};

class Parser {
public:
    explicit Parser(std::vector<Token> toks) : t_(std::move(toks)) {}

    Program program(bool expressionMode)
    {
        Program p;
        prog_ = &p;
        if (expressionMode) {
            skipNewLines();
            p.expr = parseExpr();
            skipNewLines();
            if (cur().t != Tok::End)
                fail(cerr::ExpectedEndOfStatement);
            return p;
        }
        parseBlock(p.top, BlockMode::Script);
        if (cur().t != Tok::End)
            fail(blockEndError());
        return p;
    }

private:
    std::vector<Token> t_;
    size_t i_ = 0;
    Program* prog_ = nullptr;
    int singleLine_ = 0;
    BlockMode inner_ = BlockMode::ScriptBlock;  // the mode of the statements' blocks here
    int depth_ = 0;
    ExprPtr seed_;
    ClassDecl* cls_ = nullptr;

    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& pp) : p(pp)
        {
            if (++p.depth_ > kMaxNesting)
                p.fail(cerr::TooComplex);
        }
        ~DepthGuard() { --p.depth_; }
    };

    const Token& cur() const { return t_[i_]; }
    const Token& peekTok(size_t k = 1) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
    void advance()
    {
        if (t_[i_].t != Tok::End)
            ++i_;
    }
    [[noreturn]] void fail(int num) const { throw CompileError{num, cur().line, cur().col}; }
    [[noreturn]] void failAt(int num, const Token& tk) const { throw CompileError{num, tk.line, tk.col}; }

    bool isKw(uint8_t kw) const { return cur().t == Tok::Ident && cur().kw == kw; }
    bool isWord(const char* w) const { return cur().t == Tok::Ident && cur().kw == KwNone && foldsTo(cur().text, QLatin1StringView(w)); }
    bool isOp(uint8_t op) const { return cur().t == Tok::Op && cur().op == op; }
    void expectKw(uint8_t kw, int err)
    {
        if (!isKw(kw))
            fail(err);
        advance();
    }
    void expectWord(const char* w, int err)
    {
        if (!isWord(w))
            fail(err);
        advance();
    }
    void expectOp(uint8_t op, int err)
    {
        if (!isOp(op))
            fail(err);
        advance();
    }
    bool acceptOp(uint8_t op)
    {
        if (isOp(op)) {
            advance();
            return true;
        }
        return false;
    }
    bool acceptKw(uint8_t kw)
    {
        if (isKw(kw)) {
            advance();
            return true;
        }
        return false;
    }
    void skipNewLines()
    {
        while (cur().t == Tok::NewLine || cur().t == Tok::Colon)
            advance();
    }
    bool atStmtEnd() const
    {
        Tok t = cur().t;
        return t == Tok::NewLine || t == Tok::Colon || t == Tok::End || (singleLine_ > 0 && isKw(KwElse));
    }
    void endStatement()
    {
        if (!atStmtEnd())
            fail(cerr::ExpectedEndOfStatement);
    }
    // A plain identifier (no keyword or reserved word).
    const Token& identifier()
    {
        if (cur().t != Tok::Ident || cur().kw != KwNone || cur().reserved)
            fail(cerr::ExpectedIdent);
        const Token& tk = cur();
        advance();
        return tk;
    }

    int blockEndError() const
    {
        if (isKw(KwNext))
            return cerr::UnexpectedNext;
        if (isKw(KwLoop))
            return cerr::LoopWithoutDo;
        return cerr::ExpectedStatement;
    }

    static bool isTerminatorKw(uint8_t kw)
    {
        return kw == KwEnd || kw == KwElse || kw == KwElseIf || kw == KwCase || kw == KwLoop || kw == KwNext
               || kw == KwWend;
    }

    // block := { statement ( line-end | ":" ) }, up to a terminator word (left unconsumed) or
    // the end of the text
    void parseBlock(Body& out, BlockMode mode)
    {
        DepthGuard g(*this);
        for (;;) {
            skipNewLines();
            if (cur().t == Tok::End)
                return;
            if (cur().t == Tok::Ident && isTerminatorKw(cur().kw))
                return;
            parseStatement(out, mode);
            if (!atBlockEndWord())
                endStatement();
        }
    }

    // "x = 3 End If": the language lets a block's closing words follow a statement on its line.
    bool atBlockEndWord() const
    {
        if (!isKw(KwEnd))
            return false;
        const Token& nx = peekTok();
        if (nx.t != Tok::Ident)
            return false;
        return nx.kw == KwIf || nx.kw == KwSub || nx.kw == KwFunction || nx.kw == KwClass
               || (nx.kw == KwNone && foldsTo(nx.text, QLatin1StringView("property")));
    }

    ExprPtr newExpr(EK k, const Token& at)
    {
        ExprPtr e = prog_->nodes.make(k);
        e->line = at.line;
        e->col = at.col;
        return e;
    }
    // Notes the depth of e from its subtrees; a tree deeper than the compiler walks is refused here,
    // before it grows further.
    ExprPtr& sized(ExprPtr& e, const Token& at)
    {
        int d = 0;
        if (e->a)
            d = e->a->depth;
        if (e->b)
            d = std::max(d, e->b->depth);
        for (const ExprPtr& x : e->args) {
            if (x)
                d = std::max(d, x->depth);
        }
        e->depth = d + 1;
        if (e->depth > kMaxExprDepth)
            failAt(cerr::TooComplex, at);
        return e;
    }
    StmtPtr newStmt(SK k, const Token& at)
    {
        auto s = std::make_unique<Stmt>();
        s->k = k;
        s->line = at.line;
        s->col = at.col;
        return s;
    }

    // statement := dim | redim | const | declaration | procedure | class | if | select | for | do
    //   | while | with | on-error | exit | set | call | option | "Stop" | erase | assign-or-call
    void parseStatement(Body& out, BlockMode mode)
    {
        const Token& st = cur();
        if (st.t != Tok::Ident && !(st.t == Tok::Op && st.op == OpDot))
            fail(cerr::ExpectedStatement);
        switch (st.kw) {
        case KwDim: return parseDim(out);
        case KwReDim: return parseReDim(out);
        case KwConst:
            advance();
            return parseConst(out, st);
        case KwPublic:
        case KwPrivate: return parseDeclaration(out, mode);
        case KwSub:
        case KwFunction: return parseProcDef(mode, true, false);
        case KwClass: return parseClass(mode);
        case KwIf: return parseIf(out);
        case KwSelect: return parseSelect(out);
        case KwFor: return parseFor(out);
        case KwDo: return parseDo(out);
        case KwWhile: return parseWhile(out);
        case KwWith: return parseWith(out);
        case KwOn: return parseOnError(out);
        case KwExit: return parseExit(out);
        case KwSet: return parseSet(out);
        case KwCall: return parseCall(out);
        case KwOption: return parseOption(out);
        case KwStop:
            advance();
            out.push_back(newStmt(SK::Nop, st));
            return;
        case KwNone:
        case KwMe:
            if (st.reserved)
                fail(cerr::ExpectedStatement);
            if (isEraseStatement())
                return parseErase(out);
            return parseAssignOrCall(out);
        default:
            fail(isTerminatorKw(st.kw) ? blockEndError() : cerr::ExpectedStatement);
        }
    }

    // dim := "Dim" dim-item { "," dim-item }
    void parseDim(Body& out)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(SK::Dim, st);
        parseDimList(s->dims, true);
        out.push_back(std::move(s));
    }

    // redim := "ReDim" [ "Preserve" ] name "(" expr { "," expr } ")" { "," name "(" ... ")" }
    void parseReDim(Body& out)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(SK::ReDim, st);
        if (isWord("preserve")) {
            s->preserve = true;
            advance();
        }
        do {
            DimItem d = dimName(true);
            d.isArray = true;
            expectOp(OpLParen, cerr::ExpectedLParen);
            do {
                d.bounds.push_back(parseExpr());
            } while (acceptOp(OpComma));
            expectOp(OpRParen, cerr::ExpectedRParen);
            s->dims.push_back(std::move(d));
        } while (acceptOp(OpComma));
        out.push_back(std::move(s));
    }

    // declaration := ( "Public" | "Private" ) ( [ "Default" ] procedure | const | dim-item { "," dim-item } )
    // Variables so declared belong to the script's top, not to a procedure or a block.
    void parseDeclaration(Body& out, BlockMode mode)
    {
        const Token& st = cur();
        const bool pub = st.kw == KwPublic;
        advance();
        if (atDefaultDef()) {
            advance();
            if (!pub)
                fail(cerr::DefaultNeedsPublic);
            return parseProcDef(mode, true, true);
        }
        if (isKw(KwSub) || isKw(KwFunction) || atPropertyDef())
            return parseProcDef(mode, pub, false);
        if (isKw(KwConst)) {
            advance();
            return parseConst(out, st);
        }
        if (mode != BlockMode::Script)
            failAt(cerr::ExpectedStatement, st);
        auto s = newStmt(SK::Dim, st);
        parseDimList(s->dims, pub);
        out.push_back(std::move(s));
    }

    // The keyword, an expression ending its line and the block after it, as statement k.
    StmtPtr headedBlock(SK k)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(k, st);
        s->a = parseExpr();
        endStatement();
        parseBlock(s->body, inner_);
        return s;
    }

    // while := "While" expr block "Wend"
    void parseWhile(Body& out)
    {
        auto s = headedBlock(SK::While);
        expectKw(KwWend, cerr::ExpectedWend);
        out.push_back(std::move(s));
    }

    // with := "With" expr block "End" "With"
    void parseWith(Body& out)
    {
        auto s = headedBlock(SK::With);
        expectKw(KwEnd, cerr::ExpectedEnd);
        expectKw(KwWith, cerr::ExpectedWith);
        out.push_back(std::move(s));
    }

    // on-error := "On" "Error" ( "Resume" "Next" | "GoTo" "0" )
    void parseOnError(Body& out)
    {
        const Token& st = cur();
        advance();
        expectWord("error", cerr::Syntax);
        if (isWord("resume")) {
            advance();
            expectKw(KwNext, cerr::Syntax);
            out.push_back(newStmt(SK::OnErrorResume, st));
            return;
        }
        expectWord("goto", cerr::Syntax);
        const Variant& v = cur().value;
        if (cur().t != Tok::Number || !(v.type() == Variant::Type::Integer && v.intValue() == 0))
            fail(cerr::Syntax);
        advance();
        out.push_back(newStmt(SK::OnErrorGoto0, st));
    }

    // exit := "Exit" ( "Do" | "For" | "Sub" | "Function" | "Property" )
    void parseExit(Body& out)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(SK::Exit, st);
        if (acceptKw(KwDo))
            s->exitKind = ExitDo;
        else if (acceptKw(KwFor))
            s->exitKind = ExitFor;
        else if (acceptKw(KwSub))
            s->exitKind = ExitSub;
        else if (acceptKw(KwFunction))
            s->exitKind = ExitFunction;
        else if (isWord("property")) {
            advance();
            s->exitKind = ExitProperty;
        } else
            fail(cerr::InvalidExit);
        out.push_back(std::move(s));
    }

    // The keyword and the target after it, as statement k.
    StmtPtr keywordTarget(SK k)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(k, st);
        s->a = parseTarget(true);
        return s;
    }

    // set := "Set" target "=" expr
    void parseSet(Body& out)
    {
        auto s = keywordTarget(SK::Set);
        expectOp(OpEq, cerr::ExpectedEq);
        s->b = parseExpr();
        out.push_back(std::move(s));
    }

    // call := "Call" target
    void parseCall(Body& out) { out.push_back(keywordTarget(SK::CallStmt)); }

    // option := "Option" "Explicit"
    void parseOption(Body& out)
    {
        const Token& st = cur();
        advance();
        expectWord("explicit", cerr::Syntax);
        prog_->optionExplicit = true;
        out.push_back(newStmt(SK::OptionExplicit, st));
    }

    // Default and Property are names too ("Public default"): they open a definition only before
    // the words of one.
    bool atPropertyDef() const
    {
        if (!isWord("property"))
            return false;
        const Token& nx = peekTok();
        return nx.t == Tok::Ident
               && (nx.kw == KwSet || (nx.kw == KwNone && (foldsTo(nx.text, QLatin1StringView("get")) || foldsTo(nx.text, QLatin1StringView("let")))));
    }
    bool atDefaultDef() const
    {
        if (!isWord("default"))
            return false;
        const Token& nx = peekTok();
        return nx.t == Tok::Ident
               && (nx.kw == KwSub || nx.kw == KwFunction || (nx.kw == KwNone && foldsTo(nx.text, QLatin1StringView("property"))));
    }

    // Erase is no reserved word ("Dim erase"): at a statement's start it is the statement unless
    // an assignment or a member follows.
    bool isEraseStatement() const
    {
        if (!isWord("erase"))
            return false;
        const Token& nx = peekTok();
        return !(nx.t == Tok::Op && (nx.op == OpEq || (nx.op == OpDot && !nx.dotAfterSpace)));
    }

    // erase := "Erase" expr { "," expr }; what holds no array (Erase 5, Erase(a): a value)
    // fails at run time.
    void parseErase(Body& out)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(SK::Erase, st);
        do {
            s->targets.push_back(parseExpr());
        } while (acceptOp(OpComma));
        out.push_back(std::move(s));
    }

    // The declared name nt into d: as written, folded, and where it stands.
    template <class Decl>
    static void nameFrom(Decl& d, const Token& nt)
    {
        d.name = nt.text.toString();
        d.key = keyName(nt);
        d.line = nt.line;
        d.col = nt.col;
    }

    DimItem dimName(bool pub)
    {
        DimItem d;
        nameFrom(d, identifier());
        d.isPublic = pub;
        return d;
    }

    // const := "Const" name "=" expr { "," name "=" expr }  (the keyword already read)
    void parseConst(Body& out, const Token& st)
    {
        auto s = newStmt(SK::Const, st);
        do {
            DimItem d = dimName(true);
            expectOp(OpEq, cerr::ExpectedEq);
            d.bounds.push_back(parseExpr());
            s->dims.push_back(std::move(d));
        } while (acceptOp(OpComma));
        out.push_back(std::move(s));
    }

    // dim-item { "," dim-item }, dim-item := name [ "(" [ expr { "," expr } ] ")" ]
    void parseDimList(std::vector<DimItem>& dims, bool pub)
    {
        do {
            DimItem d = dimName(pub);
            if (acceptOp(OpLParen)) {
                d.isArray = true;
                if (!isOp(OpRParen)) {
                    do {
                        d.bounds.push_back(parseExpr());
                    } while (acceptOp(OpComma));
                }
                expectOp(OpRParen, cerr::ExpectedRParen);
            }
            dims.push_back(std::move(d));
        } while (acceptOp(OpComma));
    }

    // procedure := ( "Sub" | "Function" | "Property" ( "Get" | "Let" | "Set" ) ) name [ params ]
    //   block "End" ( "Sub" | "Function" | "Property" )
    // (the Public, Private or Default before it already read)
    void parseProcDef(BlockMode mode, bool pub, bool isDefault)
    {
        if (mode == BlockMode::Procedure)
            fail(cerr::Syntax);
        const Token& st = cur();
        ProcDecl p;
        p.isPublic = pub;
        p.isDefault = isDefault;
        p.line = st.line;
        p.col = st.col;
        const uint8_t endKw = procKind(p, mode, st);
        const Token& nt = identifier();
        p.name = nt.text.toString();
        p.key = keyName(nt);
        parseParams(p.params);
        if ((p.kind == PLet || p.kind == PSet) && p.params.empty())
            failAt(cerr::LetSetNeedsArg, nt);
        // A statement may follow the header on its line ("Sub S() x = 1"): the body starts there.
        const int savedSingle = singleLine_;
        const BlockMode savedInner = inner_;
        singleLine_ = 0;
        inner_ = BlockMode::Procedure;
        parseBlock(p.body, BlockMode::Procedure);
        singleLine_ = savedSingle;
        inner_ = savedInner;
        expectKw(KwEnd, cerr::ExpectedEnd);
        if (endKw == KwNone) {
            if (!isWord("property"))
                fail(cerr::ExpectedProperty);
            advance();
        } else {
            expectKw(endKw, endKw == KwSub ? cerr::ExpectedSub : cerr::ExpectedFunction);
        }
        if (cls_)
            cls_->procs.push_back(std::move(p));
        else
            prog_->procs.push_back(std::move(p));
    }

    // The words that say what procedure it is: its kind, and the word that ends it (KwNone: a
    // property, ended by "End Property").
    uint8_t procKind(ProcDecl& p, BlockMode mode, const Token& st)
    {
        if (acceptKw(KwSub)) {
            p.kind = PSub;
            return KwSub;
        }
        if (acceptKw(KwFunction)) {
            p.kind = PFunction;
            return KwFunction;
        }
        if (!isWord("property"))
            fail(p.isDefault ? cerr::DefaultOnlyOn : cerr::Syntax);
        advance();
        if (mode != BlockMode::Class)
            failAt(cerr::MustBeInClass, st);
        if (isWord("get"))
            p.kind = PGet;
        else if (isWord("let"))
            p.kind = PLet;
        else if (isKw(KwSet))
            p.kind = PSet;
        else
            fail(cerr::ExpectedLetSetGet);
        advance();
        if (p.isDefault && p.kind != PGet)
            failAt(cerr::DefaultOnlyGet, st);
        return KwNone;
    }

    // params := "(" [ param { "," param } ] ")", param := [ "ByVal" | "ByRef" ] name [ "()" ]
    void parseParams(std::vector<ParamDecl>& params)
    {
        if (!acceptOp(OpLParen))
            return;
        if (!isOp(OpRParen)) {
            do {
                ParamDecl pd;
                if (acceptKw(KwByVal))
                    pd.byVal = true;
                else
                    acceptKw(KwByRef);
                const Token& pt = identifier();
                pd.name = pt.text.toString();
                pd.key = keyName(pt);
                if (acceptOp(OpLParen))
                    expectOp(OpRParen, cerr::ExpectedRParen);
                params.push_back(std::move(pd));
            } while (acceptOp(OpComma));
        }
        expectOp(OpRParen, cerr::ExpectedRParen);
    }

    // class := "Class" name { member ( line-end | ":" ) } "End" "Class"
    void parseClass(BlockMode mode)
    {
        if (mode != BlockMode::Script)
            fail(cerr::ExpectedStatement);
        advance();
        ClassDecl c;
        nameFrom(c, identifier());
        endStatement();
        cls_ = &c;
        for (;;) {
            skipNewLines();
            if (isKw(KwEnd))
                break;
            if (cur().t == Tok::End)
                fail(cerr::ExpectedEnd);
            parseClassMember(c);
            if (!atBlockEndWord())
                endStatement();
        }
        cls_ = nullptr;
        advance();
        expectKw(KwClass, cerr::ExpectedClass);
        prog_->classes.push_back(std::move(c));
    }

    // member := "Dim" dim-items | ( "Public" | "Private" ) ( [ "Default" ] procedure | dim-items )
    //   | procedure
    void parseClassMember(ClassDecl& c)
    {
        if (isKw(KwDim)) {
            advance();
            parseDimList(c.fields, true);
        } else if (isKw(KwPublic) || isKw(KwPrivate)) {
            const bool pub = isKw(KwPublic);
            advance();
            if (atDefaultDef()) {
                advance();
                if (!pub)
                    fail(cerr::DefaultNeedsPublic);
                parseProcDef(BlockMode::Class, true, true);
            } else if (isKw(KwSub) || isKw(KwFunction) || atPropertyDef()) {
                parseProcDef(BlockMode::Class, pub, false);
            } else {
                parseDimList(c.fields, pub);
            }
        } else if (isKw(KwSub) || isKw(KwFunction) || atPropertyDef()) {
            parseProcDef(BlockMode::Class, true, false);
        } else {
            fail(cerr::ExpectedStatement);
        }
    }

    // if := "If" expr "Then" ( line-statements [ "Else" line-statements ] [ "End" "If" ]
    //   | block { "ElseIf" expr "Then" block } [ "Else" block ] "End" "If" )
    void parseIf(Body& out)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(SK::If, st);
        s->conds.push_back(parseExpr());
        expectKw(KwThen, cerr::ExpectedThen);
        if (cur().t != Tok::NewLine && cur().t != Tok::End)
            parseLineIf(*s);
        else
            parseBlockIf(*s);
        out.push_back(std::move(s));
    }

    // The single-line form: statements up to the line end, with an optional Else part.
    void parseLineIf(Stmt& s)
    {
        ++singleLine_;
        s.blocks.emplace_back();
        parseLineStatements(s.blocks.back());
        if (acceptKw(KwElse)) {
            s.hasElse = true;
            parseLineStatements(s.elseBody);
        }
        --singleLine_;
        if (isKw(KwEnd) && peekTok().kw == KwIf) {
            // "If c Then x End If" on one line: tolerated.
            advance();
            advance();
        }
    }

    void parseBlockIf(Stmt& s)
    {
        s.blocks.emplace_back();
        parseBlock(s.blocks.back(), inner_);
        for (;;) {
            if (acceptKw(KwElseIf)) {
                s.conds.push_back(parseExpr());
                expectKw(KwThen, cerr::ExpectedThen);
                s.blocks.emplace_back();
                parseBlock(s.blocks.back(), inner_);
                continue;
            }
            if (acceptKw(KwElse)) {
                s.hasElse = true;
                parseBlock(s.elseBody, inner_);
            }
            break;
        }
        expectKw(KwEnd, cerr::ExpectedEnd);
        expectKw(KwIf, cerr::ExpectedIf);
    }

    // line-statements := statement { ":" statement }, up to the line end, Else or "End If"
    void parseLineStatements(Body& out)
    {
        DepthGuard g(*this);
        for (;;) {
            while (cur().t == Tok::Colon)
                advance();
            if (cur().t == Tok::NewLine || cur().t == Tok::End || isKw(KwElse))
                return;
            if (isKw(KwEnd) && peekTok().kw == KwIf)
                return;
            parseStatement(out, inner_);
            if (!atStmtEnd() && !(isKw(KwEnd) && peekTok().kw == KwIf))
                fail(cerr::ExpectedEndOfStatement);
        }
    }

    // select := "Select" "Case" expr { "Case" case-item { "," case-item } block }
    //   [ "Case" "Else" block ] "End" "Select"
    void parseSelect(Body& out)
    {
        const Token& st = cur();
        advance();
        expectKw(KwCase, cerr::ExpectedCase);
        auto s = newStmt(SK::Select, st);
        s->a = parseExpr();
        endStatement();
        skipNewLines();
        while (isKw(KwCase)) {
            advance();
            CaseClause cc;
            if (acceptKw(KwElse)) {
                cc.isElse = true;
            } else {
                do {
                    cc.items.push_back(parseCaseItem());
                } while (acceptOp(OpComma));
            }
            parseBlock(cc.body, inner_);
            const bool wasElse = cc.isElse;
            s->cases.push_back(std::move(cc));
            if (wasElse)
                break;
        }
        expectKw(KwEnd, cerr::ExpectedEnd);
        expectKw(KwSelect, cerr::ExpectedSelect);
        out.push_back(std::move(s));
    }

    // case-item := "Is" compare-op expr | expr [ "To" expr ]
    CaseItem parseCaseItem()
    {
        CaseItem it;
        if (acceptKw(KwIs)) {
            it.kind = 2;
            if (cur().t != Tok::Op)
                fail(cerr::Syntax);
            switch (cur().op) {
            case OpEq: it.op = BEq; break;
            case OpNe: it.op = BNe; break;
            case OpLt: it.op = BLt; break;
            case OpGt: it.op = BGt; break;
            case OpLe: it.op = BLe; break;
            case OpGe: it.op = BGe; break;
            default: fail(cerr::Syntax);
            }
            advance();
            it.a = parseExpr();
            return it;
        }
        it.a = parseExpr();
        if (acceptKw(KwTo)) {
            it.kind = 1;
            it.b = parseExpr();
        }
        return it;
    }

    // for := "For" ( "Each" name "In" expr | name "=" expr "To" expr [ "Step" expr ] ) block next
    void parseFor(Body& out)
    {
        const Token& st = cur();
        advance();
        if (acceptKw(KwEach)) {
            auto s = newStmt(SK::ForEach, st);
            s->a = nameExpr(identifier());
            expectKw(KwIn, cerr::ExpectedIn);
            s->b = parseExpr();
            endStatement();
            parseBlock(s->body, inner_);
            parseNext();
            out.push_back(std::move(s));
            return;
        }
        auto s = newStmt(SK::For, st);
        s->a = nameExpr(identifier());
        expectOp(OpEq, cerr::ExpectedEq);
        s->b = parseExpr();
        expectKw(KwTo, cerr::ExpectedTo);
        s->c = parseExpr();
        if (isWord("step")) {
            advance();
            s->d = parseExpr();
        }
        endStatement();
        parseBlock(s->body, inner_);
        parseNext();
        out.push_back(std::move(s));
    }

    // next := "Next" [ name ]
    void parseNext()
    {
        expectKw(KwNext, cerr::ExpectedNext);
        if (cur().t == Tok::Ident && cur().kw == KwNone)
            advance();
    }

    // do := "Do" [ ( "While" | "Until" ) expr ] block "Loop" [ ( "While" | "Until" ) expr ],
    //   the condition at one end only
    void parseDo(Body& out)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(SK::Do, st);
        if (acceptKw(KwWhile)) {
            s->doKind = DoPreWhile;
            s->a = parseExpr();
        } else if (acceptKw(KwUntil)) {
            s->doKind = DoPreUntil;
            s->a = parseExpr();
        }
        endStatement();
        parseBlock(s->body, inner_);
        expectKw(KwLoop, cerr::ExpectedLoop);
        if (acceptKw(KwWhile)) {
            if (s->doKind != DoForever)
                fail(cerr::ExpectedEndOfStatement);
            s->doKind = DoPostWhile;
            s->a = parseExpr();
        } else if (acceptKw(KwUntil)) {
            if (s->doKind != DoForever)
                fail(cerr::ExpectedEndOfStatement);
            s->doKind = DoPostUntil;
            s->a = parseExpr();
        }
        out.push_back(std::move(s));
    }

    // target := ( "Me" | "." name | name ) postfix, or with allowParen also "(" expr ")" postfix:
    // the left of an assignment, a Set, a Call or an Erase
    ExprPtr parseTarget(bool allowParen = false)
    {
        const Token& st = cur();
        ExprPtr e;
        if (isKw(KwMe)) {
            advance();
            e = newExpr(EK::Me, st);
        } else if (isOp(OpLParen) && allowParen) {
            // "Call (New C).M()", "Set ((o)) = x": an expression; what cannot be assigned fails at run time.
            return parsePrimary();
        } else if (isOp(OpDot)) {
            advance();
            e = memberName(nullptr, st);
        } else {
            e = nameExpr(identifier());
        }
        return parsePostfix(std::move(e));
    }

    ExprPtr nameExpr(const Token& nt)
    {
        auto e = newExpr(EK::Name, nt);
        e->name = nt.text;
        e->key = keyName(nt);
        return e;
    }

    // The name after the '.' at `at`: right after it, after blanks ("o. x"), or first on the
    // line a continuation after the dot joins ("o. _" then "x"). Anything but a name there
    // expects one (1010: "o. 5", a With member's ". 5" or "." alone); a With member's dot
    // followed by a blank and a name (". x") is a syntax error.
    ExprPtr memberName(ExprPtr obj, const Token& at)
    {
        if (cur().t != Tok::Ident)
            fail(cerr::ExpectedIdent);
        const bool follows = cur().pos == at.pos + 1 || cur().line != at.line;
        if (!follows && !obj)
            fail(cerr::Syntax);
        auto m = newExpr(EK::Member, at);
        m->name = cur().text;
        m->key = keyName(cur());
        m->line = cur().line;
        m->col = cur().col;
        m->a = std::move(obj);
        sized(m, at);
        advance();
        return m;
    }

    // postfix := { "." name | "(" [ arg { "," arg } ] ")" }, arg := [ expr ] (omitted: null)
    ExprPtr parsePostfix(ExprPtr e)
    {
        for (;;) {
            if (isOp(OpDot) && !cur().dotAfterSpace) {
                const Token& at = cur();
                advance();
                e = memberName(std::move(e), at);
            } else if (isOp(OpLParen)) {
                e = parseCallArgs(std::move(e));
            } else {
                return e;
            }
        }
    }

    ExprPtr parseCallArgs(ExprPtr callee)
    {
        const Token& at = cur();
        advance();
        auto c = newExpr(EK::Call, at);
        c->line = callee->line;
        c->col = callee->col;
        c->a = std::move(callee);
        if (!isOp(OpRParen)) {
            for (;;) {
                if (isOp(OpComma)) {
                    c->args.push_back(nullptr);
                } else {
                    c->args.push_back(parseExpr());
                }
                if (!acceptOp(OpComma))
                    break;
                // "f(a, )": the last argument is omitted.
                if (isOp(OpRParen)) {
                    c->args.push_back(nullptr);
                    break;
                }
            }
        }
        sized(c, at);
        expectOp(OpRParen, cerr::ExpectedRParen);
        return c;
    }

    static bool isBinaryStart(const Token& tk)
    {
        if (tk.t == Tok::Op)
            return tk.op != OpLParen && tk.op != OpRParen && tk.op != OpComma && tk.op != OpDot;
        if (tk.t == Tok::Ident)
            return tk.kw == KwAnd || tk.kw == KwOr || tk.kw == KwXor || tk.kw == KwEqv || tk.kw == KwImp
                   || tk.kw == KwMod || tk.kw == KwIs;
        return false;
    }

    // assign-or-call := target "=" expr | target [ args-without-parentheses ]
    void parseAssignOrCall(Body& out)
    {
        const Token& st = cur();
        ExprPtr lhs = parseTarget();
        if (acceptOp(OpEq)) {
            auto s = newStmt(SK::Assign, st);
            s->a = std::move(lhs);
            s->b = parseExpr();
            out.push_back(std::move(s));
            return;
        }
        auto s = newStmt(SK::CallStmt, st);
        if (atStmtEnd()) {
            // "name(a, b)" as a statement: the language refuses parentheses around a Sub's list.
            if (lhs->k == EK::Call && lhs->args.size() >= 2)
                throw CompileError{cerr::ParensOnSubCall, lhs->line, lhs->col};
            if (lhs->k == EK::Call && lhs->args.size() == 1 && lhs->args[0]) {
                // "name(x)" as a statement: the parentheses belong to the argument (by value).
                auto p = newExpr(EK::Paren, st);
                p->line = lhs->args[0]->line;
                p->col = lhs->args[0]->col;
                p->a = std::move(lhs->args[0]);
                lhs->args[0] = std::move(sized(p, st));
            }
            s->a = std::move(lhs);
            out.push_back(std::move(s));
            return;
        }
        auto call = newExpr(EK::Call, st);
        if (lhs->k == EK::Call && (isOp(OpComma) || isBinaryStart(cur()))) {
            // "name (a) + 1, b": the parenthesis started the first argument.
            if (lhs->args.size() != 1 || !lhs->args[0])
                fail(cerr::ParensOnSubCall);
            auto p = newExpr(EK::Paren, st);
            p->a = std::move(lhs->args[0]);
            call->a = std::move(lhs->a);
            seed_ = std::move(sized(p, st));
            call->args.push_back(parseExpr());
            if (acceptOp(OpComma))
                parseArgsNoParens(call->args);
        } else {
            call->a = std::move(lhs);
            parseArgsNoParens(call->args);
        }
        s->a = std::move(sized(call, st));
        out.push_back(std::move(s));
    }

    // args-without-parentheses := [ expr ] { "," [ expr ] }
    void parseArgsNoParens(std::vector<ExprPtr>& args)
    {
        for (;;) {
            if (isOp(OpComma)) {
                args.push_back(nullptr);
                advance();
                continue;
            }
            if (atStmtEnd()) {
                if (!args.empty())
                    args.push_back(nullptr);
                return;
            }
            args.push_back(parseExpr());
            if (!acceptOp(OpComma))
                return;
        }
    }

    // Expressions, lowest precedence first.
    ExprPtr bin(uint8_t op, ExprPtr a, ExprPtr b, const Token& at)
    {
        auto e = newExpr(EK::Bin, at);
        e->op = op;
        e->a = std::move(a);
        e->b = std::move(b);
        return std::move(sized(e, at));
    }

    // expr := imp-level
    ExprPtr parseExpr()
    {
        DepthGuard g(*this);
        return parseImp();
    }
    // A binary operator level: the tokens it takes (keyword or operator) and the node op of each.
    struct BinOp {
        bool keyword;
        uint8_t token;
        uint8_t op;
    };
    struct BinLevel {
        BinOp ops[2];
        int count;
    };
    // Loosest first; each level's operands are the next level's expressions, left-associative.
    static constexpr BinLevel kLogical[] = {
        {{{true, KwImp, BImp}}, 1}, {{{true, KwEqv, BEqv}}, 1}, {{{true, KwXor, BXor}}, 1},
        {{{true, KwOr, BOr}}, 1},   {{{true, KwAnd, BAnd}}, 1},
    };
    static constexpr BinLevel kArithmetic[] = {
        {{{false, OpConcat, BConcat}}, 1},
        {{{false, OpPlus, BAdd}, {false, OpMinus, BSub}}, 2},
        {{{true, KwMod, BMod}}, 1},
        {{{false, OpIntDiv, BIntDiv}}, 1},
        {{{false, OpMul, BMul}, {false, OpDiv, BDiv}}, 2},
    };

    // level(i) := level(i + 1) { op-of-level-i level(i + 1) }; past the last level, the operand
    template <size_t N>
    ExprPtr parseLevels(const BinLevel (&levels)[N], size_t i, ExprPtr (Parser::*operand)())
    {
        if (i == N)
            return (this->*operand)();
        ExprPtr a = parseLevels(levels, i + 1, operand);
        for (;;) {
            const Token& at = cur();
            const BinOp* hit = nullptr;
            for (int k = 0; k < levels[i].count && !hit; ++k) {
                const BinOp& o = levels[i].ops[k];
                if (o.keyword ? isKw(o.token) : isOp(o.token))
                    hit = &o;
            }
            if (!hit)
                return a;
            advance();
            a = bin(hit->op, std::move(a), parseLevels(levels, i + 1, operand), at);
        }
    }
    // imp-level := the levels of Imp, Eqv, Xor, Or, And over not-expr
    ExprPtr parseImp() { return parseLevels(kLogical, 0, &Parser::parseNot); }
    // not-expr := "Not" not-expr | compare
    ExprPtr parseNot()
    {
        if (isKw(KwNot) && !seed_) {
            DepthGuard g(*this);
            const Token& at = cur();
            advance();
            auto e = newExpr(EK::Unary, at);
            e->op = UNot;
            e->a = parseNot();
            return std::move(sized(e, at));
        }
        return parseCompare();
    }
    // compare := concat { ( "=" | "<>" | "<" | ">" | "<=" | ">=" | "Is" ) ( not-expr | concat ) }
    ExprPtr parseCompare()
    {
        ExprPtr a = parseConcat();
        for (;;) {
            const Token& at = cur();
            uint8_t op;
            if (at.t == Tok::Op && at.op >= OpEq && at.op <= OpGe) {
                static const uint8_t map[] = {BEq, BNe, BLt, BGt, BLe, BGe};
                op = map[at.op - OpEq];
            } else if (isKw(KwIs)) {
                op = BIs;
            } else {
                return a;
            }
            advance();
            // "a <> Not b": Not may open the right operand of a comparison.
            ExprPtr b = isKw(KwNot) && !seed_ ? parseNot() : parseConcat();
            a = bin(op, std::move(a), std::move(b), at);
        }
    }
    // concat := the levels of &, + -, Mod, \, * / over pow
    ExprPtr parseConcat() { return parseLevels(kArithmetic, 0, &Parser::parsePow); }
    // pow := unary { "^" unary } -- a sign binds tighter than "^" in this language: -3^2 is 9.
    ExprPtr parsePow()
    {
        ExprPtr a = parseUnary();
        while (isOp(OpPow)) {
            const Token& at = cur();
            advance();
            a = bin(BPow, std::move(a), parseUnary(), at);
        }
        return a;
    }
    // unary := { "-" | "+" } primary
    ExprPtr parseUnary()
    {
        if (!seed_ && (isOp(OpMinus) || isOp(OpPlus))) {
            DepthGuard g(*this);
            const Token& at = cur();
            const bool neg = at.op == OpMinus;
            advance();
            ExprPtr operand = parseUnary();
            if (!neg)
                return operand;
            auto e = newExpr(EK::Unary, at);
            e->op = UNeg;
            e->a = std::move(operand);
            return std::move(sized(e, at));
        }
        return parsePrimary();
    }
    // primary := literal [ "." name postfix ] | "(" expr ")" postfix | "." name postfix
    //   | name postfix | keyword-primary
    ExprPtr parsePrimary()
    {
        if (seed_)
            return std::move(seed_);
        DepthGuard g(*this);
        const Token& tk = cur();
        switch (tk.t) {
        case Tok::Number:
        case Tok::String:
        case Tok::Date: {
            // A member of a literal compiles ("s".p): the literal is no object when it runs.
            ExprPtr e = literal(tk.value);
            if (isOp(OpDot) && !cur().dotAfterSpace)
                return parsePostfix(std::move(e));
            return e;
        }
        case Tok::Op:
            if (tk.op == OpLParen) {
                advance();
                auto e = newExpr(EK::Paren, tk);
                e->a = parseExpr();
                sized(e, tk);
                expectOp(OpRParen, cerr::ExpectedRParen);
                return parsePostfix(std::move(e));
            }
            if (tk.op == OpDot) {
                advance();
                return parsePostfix(memberName(nullptr, tk));
            }
            fail(cerr::ExpectedExpression);
        case Tok::Ident:
            if (tk.reserved)
                fail(cerr::Syntax);
            if (tk.kw == KwNone) {
                auto e = nameExpr(tk);
                advance();
                return parsePostfix(std::move(e));
            }
            return parseKeywordPrimary();
        default:
            fail(cerr::ExpectedExpression);
        }
    }

    // The current token as a literal of value v.
    ExprPtr literal(Variant v)
    {
        auto e = newExpr(EK::Lit, cur());
        e->lit = std::move(v);
        advance();
        return e;
    }

    // keyword-primary := "True" | "False" | "Empty" | "Null" | "Nothing" | "Me" postfix
    //   | "New" name postfix
    ExprPtr parseKeywordPrimary()
    {
        const Token& tk = cur();
        switch (tk.kw) {
        case KwTrue:
        case KwFalse: return literal(Variant(tk.kw == KwTrue));
        case KwEmpty: return literal(Variant());
        case KwNull: return literal(Variant::null());
        case KwNothing: return literal(Variant::nothing());
        case KwMe: {
            auto e = newExpr(EK::Me, tk);
            advance();
            return parsePostfix(std::move(e));
        }
        case KwNew: {
            advance();
            const Token& nt = identifier();
            auto e = newExpr(EK::New, tk);
            e->name = nt.text;
            e->key = keyName(nt);
            // "New RegExp.Global": members of the new object follow.
            return parsePostfix(std::move(e));
        }
        default:
            fail(cerr::ExpectedExpression);
        }
    }
};

}  // namespace

Program parseProgram(const QString& text, bool expressionMode)
{
    Parser p(tokenize(text));
    return p.program(expressionMode);
}

}  // namespace kova::vbs::detail
