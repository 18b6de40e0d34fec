// The golden model file: a small model built by hand, written byte for byte as the layout of the
// model file says, read back into a new model with everything it held.
#include "FileTestSupport.h"

#include "persistence/ModelCommands.h"

using namespace kova;
using namespace kova::test;
using namespace kova::Model_base;

namespace {

class GoldenFile : public FileTest {
protected:
    // The first line where two files differ, for a readable failure.
    static std::string firstDifference(const QString& a, const QString& b)
    {
        const QStringList x = fileLines(a), y = fileLines(b);
        for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
            const QString l = i < x.size() ? x[i] : QStringLiteral("<end>");
            const QString r = i < y.size() ? y[i] : QStringLiteral("<end>");
            if (l != r)
                return "line " + std::to_string(i + 1) + ": \"" + l.toStdString() + "\" != \"" + r.toStdString() + "\"";
        }
        return "same lines, different bytes";
    }
    // A subtree written as a module file, without the trailer's count of the whole layout.
    QStringList moduleLines(const ModelPtr& node, const char* name)
    {
        save(node, path(name));
        QStringList lines = fileLines(path(name));
        lines.removeLast();
        return lines;
    }
};

ModelPtr child(const model& parent, const QString& name)
{
    ModelPtr out;
    Model_base::find_ChildByName(parent, name, out);
    return out;
}

}  // namespace

TEST_F(GoldenFile, TheHandBuiltModelIsWrittenByteForByte)
{
    buildGoldenModel();
    save(mainPtr(), path("model.KVsim"));
    const QByteArray written = fileBytes(path("model.KVsim"));
    const QByteArray golden = fileBytes(testData("golden.KVsim"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_TRUE(written == golden) << firstDifference(path("model.KVsim"), testData("golden.KVsim"));
    // Code page 936 and CR LF only: no lone line feed anywhere.
    EXPECT_EQ(written.count("\n"), written.count("\r\n"));
    EXPECT_TRUE(written.contains(QByteArray("\xc9\xfa\xb2\xfa\xcf\xdf\r\n")));  // "生产线" in code page 936
}

TEST_F(GoldenFile, SavingTwiceGivesIdenticalFilesAndChangesNothing)
{
    buildGoldenModel();
    const int32_t events = n_Event;
    const int draws = Model_drawings::max_DrawID;
    save(mainPtr(), path("a.KVsim"));
    save(mainPtr(), path("b.KVsim"));
    EXPECT_EQ(fileBytes(path("a.KVsim")), fileBytes(path("b.KVsim")));
    EXPECT_EQ(n_Event, events);
    EXPECT_EQ(Model_drawings::max_DrawID, draws);
    EXPECT_EQ(max_MachineID, 1);
}

TEST_F(GoldenFile, SaveNewOpenGivesTheTreeSettingsRulesAndItemsBack)
{
    buildGoldenModel();
    save(mainPtr(), path("model.KVsim"));
    const QStringList before = moduleLines(child(main(), QStringLiteral("Line")), "before.KVmdl");

    frmMDI::Comd1_Click();
    ASSERT_FALSE(child(main(), QStringLiteral("Line")));
    EXPECT_EQ(init_ActionStr, QString());
    frmMDI::open_ModelFile(path("model.KVsim"));
    ASSERT_EQ(file_ErrID, 0);
    EXPECT_EQ(test::desktop().messageCount(), 0);

    ModelPtr line = child(main(), QStringLiteral("Line"));
    ASSERT_TRUE(line);
    // Node for node, field for field: the subtree writes the same lines again.
    EXPECT_EQ(moduleLines(line, "after.KVmdl"), before);
    EXPECT_EQ(init_ActionStr, QStringLiteral("x = 1\r\ny = 2"));
    EXPECT_EQ(init_ActionStr_RTF, QStringLiteral("{\\rtf1 x}"));
    EXPECT_EQ(custom_ActionStr, QStringLiteral("z = 3"));
    // Rule texts get their line breaks back.
    EXPECT_EQ(machine_At(1)->get_setupOn(1), QStringLiteral("s = 1\r\nt = 2"));
    EXPECT_EQ(machine_At(1)->ct0, QStringLiteral("3"));
    EXPECT_EQ(pipe_At(2)->get_risingActionStr(1), QStringLiteral("alarm = 1\r\n"));
    // The icon's picture lies below the program folder again, in a fresh picture slot.
    const drawings* icon = Model_drawings::item(child(*line, QStringLiteral("M1"))->get_displayItem(1));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->str, textfile::programFolder() + QStringLiteral("\\Data\\ICON\\machine图标\\machine.png"));
    EXPECT_EQ(icon->icon_ID, 1);
    EXPECT_EQ(Model_drawings::image_Used[1], 1);
    EXPECT_EQ(Model_drawings::draw_Visible[size_t(line->get_displayItem(2))], 0);
    // The machine's start and the Active source's first arrival, in both lists.
    for (const EventList* list : {&event_List, &event_initList}) {
        EXPECT_GT(list->findFirst([](const EventRecord& e) {
            return e.eventClass == EventClass::Machine && e.element == 1 && e.subKind == 1 && e.time == 0.0f;
        }), 0);
        EXPECT_GT(list->findFirst([](const EventRecord& e) {
            return e.eventClass == EventClass::PartSource && e.element == 4 && e.time == 0.5f;
        }), 0);
    }
    // The opened model gets the product module of the data folder, which the file lacks.
    EXPECT_TRUE(child(main(), QStringLiteral("Product")));
    EXPECT_EQ(frmMDI::open_fileStr, path("model.KVsim"));
}
