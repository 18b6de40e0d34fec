// The optimisation tree built from a model made in code: which nodes are shown, under which
// entry, with which text and picture, and which parameter entries each element gets; and what a
// double click on an entry chooses.
#include "OptTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/WordList.h"
#include "optimisation/OptTree.h"
#include "platform/controls/TreeView.h"

using namespace kova;
using namespace kova::Model_base;

namespace kova::test {
namespace {

// Builds small models in code and reads back the tree made from them. An entry is found by its
// key, the node's full name, with an underscore and a word added for a parameter; positions count
// from 1, and 0 means there is no entry. The model has to be complete before build() runs, because
// the tree is a snapshot that later changes to the nodes do not reach. opt_TreeChoice goes the
// other way, from a position to the node and the parameter word, and refuses entries that are not
// parameters of an element.
class OptTreeTest : public OptTest {
protected:
    // A node with an element (the tree reads only that it has one).
    static ModelPtr element(model& parent, const QString& name, int kind, int subKind = 0)
    {
        ModelPtr n = make(parent, name, kind, subKind);
        // Without it a machine is left out of the tree, as the node "Bare" shows further down.
        n->ele_ID = 1;
        return n;
    }
    static void build()
    {
        // Initialised first, then filled from the nodes that exist at this moment.
        init_OptTreeView();
        build_OPTtree();
    }
    static controls::TreeView& tree() { return opt_tree(); }
    // The texts of an entry's children, in order; empty for a key without entry.
    static QStringList childTexts(const QString& key)
    {
        QStringList out;
        // Position 0 is false, so a missing key gives an empty list. An empty result therefore
        // does not prove that the entry exists; that needs a look at its parent's children.
        if (const int i = tree().indexOf(key))
            for (int c : tree().children(i))
                out << tree().text(c);
        return out;
    }
    static QString keyOfChild(const QString& parentKey, const QString& text)
    {
        // No test for position 0 here, so the parent must have an entry. The first child with the
        // text wins, and an empty key means none has it.
        for (int c : tree().children(tree().indexOf(parentKey)))
            if (tree().text(c) == text)
                return tree().key(c);
        return {};
    }
    static int picture(const QString& key) { return tree().picture(tree().indexOf(key)); }
};

TEST_F(OptTreeTest, ElementsHangUnderTheirModulesWithTheirParameterWordsInTableOrder)
{
    ModelPtr line = make(main(), QStringLiteral("Line1"));
    ModelPtr press = element(*line, QStringLiteral("Press"), CreateKind::Machine);
    // A quantity above one is shown after the name, as "Press:3"; B1 and Car, whose quantity is
    // left alone, show the name only.
    press->Qty = 3;
    element(main(), QStringLiteral("Src"), CreateKind::Part);
    element(*line, QStringLiteral("B1"), CreateKind::Buffer);
    element(*line, QStringLiteral("Car"), CreateKind::Vehicle);
    element(main(), QStringLiteral("F1"), CreateKind::Fluid);
    element(main(), QStringLiteral("P1"), CreateKind::Pipe);
    element(main(), QStringLiteral("T1"), CreateKind::Tank);
    element(main(), QStringLiteral("R1"), CreateKind::Processor);
    build();

    EXPECT_EQ(tree().text(1), "Optimization");
    EXPECT_EQ(childTexts("Optimization"), QStringList{"Model"});
    // Siblings keep the order in which they were made. Src was made between Press and B1 but
    // belongs to another parent, so it does not appear here.
    EXPECT_EQ(childTexts("MM_Model_Line1"), (QStringList{"Press:3", "B1", "Car"}));
    EXPECT_EQ(childTexts("MM_Model_Line1_Press"), (QStringList{"Quantity", "Cycle_Time"}));
    // The same word under two elements stays distinct because the element's full name is part of
    // the key.
    EXPECT_EQ(keyOfChild("MM_Model_Line1_Press", "Quantity"), "MM_Model_Line1_Press_Quantity");
    EXPECT_EQ(keyOfChild("MM_Model_Line1_Press", "Cycle_Time"), "MM_Model_Line1_Press_Cycle_Time");
    EXPECT_EQ(childTexts("MM_Model_Src"), (QStringList{"MaxNum", "First_arrival", "Interval"}));
    // Text and key can differ: the entry reads "Interval" while its key ends in "interval". Look
    // entries up by key and not by what they display.
    EXPECT_EQ(keyOfChild("MM_Model_Src", "Interval"), "MM_Model_Src_interval");
    EXPECT_EQ(childTexts("MM_Model_Line1_B1"), (QStringList{"Quantity", "Capacity"}));
    EXPECT_EQ(childTexts("MM_Model_Line1_Car"), (QStringList{"Quantity", "Capacity", "Unload_Speed", "Load_Speed"}));
    EXPECT_EQ(childTexts("MM_Model_F1"), (QStringList{"First_arrival", "Speed"}));
    EXPECT_EQ(childTexts("MM_Model_P1"), (QStringList{"Capacity", "Speed"}));
    EXPECT_EQ(childTexts("MM_Model_T1"), (QStringList{"initial_Vol", "Capacity"}));
    EXPECT_EQ(childTexts("MM_Model_R1"), (QStringList{"Capacity", "Process_Time"}));

    struct Case {
        const char* key;
        int picture;
    };
    // The first item names its type, which lets the bare pairs after it become cases as well.
    // Modules and the model entry share picture 0, and the parameter entry has 10, unlike the
    // picture of its element.
    for (const Case& c : {Case{"MM_Model", 0}, {"MM_Model_Line1", 0}, {"MM_Model_Line1_Press", 7},
                          {"MM_Model_Line1_B1", 8}, {"MM_Model_Src", 9}, {"MM_Model_Line1_Car", 25},
                          {"MM_Model_F1", 16}, {"MM_Model_P1", 17}, {"MM_Model_T1", 18}, {"MM_Model_R1", 19},
                          {"MM_Model_Line1_Press_Quantity", 10}})
        EXPECT_EQ(picture(QLatin1String(c.key)), c.picture) << c.key;

    // Only the root and the model entry are open.
    for (int i = 1; i <= tree().count(); ++i)
        EXPECT_EQ(tree().expanded(i), tree().key(i) == "Optimization" || tree().key(i) == "MM_Model")
            << tree().key(i).toStdString();
}

TEST_F(OptTreeTest, CompositesShowNoInsidesAndVariablesOnlyASingleNumberGetsAValue)
{
    // Built composites have their element.
    ModelPtr conveyor = element(main(), QStringLiteral("C1"), CreateKind::Conveyor);
    // Has an element and would be shown under a plain module; inside a conveyor it must not be.
    element(*conveyor, QStringLiteral("Inner"), CreateKind::Machine);
    element(main(), QStringLiteral("Track1"), CreateKind::Track);
    make(main(), QStringLiteral("N"), CreateKind::Variable, 0);
    make(main(), QStringLiteral("R"), CreateKind::Variable, 1);
    make(main(), QStringLiteral("Txt"), CreateKind::Variable, 2);
    ModelPtr list = make(main(), QStringLiteral("L"), CreateKind::Variable, 1);
    // Same sub-kind as "R", which gets a value entry; the dimension alone takes it away from "L".
    list->data->n_Dim = 2;
    make(main(), QStringLiteral("FReal"), CreateKind::Function, 2);
    make(main(), QStringLiteral("FName"), CreateKind::Function, 4);
    make(main(), QStringLiteral("Chart"), CreateKind::PieChart);
    make(main(), QStringLiteral("Bare"), CreateKind::Machine);  // no element yet
    build();

    // FReal, Chart and Bare are missing. The list also proves that Txt, L and FName have entries,
    // which the empty child lists below could not show by themselves.
    EXPECT_EQ(childTexts("MM_Model"), (QStringList{"C1", "Track1", "N", "R", "Txt", "L", "FName"}));
    // Only the conveyor's own parameters, with no "Inner" among them.
    EXPECT_EQ(childTexts("MM_Model_C1"), (QStringList{"Physical_Length", "Speed", "Capacity"}));
    EXPECT_EQ(childTexts("MM_Model_Track1"), (QStringList{"Capacity", "Physical_Length"}));
    EXPECT_EQ(childTexts("MM_Model_N"), QStringList{"Value"});
    EXPECT_EQ(childTexts("MM_Model_R"), QStringList{"Value"});
    EXPECT_TRUE(childTexts("MM_Model_Txt").isEmpty());
    EXPECT_TRUE(childTexts("MM_Model_L").isEmpty());
    EXPECT_TRUE(childTexts("MM_Model_FName").isEmpty());
    EXPECT_EQ(picture("MM_Model_FName"), 11);
    EXPECT_EQ(picture("MM_Model_N"), 5);
    EXPECT_EQ(picture("MM_Model_C1"), 27);
}

TEST_F(OptTreeTest, ProductPlanChildrenAndStationAttributesAreNeverShown)
{
    init_WordList();
    ModelPtr product = make(main(), QStringLiteral("Product"));
    // Has an element, so it is hidden because of the module it sits in and not for want of one.
    element(*product, QStringLiteral("Kit"), CreateKind::Machine);
    ModelPtr plan = make(main(), QStringLiteral("Plan1"));
    // The text value marks the module as a plan; its name plays no part, since Line1 and St are
    // plain modules too and do show children.
    plan->initial_ValueS = QStringLiteral("Plan");
    make(*plan, QStringLiteral("plan_Days"), CreateKind::Variable, 0);
    ModelPtr station = make(main(), QStringLiteral("St"));
    station->initial_ValueS = QStringLiteral("Station");
    make(*station, QStringLiteral("id"), CreateKind::Variable, 0);  // a station attribute
    // Same kind and sub-kind as "id", so only the name can tell the two apart.
    make(*station, QStringLiteral("Own"), CreateKind::Variable, 0);
    build();

    // Position 0: neither the module nor what it holds has an entry.
    EXPECT_EQ(tree().indexOf("MM_Model_Product"), 0);
    EXPECT_EQ(tree().indexOf("MM_Model_Product_Kit"), 0);
    EXPECT_EQ(picture("MM_Model_Plan1"), 0);
    EXPECT_TRUE(childTexts("MM_Model_Plan1").isEmpty());
    // One exact list shows both that the station keeps its entry and that "id" was dropped from
    // it.
    EXPECT_EQ(childTexts("MM_Model_St"), QStringList{"Own"});
}

TEST_F(OptTreeTest, ADoubleClickChoosesTheParameterOfTheEntrysElement)
{
    ModelPtr line = make(main(), QStringLiteral("Line1"));
    ModelPtr press = element(*line, QStringLiteral("Press"), CreateKind::Machine);
    ModelPtr conveyor = element(main(), QStringLiteral("C1"), CreateKind::Conveyor);
    build();

    ModelPtr node;
    QString word;
    // The word comes back without the element's name, although the key contains both and the word
    // has an underscore of its own.
    ASSERT_TRUE(opt_TreeChoice(tree().indexOf("MM_Model_Line1_Press_Cycle_Time"), node, word));
    EXPECT_EQ(node, press);
    EXPECT_EQ(word, "Cycle_Time");
    ASSERT_TRUE(opt_TreeChoice(tree().indexOf("MM_Model_C1_Speed"), node, word));
    EXPECT_EQ(node, conveyor);
    EXPECT_EQ(word, "Speed");

    // The root, the model entry, an element whose parent is a plain module (the model node or
    // Line1), no entry, and an element gone from the model since the tree was built.
    for (const char* key : {"Optimization", "MM_Model", "MM_Model_Line1", "MM_Model_Line1_Press", ""}) {
        desktop().expectMsgBox(vbOK, QStringLiteral("请选择优化变量节点！"));
        // Filled beforehand, so the checks after the call prove that a refusal empties both
        // results and does not merely leave them unset.
        node = press;
        word = QStringLiteral("x");
        EXPECT_FALSE(opt_TreeChoice(tree().indexOf(QLatin1String(key)), node, word)) << key;
        EXPECT_FALSE(node);
        EXPECT_TRUE(word.isEmpty());
    }
    // Taken before the renaming, as the tree is not built again and still holds the old key.
    const int entry = tree().indexOf("MM_Model_Line1_Press_Quantity");
    press->setFullName(QStringLiteral("MM_Model_Line1_Press2"));
    // Brings the node list in line with the new name, so the name kept in the entry no longer
    // leads to a node and the choice is refused like the others.
    rebuild_NodeList();
    desktop().expectMsgBox(vbOK, QStringLiteral("请选择优化变量节点！"));
    EXPECT_FALSE(opt_TreeChoice(entry, node, word));
}

}  // namespace
}  // namespace kova::test
