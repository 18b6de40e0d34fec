// Reading globals back after statements: the value slot and the self-following handle give what
// global() and the code object give, through statements, later definitions, reset() (also one
// made inside a running statement) and on another control.
#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/VbError.h"
#include "platform/vbscript/ScriptControl.h"

#include <gtest/gtest.h>

#include <memory>

using kova::HostObject;
using kova::Variant;
using kova::vbs::ScriptControl;

namespace {

QString text(const Variant& v)
{
    return v.typeName() + QLatin1Char(':') + (v.isObject() || v.isArray() ? QString() : kova::vb::toString(v));
}

TEST(GlobalReads, HandleAndSlotFollowTheStatements)
{
    ScriptControl sc;
    ScriptControl::GlobalRef ref = sc.globalRef(QStringLiteral("prt_interv"));
    EXPECT_TRUE(sc.value(ref).isEmpty());
    ScriptControl::Prepared p = sc.prepare(QStringLiteral("prt_interv =1\r\n"));
    ASSERT_TRUE(sc.execute(p));
    EXPECT_EQ(text(sc.value(ref)), QStringLiteral("Integer:1"));
    const Variant* slot = sc.globalSlot(QStringLiteral("PRT_INTERV"));
    EXPECT_EQ(slot, &sc.value(ref));  // the handle reads the variable itself
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("prt_interv = 2.5")));
    EXPECT_EQ(text(*slot), QStringLiteral("Double:2.5"));
    EXPECT_EQ(text(sc.value(ref)), QStringLiteral("Double:2.5"));
    ASSERT_TRUE(sc.execute(p));
    EXPECT_EQ(text(*slot), QStringLiteral("Integer:1"));
    // New definitions elsewhere do not move it.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(sc.executeStatement(QStringLiteral("v%1 = %1").arg(i)));
    EXPECT_EQ(sc.globalSlot(QStringLiteral("prt_interv")), slot);
    EXPECT_EQ(text(*slot), QStringLiteral("Integer:1"));
}

TEST(GlobalReads, ANameDefinedLaterIsSeenThroughTheSameSlot)
{
    ScriptControl sc;
    const Variant* slot = sc.globalSlot(QStringLiteral("later"));
    ScriptControl::GlobalRef ref(QStringLiteral("later"));
    EXPECT_TRUE(slot->isEmpty());
    EXPECT_TRUE(sc.value(ref).isEmpty());
    EXPECT_TRUE(sc.global(QStringLiteral("later")).isEmpty());
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("later = \"now\"")));
    EXPECT_EQ(text(*slot), QStringLiteral("String:now"));
    EXPECT_EQ(text(sc.value(ref)), QStringLiteral("String:now"));
    EXPECT_EQ(sc.globalSlot(QStringLiteral("later")), slot);
}

// Every kind of global name: the slot answers as global() does, the handle as the code object's
// property read does (a host member's value), and neither calls a procedure.
TEST(GlobalReads, EveryKindOfNameReadsAsBefore)
{
    ScriptControl sc;
    auto model = std::make_shared<HostObject>(QStringLiteral("Mdata"));
    int level = 4;
    model->addProperty(QStringLiteral("level"), [&] { return Variant(int16_t(level)); },
                       [&](const Variant& v) { level = kova::vb::toInteger(v); });
    auto box = std::make_shared<HostObject>(QStringLiteral("TextBox"));
    sc.addObject(QStringLiteral("MODEL"), model, true);
    sc.addObject(QStringLiteral("Box"), box);
    ASSERT_TRUE(sc.addCode(QStringLiteral("Const K = 42\r\nDim calls\r\nv = \"x\"\r\n"
                                          "Function F()\r\ncalls = calls + 1\r\nF = 7\r\nEnd Function\r\n"
                                          "Class C\r\nEnd Class\r\n")));
    kova::DispatchPtr code = sc.codeObject();
    const struct {
        const char* name;
        const char* slot;    // what the slot and global() hold
        const char* handle;  // what the handle reads
        bool viaCode;        // the code object reads it as a property too
    } cases[] = {
        {"v", "String:x", "String:x", true},
        {"K", "Integer:42", "Integer:42", true},
        {"Box", "TextBox:", "TextBox:", true},
        {"level", "Empty:", "Integer:4", true},
        {"F", "Empty:", "Empty:", false},
        {"C", "Empty:", "Empty:", false},
        {"nowhere", "Empty:", "Empty:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        ScriptControl::GlobalRef ref(name);
        EXPECT_EQ(text(*sc.globalSlot(name)), QString::fromUtf8(c.slot));
        EXPECT_EQ(text(sc.global(name)), QString::fromUtf8(c.slot));
        EXPECT_EQ(text(sc.value(ref)), QString::fromUtf8(c.handle));
        if (c.viaCode) {
            const int32_t id = code->memberId(name);
            ASSERT_NE(id, kova::DISPID_UNKNOWN);
            EXPECT_EQ(text(code->invoke(id, kova::InvokePropertyGet, {})), QString::fromUtf8(c.handle));
        }
    }
    EXPECT_TRUE(sc.global(QStringLiteral("calls")).isEmpty()) << "a read called the procedure";
    // The host member's value is read again at every read.
    ScriptControl::GlobalRef lv(QStringLiteral("LEVEL"));
    EXPECT_EQ(text(sc.value(lv)), QStringLiteral("Integer:4"));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("level = 9")));
    EXPECT_EQ(level, 9);
    EXPECT_EQ(text(sc.value(lv)), QStringLiteral("Integer:9"));
}

TEST(GlobalReads, AMemberOfAnObjectAddedAfterTheFirstReadIsFound)
{
    ScriptControl sc;
    ScriptControl::GlobalRef ref(QStringLiteral("shift_no"));
    EXPECT_TRUE(sc.value(ref).isEmpty());
    auto host = std::make_shared<HostObject>();
    host->addProperty(QStringLiteral("shift_no"), [] { return Variant(int32_t(3)); });
    sc.addObject(QStringLiteral("CAL"), host, true);
    EXPECT_EQ(text(sc.value(ref)), QStringLiteral("Long:3"));
}

TEST(GlobalReads, AFailingHostReadIsEmptyAndLeavesTheErrorsAlone)
{
    ScriptControl sc;
    auto host = std::make_shared<HostObject>();
    host->addProperty(QStringLiteral("broken"), []() -> Variant { throw kova::VbError(kova::vberr::CantPerform); });
    sc.addObject(QStringLiteral("H"), host, true);
    EXPECT_FALSE(sc.executeStatement(QStringLiteral("Err.Raise 5")));
    ASSERT_EQ(sc.error().number, 5);
    ScriptControl::GlobalRef ref(QStringLiteral("broken"));
    EXPECT_TRUE(sc.value(ref).isEmpty());
    EXPECT_EQ(sc.error().number, 5);
    // The Err object keeps the failed call's error, not the read's (17).
    EXPECT_EQ(kova::vb::toLong(sc.eval(QStringLiteral("Err.Number"))), 5);
}

TEST(GlobalReads, ResetEndsTheSlotAndTheHandleFollows)
{
    ScriptControl sc;
    ScriptControl::GlobalRef ref(QStringLiteral("x"));
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("x = 1")));
    EXPECT_EQ(text(sc.value(ref)), QStringLiteral("Integer:1"));
    const uint64_t first = sc.engineId();
    sc.reset();
    EXPECT_NE(sc.engineId(), first);
    EXPECT_TRUE(sc.value(ref).isEmpty());
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("x = \"again\"")));
    EXPECT_EQ(text(sc.value(ref)), QStringLiteral("String:again"));
    EXPECT_EQ(&sc.value(ref), sc.globalSlot(QStringLiteral("x")));

    // Another control: the same handle reads that control's global.
    ScriptControl other;
    ASSERT_TRUE(other.executeStatement(QStringLiteral("x = 2")));
    EXPECT_EQ(text(other.value(ref)), QStringLiteral("Integer:2"));
    EXPECT_EQ(text(sc.value(ref)), QStringLiteral("String:again"));
}

// reset() inside a running statement takes effect when the outermost call returns: until then the
// engine (and every slot) stays.
TEST(GlobalReads, AResetInsideAStatementWaitsForTheOutermostCall)
{
    ScriptControl sc;
    uint64_t seenInside = 0;
    bool slotStillGood = false;
    const Variant* slot = nullptr;
    auto host = std::make_shared<HostObject>();
    host->addMethod(QStringLiteral("Drop"), [&](std::span<Variant>) {
        sc.reset();
        seenInside = sc.engineId();
        slotStillGood = slot == sc.globalSlot(QStringLiteral("n")) && kova::vb::toLong(*slot) == 5;
        return Variant();
    }, 0, 0);
    sc.addObject(QStringLiteral("H"), host);
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("n = 5")));
    slot = sc.globalSlot(QStringLiteral("n"));
    ScriptControl::GlobalRef ref(QStringLiteral("n"));
    EXPECT_EQ(text(sc.value(ref)), QStringLiteral("Integer:5"));
    const uint64_t before = sc.engineId();
    ASSERT_TRUE(sc.executeStatement(QStringLiteral("H.Drop\r\nn = n + 1")));
    EXPECT_EQ(seenInside, before);
    EXPECT_TRUE(slotStillGood);
    EXPECT_NE(sc.engineId(), before);
    EXPECT_TRUE(sc.value(ref).isEmpty());
    EXPECT_TRUE(sc.global(QStringLiteral("n")).isEmpty());
}

}  // namespace
