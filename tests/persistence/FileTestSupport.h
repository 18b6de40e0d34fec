// Model-file tests: a fresh program with the system defaults (as every new or opened model has),
// a temporary folder, files as bytes and as lines, and the small hand-built model of the golden
// file tests/data/persistence/golden.KVsim.
#pragma once

#include "../engine/model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/Drawings.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Shift.h"
#include "persistence/ElementRecords.h"
#include "persistence/ModelFiles.h"
#include "persistence/SystemDefaults.h"
#include "platform/textfile/ProgramFolder.h"
#include "platform/textfile/TextFile.h"
#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <utility>
#include <vector>

namespace kova::test {

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Lines of a file in code page 936 (CR LF cut off).
inline QStringList fileLines(const QString& path)
{
    QStringList lines;
    EXPECT_TRUE(textfile::readLines(path, lines).ok()) << path.toStdString();
    return lines;
}

// Lines to a file as the program writes them.
inline void writeLines(const QString& path, const QStringList& lines)
{
    ASSERT_TRUE(textfile::writeLines(path, lines).ok()) << path.toStdString();
}

inline QString testData(const char* name)
{
    return kova::test::dataPath("/persistence/") + QString::fromUtf8(name);
}

// A line of the golden file found by its content: the run of lines `run`, which the file must
// hold exactly once, and the line `at` of it. A change of the file's layout moves the line with it.
struct GoldenLine {
    QStringList run;
    qsizetype at = 0;

    // The line's index in lines; -1 (and a failure) when the run is not there exactly once.
    qsizetype in(const QStringList& lines) const
    {
        qsizetype found = -1;
        int times = 0;
        for (qsizetype i = 0; i + run.size() <= lines.size(); ++i) {
            if (lines.mid(i, run.size()) == run) {
                found = i + at;
                ++times;
            }
        }
        if (times != 1) {
            ADD_FAILURE() << "the golden file holds " << run.join(QLatin1Char('|')).toStdString() << " " << times
                          << " times";
            return -1;
        }
        return found;
    }
};

// The lines of the golden file that the tests damage.
namespace golden {
// The count line (10) that follows the first node's name.
inline GoldenLine recordCount() { return {{QString(21, QLatin1Char('\\')) + QStringLiteral(" 10")}}; }
// The icon file of the machine's picture.
inline GoldenLine machineIcon() { return {{QStringLiteral("\\Data\\ICON\\machine图标\\machine.png")}}; }
// The column count of the table "names".
inline GoldenLine namesColumns() { return {{QStringLiteral(" 3"), QStringLiteral("列1")}}; }
// A value line of the table "names".
inline GoldenLine namesValues() { return {{QStringLiteral(" 1\\ 2.5\\ .25\\")}}; }
// The parent line of the node "names(2,2)".
inline GoldenLine namesParent() { return {{QStringLiteral("MM_Model_Line"), QStringLiteral("names(2,2)")}}; }
}  // namespace golden

class FileTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Model_base::reset_SystemDefaults();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override
    {
        textfile::setProgramFolder(QString());
        ModelTest::TearDown();
    }

    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // A fresh program with an empty "Model" and the system defaults (a new model to read into).
    void fresh()
    {
        ModelTest::SetUp();
        Model_base::reset_SystemDefaults();
    }
    // The root without "Model" (its node and its tree entry), as the open command reads a model.
    static void dropMain()
    {
        Model_base::unlink_Node(Model_base::model_MainNode);
        Model_base::model_tree().remove(QStringLiteral("MM_Model"));
    }
    // The golden file with some of its lines replaced (the line found by its content -> text).
    void goldenWith(const char* name, const std::vector<std::pair<GoldenLine, QString>>& lines)
    {
        QStringList golden = fileLines(testData("golden.KVsim"));
        for (const auto& [line, text] : lines) {
            const qsizetype n = line.in(golden);
            if (n >= 0)
                golden[n] = text;
        }
        writeLines(path(name), golden);
    }

    // Saves the subtree of top to file; fails the test when the writer refuses.
    static void save(const ModelPtr& top, const QString& file)
    {
        Model_base::cur_FilePath = file;
        ASSERT_TRUE(Model_base::save_ModelMDL(top));
    }
    // Reads file under target; the result of the read.
    static Model_base::ReadResult read(const ModelPtr& target, const QString& file, ModelPtr* top = nullptr)
    {
        Model_base::cur_FilePath = file;
        ModelPtr t;
        const Model_base::ReadResult r = Model_base::open_ModelMDL(target, t);
        if (top)
            *top = t;
        return r;
    }
    static ModelPtr mainPtr() { return Model_base::model_MainNode; }
    static ModelPtr rootPtr() { return Model_base::model_Root; }

    // A drawing item at the next free pool index, shown by node as its next display item.
    static drawings& item(model& node, int kind)
    {
        const int index = Model_drawings::new_DrawIndex();
        drawings& d = Model_drawings::make_Item(index);
        d.typeID = kind;
        ++node.num_Dis;
        node.set_displayItem(index, node.num_Dis);
        return d;
    }

    // An element of the continuous flow or a shift, bound to a new node (the factory makes the
    // nodes of these kinds without elements).
    static pipe& tank(model& parent, const QString& name)
    {
        using namespace Model_base;
        ModelPtr node = make(parent, name, CreateKind::Tank);
        const int slot = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
        all_Pipe[size_t(slot)] = std::make_shared<pipe>();
        all_inPipe[size_t(slot)] = std::make_shared<in_pipe>();
        node->ele_ID = slot;
        node->set_eleID(slot, 1);
        pipe& p = *all_Pipe[size_t(slot)];
        p.mac_ID = slot;
        p.mac_typeID = PipeType::Tank;
        return p;
    }
    static fluid& fluidSource(model& parent, const QString& name)
    {
        using namespace Model_base;
        ModelPtr node = make(parent, name, CreateKind::Fluid);
        const int slot = take_Slot(used_FluidID, n_Fluid, max_FluidID, QStringLiteral("流体"));
        all_Fluid[size_t(slot)] = std::make_shared<fluid>();
        node->ele_ID = slot;
        node->set_eleID(slot, 1);
        fluid& f = *all_Fluid[size_t(slot)];
        f.p_ID = slot;
        f.name = name;
        f.set_mixFluidID(1, slot);
        return f;
    }
    static Shift& shift(model& parent, const QString& name)
    {
        using namespace Model_base;
        ModelPtr node = make(parent, name, CreateKind::Shift);
        const int slot = ++n_Shift;
        all_Shift[size_t(slot)] = std::make_shared<Shift>();
        node->ele_ID = slot;
        return *all_Shift[size_t(slot)];
    }

    // The model of golden.KVsim: a module "Line" with three display items and below it a machine
    // with one setup and an icon item, a buffer, a part source, a tank with a rising alarm, a
    // fluid, a one-dimensional real and a two-dimensional text variable, and a shift.
    static void buildGoldenModel()
    {
        using namespace Model_base;
        init_ActionStr = QStringLiteral("x = 1\r\ny = 2");
        init_ActionStr_RTF = QStringLiteral("{\\rtf1 x}");
        custom_ActionStr = QStringLiteral("z = 3");
        ModelPtr line = make(main(), QStringLiteral("Line"));
        drawings& text = item(*line, DrawKind::Text);
        text.current_X = 100;
        text.current_Y = 200;
        text.color = 255;
        text.icon_width = 600;
        text.icon_height = 300;
        text.Font_Name = QStringLiteral("宋体");
        text.Font_Bold = QStringLiteral("False");
        text.Font_Size = 9;
        text.str = QStringLiteral("生产线");
        drawings& box = item(*line, DrawKind::Rectangle);
        box.N = 1;
        box.width = 1.5f;
        box.color = 65280;
        box.line_Width = 2;
        box.num_point = 2;
        box.set_pipePoint(1, 0, 0);
        box.set_pipePoint(2, 300, 400);
        Model_drawings::draw_Visible[size_t(line->get_displayItem(2))] = 0;
        drawings& poly = item(*line, DrawKind::Polyline);
        poly.radius = 0.25f;
        poly.outer_W = 10;
        poly.inner_W = 6;
        poly.num_point = 3;
        poly.set_pipePoint(1, 10, 10);
        poly.set_pipePoint(2, 13, 14);
        poly.set_pipePoint(3, 13, 20);

        ModelPtr m1 = make(*line, QStringLiteral("M1"), CreateKind::Machine);
        EXPECT_TRUE(create_MachineEle(*m1, MachineType::Production, QStringLiteral("3"), QStringLiteral("1"),
                                      QStringLiteral("1"), QStringLiteral("a = 1"), {}, {}, {},
                                      QStringLiteral("pull_from = array(\"MM_Model_Line_B1\")"),
                                      QStringLiteral("push_to = array(\"ship\")")));
        machine& m = *all_Machine[size_t(m1->ele_ID)];
        m.num_Setup = 1;
        m.set_modeStr(1, QStringLiteral("Partchanged"));
        m.set_setupTime(1, QStringLiteral("2.5"));
        m.set_setupOn(1, QStringLiteral("s = 1\r\nt = 2"));
        m.set_setupOn_RTF(1, QStringLiteral("{\\rtf1 s}"));
        drawings& icon = item(*m1, DrawKind::Icon);
        icon.current_X = 50;
        icon.current_Y = 60;
        icon.icon_width = 720;
        icon.icon_height = 720;
        icon.str = textfile::programFolder() + QStringLiteral("\\Data\\ICON\\machine图标\\machine.png");
        icon.icon_ID = Model_drawings::new_ImageSlot();
        Model_drawings::max_ImageID = icon.icon_ID;

        ModelPtr b1 = make(*line, QStringLiteral("B1"), CreateKind::Buffer);
        EXPECT_TRUE(create_BufferEle(*b1, BufferMode::Max, 50, QStringLiteral("2"), {}, QStringLiteral("out = 1"),
                                     QStringLiteral("push_to = array(\"MM_Model_Line_M1\")")));
        ModelPtr p1 = make(*line, QStringLiteral("P1"), CreateKind::Part);
        EXPECT_TRUE(create_PartEle(*p1, QStringLiteral("P1"), 1, QStringLiteral("5"), 0.5f, 100, QStringLiteral("c = 1"),
                                   {}, QStringLiteral("push_to = array(\"MM_Model_Line_B1\")")));

        pipe& t1 = tank(*line, QStringLiteral("T1"));
        t1.input_NumStr = QStringLiteral("500");
        t1.newPrt_Name = QStringLiteral("100");
        t1.num_Rising = 1;
        t1.set_risingLevelStr(1, QStringLiteral("400"));
        t1.set_risingActionStr(1, QStringLiteral("alarm = 1\r\n"));
        fluid& f1 = fluidSource(*line, QStringLiteral("F1"));
        t1.initial_Fluid = f1.p_ID;
        f1.prt_Type = 1;
        f1.interval = QStringLiteral("10");
        f1.Max_num = 1000;
        f1.drawColor = 65280;
        f1.pushStr = QStringLiteral("flow_to = array(\"MM_Model_Line_T1\", 5)");

        ModelPtr speed = make(*line, QStringLiteral("speed(3)"), CreateKind::Variable, 1, QStringLiteral("3"));
        speed->data->set_Data(6, 2, 1, 0, 0, QStringLiteral("1"));
        speed->data->set_Data(6, 2, 2, 0, 0, QStringLiteral("2.5"));
        speed->data->set_Data(6, 2, 3, 0, 0, QStringLiteral("0.25"));
        ModelPtr names = make(*line, QStringLiteral("names(2,2)"), CreateKind::Variable, 2, QStringLiteral("2"));
        names->data->set_Data(7, 3, 1, 1, 0, QStringLiteral("a"));
        names->data->set_Data(7, 3, 1, 2, 0, QStringLiteral("b"));
        names->data->set_Data(7, 3, 2, 1, 0, QStringLiteral("c"));
        names->data->set_Data(7, 3, 2, 2, 0, QStringLiteral("d"));

        Shift& s1 = shift(*line, QStringLiteral("S1"));
        s1.initial_WorkT = 8;
        s1.initial_resetT = 16;
        s1.num_Shift = 2;
        s1.num_guan = 2;
        s1.set_sectSE(1, 1, 2);
        s1.set_Sift(1, QStringLiteral("早班"), QStringLiteral("8"), QStringLiteral("0.5"), QString());
        s1.set_Sift(2, QStringLiteral("晚班"), QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("x"));
    }

    QTemporaryDir dir_;
};

}  // namespace kova::test
