// Prepared texts of nothing but literal assignments to globals run without a frame when nothing
// can tell, and a handle notes where its runs read for a warming caller; each case here runs the
// same steps on two controls, one executing the prepared handle (that path), one executing the
// text (the general path), and everything visible must agree: success, error number, source,
// description, line, column and text, values and their subtypes, host calls, and when
// Class_Terminate runs.
#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/SafeArray.h"
#include "platform/vbscript/ScriptControl.h"
#include "same_error.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using kova::HostObject;
using kova::Variant;
using kova::vbs::ScriptControl;
using kova::vbs::ScriptError;
using kova::vbs::test::expectSameError;

namespace {

// One control with a host object H (H.Note text appends to its log) and a host object MODEL
// whose members are global names (MODEL.level as level).
struct Side {
    ScriptControl sc;
    std::shared_ptr<HostObject> h = std::make_shared<HostObject>();
    std::shared_ptr<HostObject> model = std::make_shared<HostObject>(QStringLiteral("Mdata"));
    QString log;
    Variant level = Variant(int16_t(0));
    Side()
    {
        h->addMethod(QStringLiteral("Note"), [this](std::span<Variant> a) {
            log += kova::vb::toString(a[0].deref()) + QLatin1Char(';');
            return Variant();
        }, 1, 1);
        model->addProperty(QStringLiteral("level"), [this] { return level; },
                           [this](const Variant& v) { level = v; log += QStringLiteral("level set;"); });
        sc.addObject(QStringLiteral("H"), h);
        sc.addObject(QStringLiteral("MODEL"), model, true);
    }
};

// H.Scribble array writes "scribbled" into the array's first element in place, as a host may.
void addScribble(Side& side)
{
    side.h->addMethod(QStringLiteral("Scribble"), [](std::span<Variant> a) {
        const Variant& v = a[0].deref();
        if (v.isArray() && v.arrayRef() && v.arrayRef()->size() > 0)
            v.arrayRef()->data()[0] = Variant(QStringLiteral("scribbled"));
        return Variant();
    }, 1, 1);
}

enum StepKind { RunIt, Code, Fail };
struct Step {
    StepKind kind;
    const char* text = nullptr;  // Code: code to add on both; Fail: a failing statement
};

QString shown(const Variant& v)
{
    if (v.isArray()) {
        QString s = QStringLiteral("Array(");
        const auto& a = *v.deref().arrayRef();
        for (const Variant& e : a.data())
            s += shown(e) + QLatin1Char(',');
        return s + QLatin1Char(')');
    }
    if (v.isObject() || v.isNull())
        return v.typeName();
    return v.typeName() + QLatin1Char(':') + kova::vb::toString(v);
}

struct Case {
    const char* name;
    const char* statement;
    std::vector<Step> steps;
    std::vector<const char*> globals;  // compared after every step
};

// warmed: the handle's control notes its reads and each run of the handle comes after the
// warming's steps, as in a run loop over a large model; nothing may differ from the text's runs.
void runCase(const Case& c, bool warmed)
{
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(warmed ? "warmed" : "not warmed");
    Side byHandle, byText;
    byHandle.sc.noteReads(warmed);
    const QString statement = QString::fromUtf8(c.statement);
    // The first run of a handle compiles it; a text of direct assignments runs them without a
    // frame from that first run on, where its targets allow.
    ScriptControl::Prepared p = byHandle.sc.prepare(statement);
    int n = 0;
    for (const Step& s : c.steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        switch (s.kind) {
        case RunIt: {
            if (warmed) {
                p.warm(0);
                p.warm(1);
            }
            const bool a = byHandle.sc.execute(p);
            const bool b = byText.sc.executeStatement(statement);
            EXPECT_EQ(a, b);
            expectSameError(byHandle.sc.error(), byText.sc.error());
            break;
        }
        case Code:
            ASSERT_TRUE(byHandle.sc.addCode(QString::fromUtf8(s.text))) << byHandle.sc.error().description.toStdString();
            ASSERT_TRUE(byText.sc.addCode(QString::fromUtf8(s.text)));
            break;
        case Fail:
            EXPECT_FALSE(byHandle.sc.executeStatement(QString::fromUtf8(s.text)));
            EXPECT_FALSE(byText.sc.executeStatement(QString::fromUtf8(s.text)));
            break;
        }
        EXPECT_EQ(byHandle.log.toStdString(), byText.log.toStdString());
        EXPECT_EQ(shown(byHandle.level).toStdString(), shown(byText.level).toStdString());
        for (const char* g : c.globals) {
            const QString name = QString::fromUtf8(g);
            EXPECT_EQ(shown(byHandle.sc.global(name)).toStdString(), shown(byText.sc.global(name)).toStdString())
                << g;
        }
    }
}

const char* const kTerminating = "Class C\r\nPublic tag\r\nSub Class_Terminate\r\nH.Note \"terminate \" & tag & \" z=\" & z\r\n"
                                 "End Sub\r\nEnd Class\r\n";

TEST(DirectStatements, AgreeWithTheGeneralPath)
{
    const std::vector<Case> cases = {
        {"literals of every kind, first into new names",
         "a = 1\r\nb = -2\r\nc = 2.5\r\nd = \"text\"\r\ne = True\r\nf = Null\r\ng = Empty\r\nh = #2024-01-02#\r\n",
         {{RunIt}, {RunIt}, {RunIt}},
         {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {"the push texts",
         "push_to = array(\"NULL\")\r\npush_to = array(\"-1\\\")\r\n",
         {{RunIt}, {RunIt}, {Code, "held = push_to\r\npush_to(0) = \"changed\"\r\n"}, {RunIt}, {RunIt}},
         {"push_to", "held"}},
        {"an array changed in place by the script is not handed out again",
         "q = Array(\"NULL\", 2)\r\n",
         {{RunIt}, {Code, "keep = q\r\nq(0) = \"mine\"\r\nReDim Preserve keep(5)\r\n"}, {RunIt}, {RunIt}},
         {"q", "keep"}},
        {"an object dropped terminates after its own statement",
         "x = 1\r\nz = 2\r\n",
         {{Code, kTerminating}, {RunIt}, {Code, "Set x = New C\r\nx.tag = \"first\"\r\nz = 0\r\n"}, {RunIt}, {RunIt}},
         {"x", "z"}},
        {"an array holding an object is an object's old value too",
         "x = 1\r\nz = 3\r\n",
         {{Code, kTerminating},
          {RunIt},
          {Code, "Set t = New C\r\nt.tag = \"inside\"\r\nx = Array(t)\r\nSet t = Nothing\r\n"},
          {RunIt}},
         {"x", "z"}},
        {"the old value of a later assignment of the same name",
         "x = \"a\"\r\nx = \"b\"\r\nz = 4\r\n",
         {{Code, kTerminating}, {RunIt}, {Code, "Set x = New C\r\nx.tag = \"twice\"\r\nz = 0\r\n"}, {RunIt}, {RunIt}},
         {"x", "z"}},
        {"the first run with an object in the target",
         "x = 1\r\nz = 5\r\n",
         {{Code, kTerminating}, {Code, "Set x = New C\r\nx.tag = \"before\"\r\nz = 0\r\n"}, {RunIt}, {RunIt}},
         {"x", "z"}},
        {"the first run while another name holds the target's array",
         "p = Array(\"NULL\")\r\n",
         {{Code, "p = Array(\"NULL\")\r\nheld = p\r\n"}, {RunIt}, {Code, "held(0) = \"mine\"\r\n"}, {RunIt},
          {Code, "p(0) = \"own\"\r\n"}, {RunIt}},
         {"p", "held"}},
        {"Array made a procedure after the first runs",
         "p = Array(\"NULL\")\r\n",
         {{RunIt}, {Code, "Function Array(v)\r\nArray = \"own \" & v\r\nEnd Function\r\n"}, {RunIt}},
         {"p"}},
        {"Array made a variable",
         "p = Array(\"NULL\")\r\nr = 1\r\n",
         {{RunIt}, {Code, "Array = 5\r\n"}, {RunIt}, {RunIt}},
         {"p", "r"}},
        {"the target made a procedure",
         "x = 1\r\n",
         {{RunIt}, {Code, "Sub x()\r\nEnd Sub\r\n"}, {RunIt}},
         {}},
        {"a constant refused over the target",
         "k = 1\r\n",
         {{RunIt}, {Fail, "ExecuteGlobal \"Const k = 3\""}, {RunIt}},
         {"k"}},
        {"a host object's member as the target",
         "level = 7\r\nz = 1\r\n",
         {{RunIt}, {RunIt}},
         {"z"}},
        {"Nothing needs Set", "x = Nothing\r\n", {{RunIt}, {RunIt}}, {"x"}},
        {"an error of the call before is cleared",
         "x = 1\r\n",
         {{RunIt}, {Fail, "y = 1 / 0"}, {RunIt}, {Fail, "Err.Raise 5"}, {RunIt}},
         {"x"}},
        {"Option Explicit before and after the name is declared",
         "Option Explicit\r\nundeclared = 1\r\n",
         {{RunIt}, {Code, "Dim undeclared\r\n"}, {RunIt}, {RunIt}},
         {"undeclared"}},
        {"a Dim'd array's old value",
         "fixed = 1\r\n",
         {{RunIt}, {Code, "Dim fixed(3)\r\nfixed(0) = \"x\"\r\n"}, {RunIt}, {RunIt}},
         {"fixed"}},
        // Texts of other statements: warmed, their handles note their nodes and globals.
        {"an operator's operands, a global among them, made a function",
         "t = ct * f * 2\r\n",
         {{RunIt}, {Code, "ct = 0.5\r\n"}, {RunIt}, {Code, "ct = \"3\"\r\n"}, {RunIt},
          {Code, "Function f()\r\nf = 4\r\nEnd Function\r\n"}, {RunIt}},
         {"t", "ct"}},
        {"statements of several kinds",
         "x = (y + 1) * 2\r\nH.Note x & \"/\" & Len(\"ab\")\r\ny = y + 1\r\nlevel = y\r\n",
         {{RunIt}, {RunIt}, {Code, "y = \"7\"\r\n"}, {RunIt}},
         {"x", "y"}},
        {"a sum of more terms than a handle notes",
         "s = a + a + a + a + a + a + a + a + a + a + a + a"
         " + a + a + a + a + a + a + a + a + a + a + a + a\r\n",
         {{Code, "a = 1\r\n"}, {RunIt}, {Code, "a = 2.5\r\n"}, {RunIt}},
         {"s"}},
        {"a statement that fails, then runs",
         "z = 1 / d\r\n",
         {{RunIt}, {Code, "d = 4\r\n"}, {RunIt}, {Fail, "ExecuteGlobal \"Const d = 3\""}, {RunIt}},
         {"z"}},
    };
    for (const Case& c : cases) {
        runCase(c, false);
        runCase(c, true);
    }
}

// Texts that assign the same Array(texts) to the same variable share one pool of arrays in the
// engine. Random runs of such texts, mixed with the script's copies and writes and the host's
// writes in place, against a plain model of the variables: an array is a list of shown elements,
// a copy shares it until a script write gives the writer its own, a host write changes it where
// it is, and a literal's run gives a fresh list.
TEST(DirectStatements, TextsSharingALiteralsArraysMatchAPlainModel)
{
    using List = std::shared_ptr<QStringList>;
    struct Assign {
        const char* name;
        QStringList elements;  // shown
    };
    const QString null = QStringLiteral("String:NULL");
    const struct {
        const char* text;
        std::vector<Assign> assigns;
    } texts[] = {
        {"a = Array(\"NULL\")\r\nb = Array(\"NULL\")\r\n", {{"a", {null}}, {"b", {null}}}},
        {"a = Array(\"NULL\")\r\nb = Array(\"NULL\")\r\na = Array(\"x\", \"y\")\r\n",
         {{"a", {null}}, {"b", {null}}, {"a", {"String:x", "String:y"}}}},
        {"b = Array(\"NULL\")\r\na = Array(\"NULL\", \"NULL\")\r\n", {{"b", {null}}, {"a", {null, null}}}},
        {"a = Array(\"NU\", \"LL\")\r\nb = Array(\"a;:b\")\r\n", {{"a", {"String:NU", "String:LL"}}, {"b", {"String:a;:b"}}}},
        {"b = Array(\"a\", \"b\")\r\na = Array(1)\r\n", {{"b", {"String:a", "String:b"}}, {"a", {"Integer:1"}}}},
        {"a = Array(\"1\")\r\nb = Array()\r\n", {{"a", {"String:1"}}, {"b", {}}}},
        {"a = Array(\"NULL\")\r\n", {{"a", {null}}}},
    };
    const char* const names[] = {"a", "b", "keep"};
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Side side;
        addScribble(side);
        // Two handles of each text, as two elements with the same rule have.
        std::vector<ScriptControl::Prepared> handles;
        for (const auto& t : texts)
            for (int k = 0; k < 2; ++k)
                handles.push_back(side.sc.prepare(QString::fromUtf8(t.text)));
        std::map<std::string, List> model;  // nullptr: the Integer 5
        auto shownOf = [](const List& l) {
            if (!l)
                return QStringLiteral("Integer:5");
            QString s = QStringLiteral("Array(");
            for (const QString& e : *l)
                s += e + QLatin1Char(',');
            return s + QLatin1Char(')');
        };
        // The model's list of a name ready for a script write: its own when another name shares it.
        auto own = [&model](const std::string& n) -> QStringList& {
            List& l = model[n];
            if (l.use_count() > 1)
                l = std::make_shared<QStringList>(*l);
            return *l;
        };
        ASSERT_TRUE(side.sc.executeStatement(QStringLiteral("a = 5 : b = 5 : keep = 5")));
        for (const char* n : names)
            model[n] = nullptr;
        std::mt19937 rng(seed);
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const std::string n = names[rng() % 2];  // a or b
            const QString q = QString::fromStdString(n);
            QString statement;
            switch (rng() % 7) {
            case 0:
            case 1:
            case 2: {
                const size_t k = rng() % handles.size();
                ASSERT_TRUE(side.sc.execute(handles[k])) << side.sc.error().description.toStdString();
                for (const Assign& as : texts[k / 2].assigns)
                    model[as.name] = std::make_shared<QStringList>(as.elements);
                break;
            }
            case 3:
                statement = QStringLiteral("keep = ") + q;
                model["keep"] = model[n];
                break;
            case 4:
                if (model[n] && !model[n]->isEmpty()) {
                    statement = q + QStringLiteral("(0) = \"z\"");
                    own(n)[0] = QStringLiteral("String:z");
                } else if (model[n]) {
                    statement = QStringLiteral("ReDim Preserve ") + q + QStringLiteral("(1)");
                    own(n) = {QStringLiteral("Empty:"), QStringLiteral("Empty:")};
                }
                break;
            case 5:
                statement = QStringLiteral("H.Scribble ") + q;
                if (model[n] && !model[n]->isEmpty())
                    (*model[n])[0] = QStringLiteral("String:scribbled");
                break;
            default:
                statement = q + QStringLiteral(" = 5");
                model[n] = nullptr;
                break;
            }
            if (!statement.isEmpty()) {
                ASSERT_TRUE(side.sc.executeStatement(statement)) << statement.toStdString();
            }
            for (const char* name : names)
                ASSERT_EQ(shown(side.sc.global(QString::fromUtf8(name))).toStdString(), shownOf(model[name]).toStdString())
                    << name;
        }
    }
}

// A model of thousands of rules, each with Array(its own texts) and two variables: every text
// hands out its own texts, whichever text ran last, as the same statements run by their text.
TEST(DirectStatements, ThousandsOfLiteralsEachKeepTheirOwnTexts)
{
    constexpr int kTexts = 1500;
    Side side;
    struct Rule {
        ScriptControl::Prepared handle;
        QString name, pair, joined;  // the variable, its two texts' array, the other's one text
    };
    std::vector<Rule> rules;
    for (int i = 0; i < kTexts; ++i) {
        // Each rule its own texts; a third of the rules assign to v, the others to w.
        const QString a = QStringLiteral("k%1").arg(i / 10), b = QString::number(i % 10);
        const QString name = i % 3 == 0 ? QStringLiteral("v") : QStringLiteral("w");
        const QString text = name + QStringLiteral(" = Array(\"") + a + QStringLiteral("\", \"") + b
                             + QStringLiteral("\")\r\n") + name + QStringLiteral("x = Array(\"") + a + b
                             + QStringLiteral("\")\r\n");
        rules.push_back({side.sc.prepare(text), name, QStringLiteral("Array(String:%1,String:%2,)").arg(a, b),
                         QStringLiteral("Array(String:%1%2,)").arg(a, b)});
    }
    std::mt19937 rng(7);
    for (int step = 0; step < 4 * kTexts; ++step) {
        Rule& r = rules[size_t(step < kTexts ? step : int(rng() % kTexts))];
        ASSERT_TRUE(side.sc.execute(r.handle)) << step;
        ASSERT_EQ(shown(side.sc.global(r.name)), r.pair) << step;
        ASSERT_EQ(shown(side.sc.global(r.name + QLatin1Char('x'))), r.joined) << step;
    }
}

// Which texts take the frameless path at all (it must stay an optimisation of exactly these).
TEST(DirectStatements, OnlyPlainLiteralAssignmentsArePlanned)
{
    const struct {
        const char* text;
        bool direct;
    } cases[] = {
        {"x = 1", true},
        {"prt_interv =1\r\n", true},
        {"push_to = array(\"NULL\")\r\npush_to = array(\"MM_Model_Store\")", true},
        {"x = Array(1, \"a\", True)", true},
        {"a = 1 : b = \"c\"", true},
        {"x = y", false},
        {"x = 1 - Rnd", false},
        {"x = Array(y)", false},
        {"Set x = Nothing", false},
        {"x = Nothing", false},
        {"Dim x\r\nx = 1", false},
        {"Const c = 1\r\nx = c", false},
        {"Sub S\r\nEnd Sub\r\nx = 1", false},
        {"x(0) = 1", false},
        {"On Error Resume Next\r\nx = 1", false},
        {"H.Note 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Side side;
        ASSERT_TRUE(side.sc.executeStatement(QStringLiteral("x = Empty")));
        ScriptControl::Prepared p = side.sc.prepare(QString::fromUtf8(c.text));
        EXPECT_FALSE(p.direct());  // nothing is compiled before the first run
        side.sc.execute(p);
        EXPECT_EQ(p.direct(), c.direct);
    }
}

// A host may write into an array it was handed without a copy being made: the literal's next
// result is the literal again, whether the array was let go or is still the variable's value.
TEST(DirectStatements, AnArrayWrittenInPlaceByTheHostIsMadeAgain)
{
    for (const bool byHandle : {true, false}) {
        SCOPED_TRACE(byHandle ? "prepared" : "text");
        Side side;
        addScribble(side);
        const QString statement = QStringLiteral("q = Array(\"NULL\", 2)\r\n");
        ScriptControl::Prepared p = side.sc.prepare(statement);
        auto run = [&] { return byHandle ? side.sc.execute(p) : side.sc.executeStatement(statement); };
        const struct {
            const char* between;
            const char* seen;
        } steps[] = {
            {"H.Scribble q\r\nseen = q(0)\r\n", "scribbled"},  // still held by q
            {"H.Scribble q\r\nseen = q(0)\r\nq = Empty\r\n", "scribbled"},  // let go
            {"x = 1\r\n", "scribbled"},
        };
        ASSERT_TRUE(run());
        for (const auto& st : steps) {
            ASSERT_TRUE(side.sc.executeStatement(QString::fromUtf8(st.between)));
            EXPECT_EQ(kova::vb::toString(side.sc.global(QStringLiteral("seen"))), QString::fromUtf8(st.seen));
            ASSERT_TRUE(run());
            EXPECT_EQ(kova::vb::toString(side.sc.eval(QStringLiteral("q(0) & \"|\" & q(1) & \"|\" & UBound(q)"))),
                      QStringLiteral("NULL|2|1"));
        }
    }
}

// A host callback replaces the handle it is called from, or runs it again, while it waits.
TEST(DirectStatements, HandlesStayValidWhileACallbackChangesThem)
{
    ScriptControl sc;
    ScriptControl::Prepared p;
    int nested = 0;
    auto h = std::make_shared<HostObject>();
    h->addMethod(QStringLiteral("Swap"), [&](std::span<Variant>) {
        // Drops the text that is running: the handle was its last owner besides the cache, and
        // the cache (of one text) lets it go for the next text.
        p = sc.prepare(QStringLiteral("swapped = 1\r\n"));
        EXPECT_TRUE(sc.executeStatement(QStringLiteral("other = 1")));
        return Variant(int16_t(10));
    }, 0, 0);
    h->addMethod(QStringLiteral("Again"), [&](std::span<Variant>) {
        ++nested;
        EXPECT_TRUE(sc.execute(p));
        return Variant();
    }, 0, 0);
    sc.addObject(QStringLiteral("H"), h);
    sc.setCacheCapacity(1);

    p = sc.prepare(QStringLiteral("a = H.Swap()\r\nb = Array(\"after\")\r\nc = a + 1\r\n"));
    ASSERT_TRUE(sc.execute(p)) << sc.error().description.toStdString();
    EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("c"))), 11);
    EXPECT_EQ(kova::vb::toString(sc.eval(QStringLiteral("b(0)"))), QStringLiteral("after"));
    ASSERT_TRUE(sc.execute(p));
    EXPECT_EQ(kova::vb::toLong(sc.global(QStringLiteral("swapped"))), 1);
    EXPECT_TRUE(p.direct());

    p = sc.prepare(QStringLiteral("depth = depth + 1\r\nIf depth < 5 Then H.Again\r\nlast = Array(depth)\r\n"));
    ASSERT_TRUE(sc.execute(p)) << sc.error().description.toStdString();
    EXPECT_EQ(nested, 4);
    EXPECT_EQ(kova::vb::toLong(sc.eval(QStringLiteral("last(0)"))), 5);
}

// Deep inside host callbacks the frameless path still ends in "out of stack space" where the
// script has no room left, and the engine goes on working afterwards.
TEST(DirectStatements, DeepRecursionThroughTheHostStillStops)
{
    ScriptControl sc;
    ScriptControl::Prepared p = sc.prepare(QStringLiteral("x = 1\r\n"));
    int ran = 0;
    int failed = 0;
    int lastError = 0;
    auto h = std::make_shared<HostObject>();
    h->addMethod(QStringLiteral("Tick"), [&](std::span<Variant>) {
        if (sc.execute(p))
            ++ran;
        else {
            ++failed;
            lastError = sc.error().number;
        }
        return Variant();
    }, 0, 0);
    sc.addObject(QStringLiteral("H"), h);
    ASSERT_TRUE(sc.execute(p));
    EXPECT_TRUE(p.direct());
    ASSERT_TRUE(sc.addCode(QStringLiteral("Function Deep(n)\r\nH.Tick\r\nDeep = Deep(n + 1)\r\nEnd Function\r\n")));
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("r = Deep(0)")));
    EXPECT_EQ(sc.error().number, 28);
    EXPECT_GT(ran, 100);
    if (failed > 0) {
        EXPECT_EQ(lastError, 28);
    }
    ASSERT_TRUE(sc.execute(p));
    EXPECT_EQ(sc.error().number, 0);
}

}  // namespace
