#include "Ast.h"
#include "Errors.h"
#include "Lexer.h"

namespace kova::vbs::detail {

Expr::~Expr()
{
    if (!a && !b && args.empty())
        return;
    std::vector<ExprPtr> rest;
    auto take = [&rest](Expr& e) {
        if (e.a)
            rest.push_back(std::move(e.a));
        if (e.b)
            rest.push_back(std::move(e.b));
        for (ExprPtr& x : e.args) {
            if (x)
                rest.push_back(std::move(x));
        }
        e.args.clear();
    };
    take(*this);
    while (!rest.empty()) {
        ExprPtr e = std::move(rest.back());
        rest.pop_back();
        take(*e);
    }
}

namespace {

constexpr int kMaxNesting = 300;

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
        parseBlock(p.top, /*topLevel*/ 1);
        if (cur().t != Tok::End)
            fail(blockEndError());
        return p;
    }

private:
    std::vector<Token> t_;
    size_t i_ = 0;
    Program* prog_ = nullptr;
    int singleLine_ = 0;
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
    bool isWord(const char* w) const { return cur().t == Tok::Ident && cur().kw == KwNone && cur().key == QLatin1String(w); }
    bool isOp(uint8_t op) const { return cur().t == Tok::Op && cur().op == op; }
    void expectKw(uint8_t kw, int err)
    {
        if (!isKw(kw))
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
    // A plain identifier (no reserved word).
    const Token& identifier()
    {
        if (cur().t != Tok::Ident || cur().kw != KwNone)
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

    // Statements until a block terminator word (left unconsumed) or the end of the text.
    // topLevel: 1 at the script's top, 2 inside a class body handled elsewhere, 0 inside procedures.
    void parseBlock(Body& out, int topLevel)
    {
        DepthGuard g(*this);
        for (;;) {
            skipNewLines();
            if (cur().t == Tok::End)
                return;
            if (cur().t == Tok::Ident && isTerminatorKw(cur().kw))
                return;
            parseStatement(out, topLevel);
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
               || (nx.kw == KwNone && nx.key == QLatin1String("property"));
    }

    ExprPtr newExpr(EK k, const Token& at)
    {
        auto e = std::make_unique<Expr>();
        e->k = k;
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

    void parseStatement(Body& out, int topLevel)
    {
        const Token& st = cur();
        if (st.t != Tok::Ident && !(st.t == Tok::Op && st.op == OpDot))
            fail(cerr::ExpectedStatement);
        switch (st.kw) {
        case KwDim: {
            advance();
            auto s = newStmt(SK::Dim, st);
            parseDimList(s->dims, true);
            out.push_back(std::move(s));
            return;
        }
        case KwReDim: {
            advance();
            auto s = newStmt(SK::ReDim, st);
            if (isWord("preserve")) {
                s->preserve = true;
                advance();
            }
            do {
                DimItem d;
                const Token& nt = identifier();
                d.name = nt.text.toString();
                d.key = nt.key;
                d.line = nt.line;
                d.col = nt.col;
                d.isArray = true;
                expectOp(OpLParen, cerr::ExpectedLParen);
                do {
                    d.bounds.push_back(parseExpr());
                } while (acceptOp(OpComma));
                expectOp(OpRParen, cerr::ExpectedRParen);
                s->dims.push_back(std::move(d));
            } while (acceptOp(OpComma));
            out.push_back(std::move(s));
            return;
        }
        case KwConst: {
            advance();
            parseConst(out, st);
            return;
        }
        case KwPublic:
        case KwPrivate: {
            const bool pub = st.kw == KwPublic;
            advance();
            if (atDefaultDef()) {
                advance();
                if (!pub)
                    fail(cerr::DefaultNeedsPublic);
                parseProcDef(topLevel, true, true);
                return;
            }
            if (isKw(KwSub) || isKw(KwFunction) || atPropertyDef()) {
                parseProcDef(topLevel, pub, false);
                return;
            }
            if (isKw(KwConst)) {
                advance();
                parseConst(out, st);
                return;
            }
            if (topLevel == 0)
                failAt(cerr::ExpectedStatement, st);
            auto s = newStmt(SK::Dim, st);
            parseDimList(s->dims, pub);
            out.push_back(std::move(s));
            return;
        }
        case KwSub:
        case KwFunction:
            parseProcDef(topLevel, true, false);
            return;
        case KwClass:
            if (topLevel != 1)
                fail(cerr::ExpectedStatement);
            parseClass();
            return;
        case KwIf:
            parseIf(out);
            return;
        case KwSelect:
            parseSelect(out);
            return;
        case KwFor:
            parseFor(out);
            return;
        case KwDo:
            parseDo(out);
            return;
        case KwWhile: {
            advance();
            auto s = newStmt(SK::While, st);
            s->a = parseExpr();
            endStatement();
            parseBlock(s->body, 0);
            expectKw(KwWend, cerr::ExpectedWend);
            out.push_back(std::move(s));
            return;
        }
        case KwWith: {
            advance();
            auto s = newStmt(SK::With, st);
            s->a = parseExpr();
            endStatement();
            parseBlock(s->body, 0);
            expectKw(KwEnd, cerr::ExpectedEnd);
            expectKw(KwWith, cerr::ExpectedWith);
            out.push_back(std::move(s));
            return;
        }
        case KwOn: {
            advance();
            if (!isWord("error"))
                fail(cerr::Syntax);
            advance();
            if (isWord("resume")) {
                advance();
                if (!isKw(KwNext))
                    fail(cerr::Syntax);
                advance();
                out.push_back(newStmt(SK::OnErrorResume, st));
                return;
            }
            if (isWord("goto")) {
                advance();
                if (cur().t != Tok::Number || !cur().value.isNumeric())
                    fail(cerr::Syntax);
                const Variant& v = cur().value;
                if (!(v.type() == Variant::Type::Integer && v.intValue() == 0))
                    fail(cerr::Syntax);
                advance();
                out.push_back(newStmt(SK::OnErrorGoto0, st));
                return;
            }
            fail(cerr::Syntax);
        }
        case KwExit: {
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
            return;
        }
        case KwSet: {
            advance();
            auto s = newStmt(SK::Set, st);
            s->a = parseTarget(true);
            expectOp(OpEq, cerr::ExpectedEq);
            s->b = parseExpr();
            out.push_back(std::move(s));
            return;
        }
        case KwCall: {
            advance();
            auto s = newStmt(SK::CallStmt, st);
            s->a = parseTarget(true);
            out.push_back(std::move(s));
            return;
        }
        case KwOption: {
            advance();
            if (!isWord("explicit"))
                fail(cerr::Syntax);
            advance();
            prog_->optionExplicit = true;
            out.push_back(newStmt(SK::OptionExplicit, st));
            return;
        }
        case KwStop:
            advance();
            out.push_back(newStmt(SK::Nop, st));
            return;
        case KwNone:
        case KwMe:
            break;
        default:
            fail(isTerminatorKw(st.kw) ? blockEndError() : cerr::ExpectedStatement);
        }
        if (isEraseStatement()) {
            parseErase(out);
            return;
        }
        if (topLevel == 2 && atPropertyDef()) {
            parseProcDef(topLevel, true, false);
            return;
        }
        parseAssignOrCall(out);
    }

    // Default and Property are names too ("Public default"): they open a definition only before
    // the words of one.
    bool atPropertyDef() const
    {
        if (!isWord("property"))
            return false;
        const Token& nx = peekTok();
        return nx.t == Tok::Ident
               && (nx.kw == KwSet || (nx.kw == KwNone && (nx.key == QLatin1String("get") || nx.key == QLatin1String("let"))));
    }
    bool atDefaultDef() const
    {
        if (!isWord("default"))
            return false;
        const Token& nx = peekTok();
        return nx.t == Tok::Ident
               && (nx.kw == KwSub || nx.kw == KwFunction || (nx.kw == KwNone && nx.key == QLatin1String("property")));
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

    // Erase target {, target}; a target other than a variable ("Erase a(0)") fails at run time.
    void parseErase(Body& out)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(SK::Erase, st);
        do {
            s->targets.push_back(parseTarget(true));
        } while (acceptOp(OpComma));
        out.push_back(std::move(s));
    }

    void parseConst(Body& out, const Token& st)
    {
        auto s = newStmt(SK::Const, st);
        do {
            DimItem d;
            const Token& nt = identifier();
            d.name = nt.text.toString();
            d.key = nt.key;
            d.line = nt.line;
            d.col = nt.col;
            expectOp(OpEq, cerr::ExpectedEq);
            d.bounds.push_back(parseExpr());
            s->dims.push_back(std::move(d));
        } while (acceptOp(OpComma));
        out.push_back(std::move(s));
    }

    void parseDimList(std::vector<DimItem>& dims, bool pub)
    {
        do {
            DimItem d;
            const Token& nt = identifier();
            d.name = nt.text.toString();
            d.key = nt.key;
            d.line = nt.line;
            d.col = nt.col;
            d.isPublic = pub;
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

    void parseProcDef(int topLevel, bool pub, bool isDefault)
    {
        if (topLevel == 0)
            fail(cerr::Syntax);
        const Token& st = cur();
        ProcDecl p;
        p.isPublic = pub;
        p.isDefault = isDefault;
        p.line = st.line;
        p.col = st.col;
        uint8_t endKw = 0;
        bool property = false;
        if (acceptKw(KwSub)) {
            p.kind = PSub;
            endKw = KwSub;
        } else if (acceptKw(KwFunction)) {
            p.kind = PFunction;
            endKw = KwFunction;
        } else if (isWord("property")) {
            advance();
            property = true;
            if (topLevel != 2)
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
        } else {
            fail(isDefault ? cerr::DefaultOnlyOn : cerr::Syntax);
        }
        if (isDefault && property && p.kind != PGet)
            failAt(cerr::DefaultOnlyGet, st);
        const Token& nt = identifier();
        p.name = nt.text.toString();
        p.key = nt.key;
        if (acceptOp(OpLParen)) {
            if (!isOp(OpRParen)) {
                do {
                    ParamDecl pd;
                    if (acceptKw(KwByVal))
                        pd.byVal = true;
                    else
                        acceptKw(KwByRef);
                    const Token& pt = identifier();
                    pd.name = pt.text.toString();
                    pd.key = pt.key;
                    if (acceptOp(OpLParen))
                        expectOp(OpRParen, cerr::ExpectedRParen);
                    p.params.push_back(std::move(pd));
                } while (acceptOp(OpComma));
            }
            expectOp(OpRParen, cerr::ExpectedRParen);
        }
        if ((p.kind == PLet || p.kind == PSet) && p.params.empty())
            failAt(cerr::LetSetNeedsArg, nt);
        // A statement may follow the header on its line ("Sub S() x = 1"): the body starts there.
        const int savedSingle = singleLine_;
        singleLine_ = 0;
        parseBlock(p.body, 0);
        singleLine_ = savedSingle;
        expectKw(KwEnd, cerr::ExpectedEnd);
        if (property) {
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

    void parseClass()
    {
        advance();
        const Token& nt = identifier();
        ClassDecl c;
        c.name = nt.text.toString();
        c.key = nt.key;
        c.line = nt.line;
        c.col = nt.col;
        endStatement();
        cls_ = &c;
        for (;;) {
            skipNewLines();
            const Token& st = cur();
            if (isKw(KwEnd))
                break;
            if (st.t == Tok::End)
                fail(cerr::ExpectedEnd);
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
                    parseProcDef(2, true, true);
                } else if (isKw(KwSub) || isKw(KwFunction) || atPropertyDef()) {
                    parseProcDef(2, pub, false);
                } else {
                    parseDimList(c.fields, pub);
                }
            } else if (isKw(KwSub) || isKw(KwFunction) || atPropertyDef()) {
                parseProcDef(2, true, false);
            } else {
                fail(cerr::ExpectedStatement);
            }
            if (!atBlockEndWord())
                endStatement();
        }
        cls_ = nullptr;
        advance();
        expectKw(KwClass, cerr::ExpectedClass);
        prog_->classes.push_back(std::move(c));
    }

    void parseIf(Body& out)
    {
        const Token& st = cur();
        advance();
        auto s = newStmt(SK::If, st);
        s->conds.push_back(parseExpr());
        expectKw(KwThen, cerr::ExpectedThen);
        if (cur().t != Tok::NewLine && cur().t != Tok::End) {
            // Single-line form: statements up to the line end, with an optional Else part.
            ++singleLine_;
            s->blocks.emplace_back();
            parseLineStatements(s->blocks.back());
            if (acceptKw(KwElse)) {
                s->hasElse = true;
                parseLineStatements(s->elseBody);
            }
            --singleLine_;
            if (isKw(KwEnd) && peekTok().kw == KwIf) {
                // "If c Then x End If" on one line: tolerated.
                advance();
                advance();
            }
            out.push_back(std::move(s));
            return;
        }
        s->blocks.emplace_back();
        parseBlock(s->blocks.back(), 0);
        for (;;) {
            if (acceptKw(KwElseIf)) {
                s->conds.push_back(parseExpr());
                expectKw(KwThen, cerr::ExpectedThen);
                s->blocks.emplace_back();
                parseBlock(s->blocks.back(), 0);
                continue;
            }
            if (acceptKw(KwElse)) {
                s->hasElse = true;
                parseBlock(s->elseBody, 0);
            }
            break;
        }
        expectKw(KwEnd, cerr::ExpectedEnd);
        expectKw(KwIf, cerr::ExpectedIf);
        out.push_back(std::move(s));
    }

    // The statements of a single-line If branch: separated by ':', ending at the line end or Else.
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
            parseStatement(out, 0);
            if (!atStmtEnd() && !(isKw(KwEnd) && peekTok().kw == KwIf))
                fail(cerr::ExpectedEndOfStatement);
        }
    }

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
                    } else {
                        it.a = parseExpr();
                        if (acceptKw(KwTo)) {
                            it.kind = 1;
                            it.b = parseExpr();
                        }
                    }
                    cc.items.push_back(std::move(it));
                } while (acceptOp(OpComma));
            }
            parseBlock(cc.body, 0);
            const bool wasElse = cc.isElse;
            s->cases.push_back(std::move(cc));
            if (wasElse)
                break;
        }
        expectKw(KwEnd, cerr::ExpectedEnd);
        expectKw(KwSelect, cerr::ExpectedSelect);
        out.push_back(std::move(s));
    }

    void parseFor(Body& out)
    {
        const Token& st = cur();
        advance();
        if (acceptKw(KwEach)) {
            auto s = newStmt(SK::ForEach, st);
            const Token& vt = identifier();
            s->a = newExpr(EK::Name, vt);
            s->a->name = vt.text.toString();
            s->a->key = vt.key;
            expectKw(KwIn, cerr::ExpectedIn);
            s->b = parseExpr();
            endStatement();
            parseBlock(s->body, 0);
            parseNext();
            out.push_back(std::move(s));
            return;
        }
        auto s = newStmt(SK::For, st);
        if (cur().t != Tok::Ident || cur().kw != KwNone)
            fail(cerr::InvalidForVariable);
        const Token& vt = identifier();
        s->a = newExpr(EK::Name, vt);
        s->a->name = vt.text.toString();
        s->a->key = vt.key;
        expectOp(OpEq, cerr::ExpectedEq);
        s->b = parseExpr();
        expectKw(KwTo, cerr::ExpectedTo);
        s->c = parseExpr();
        if (isWord("step")) {
            advance();
            s->d = parseExpr();
        }
        endStatement();
        parseBlock(s->body, 0);
        parseNext();
        out.push_back(std::move(s));
    }

    void parseNext()
    {
        expectKw(KwNext, cerr::ExpectedNext);
        if (cur().t == Tok::Ident && cur().kw == KwNone)
            advance();
    }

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
        parseBlock(s->body, 0);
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

    // A Name/Member/Call chain for the left of an assignment or a Call statement.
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
            const Token& nt = identifier();
            e = newExpr(EK::Name, nt);
            e->name = nt.text.toString();
            e->key = nt.key;
        }
        return parsePostfix(std::move(e));
    }

    ExprPtr memberName(ExprPtr obj, const Token& at)
    {
        if (cur().t != Tok::Ident)
            fail(cerr::ExpectedIdent);
        auto m = newExpr(EK::Member, at);
        m->name = cur().text.toString();
        m->key = cur().key;
        m->line = cur().line;
        m->col = cur().col;
        m->a = std::move(obj);
        sized(m, at);
        advance();
        return m;
    }

    ExprPtr parsePostfix(ExprPtr e)
    {
        for (;;) {
            if (isOp(OpDot) && !cur().dotAfterSpace) {
                const Token& at = cur();
                advance();
                e = memberName(std::move(e), at);
                continue;
            }
            if (isOp(OpLParen)) {
                const Token& at = cur();
                advance();
                auto c = newExpr(EK::Call, at);
                c->line = e->line;
                c->col = e->col;
                c->a = std::move(e);
                if (!isOp(OpRParen)) {
                    for (;;) {
                        if (isOp(OpComma)) {
                            c->args.push_back(nullptr);
                        } else {
                            c->args.push_back(parseExpr());
                        }
                        if (!acceptOp(OpComma))
                            break;
                        if (isOp(OpRParen))
                            c->args.push_back(nullptr);
                    }
                }
                sized(c, at);
                expectOp(OpRParen, cerr::ExpectedRParen);
                e = std::move(c);
                continue;
            }
            return e;
        }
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
    ExprPtr parseImp() { return parseLevels(kLogical, 0, &Parser::parseNot); }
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
            auto e = newExpr(EK::Lit, tk);
            e->lit = tk.value;
            advance();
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
        case Tok::Ident: {
            switch (tk.kw) {
            case KwNone: {
                auto e = newExpr(EK::Name, tk);
                e->name = tk.text.toString();
                e->key = tk.key;
                advance();
                return parsePostfix(std::move(e));
            }
            case KwTrue:
            case KwFalse: {
                auto e = newExpr(EK::Lit, tk);
                e->lit = Variant(tk.kw == KwTrue);
                advance();
                return e;
            }
            case KwEmpty: {
                auto e = newExpr(EK::Lit, tk);
                advance();
                return e;
            }
            case KwNull: {
                auto e = newExpr(EK::Lit, tk);
                e->lit = Variant::null();
                advance();
                return e;
            }
            case KwNothing: {
                auto e = newExpr(EK::Lit, tk);
                e->lit = Variant::nothing();
                advance();
                return e;
            }
            case KwMe: {
                auto e = newExpr(EK::Me, tk);
                advance();
                return parsePostfix(std::move(e));
            }
            case KwNew: {
                advance();
                const Token& nt = identifier();
                auto e = newExpr(EK::New, tk);
                e->name = nt.text.toString();
                e->key = nt.key;
                // "New RegExp.Global": members of the new object follow.
                return parsePostfix(std::move(e));
            }
            default:
                fail(cerr::ExpectedExpression);
            }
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
