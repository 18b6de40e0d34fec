// The model tree view's pictures and check marks, and the input-data tree.
#include "ModelTestSupport.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {
// Lists only the direct children of the input root, each as key and text joined by a bar, in the
// order the view holds them.
QStringList inputKeys()
{
    QStringList keys;
    const int root = input_tree().indexOf("MM_Input_Data");
    for (int i : input_tree().children(root))
        keys << input_tree().key(i) + "|" + input_tree().text(i);
    return keys;
}
}  // namespace

TEST_F(ModelTest, InputTreeListsTheModelsOwnVariables)
{
    auto line = make(main(), "Line1");
    make(*line, "v", CreateKind::Variable, 0, "1");
    // The parentheses are part of the node's name and must come through unchanged in both key and
    // text.
    make(*line, "arr(3)", CreateKind::Variable, 1);
    auto conv = make(main(), "C", CreateKind::Conveyor);
    make(*conv, "speed", CreateKind::Variable, 1);
    auto bom = make(main(), "bom");
    // This module gets its kind from initial_ValueS rather than from CreateKind. Its variable q is
    // absent from the expected entries, as is the conveyor's speed.
    bom->initial_ValueS = "Bom";
    make(*bom, "q", CreateKind::Variable, 0);
    auto st = make(main(), "St");
    st->initial_ValueS = "Station";
    make(*st, "NUM_product", CreateKind::Variable, 0);  // a built-in station name
    make(*st, "Plan", CreateKind::Variable, 0);         // a TStation name only
    auto ts = make(main(), "Ts");
    ts->initial_ValueS = "TStation";
    make(*ts, "peipan_CT", CreateKind::Variable, 0);
    make(*ts, "mine", CreateKind::Variable, 0);
    make(main(), "M", CreateKind::Machine);

    // Sets up the view before it is filled; inputKeys finds the entries under its MM_Input_Data
    // root.
    init_InputTreeView();
    fill_InputTree();
    // In flat-list order, which is the order of creation.
    EXPECT_EQ(inputKeys(), (QStringList{"MM_Input_Data_Line1_v|Line1_v", "MM_Input_Data_Line1_arr(3)|Line1_arr(3)",
                                        "MM_Input_Data_St_Plan|St_Plan", "MM_Input_Data_Ts_mine|Ts_mine"}));
    EXPECT_EQ(input_tree().picture(input_tree().indexOf("MM_Input_Data_Line1_v")), 10);
}

TEST_F(ModelTest, RemovingAnInputEntry)
{
    auto v = make(main(), "v", CreateKind::Variable);
    auto w = make(main(), "w", CreateKind::Variable);
    init_InputTreeView();
    // Only v gets an entry, so the removal for w below has nothing to find.
    add_InputData(*v);
    const int before = input_tree().count();
    del_InputData(*w);  // has no entry: nothing changes
    EXPECT_EQ(input_tree().count(), before);
    del_InputData(*v);
    EXPECT_EQ(input_tree().count(), before - 1);
    // Entries are numbered from 1, so indexOf answers 0 for a key that is gone.
    EXPECT_EQ(input_tree().indexOf("MM_Input_Data_v"), 0);
    EXPECT_EQ(main().num_Child, 2);  // the variable node itself stays
}

TEST_F(ModelTest, CheckMarksCoverTheSubtreeEntries)
{
    auto line = make(main(), "Line");
    auto m = make(*line, "M", CreateKind::Machine);
    auto product = make(*line, "Product");
    auto hidden = make(*line, "H");
    // H loses its entry but stays linked under Line, so the walk over the subtree still reaches it
    // and must carry on past the missing key.
    model_tree().remove(hidden->fullName());  // a node without an entry is passed over
    set_TreeChecked(true, line);
    EXPECT_TRUE(model_tree().checked(model_tree().indexOf(line->fullName())));
    EXPECT_TRUE(model_tree().checked(model_tree().indexOf(m->fullName())));
    EXPECT_TRUE(model_tree().checked(model_tree().indexOf(product->fullName())));
    // Marks go down from the given node only; the entry above it keeps its state.
    EXPECT_FALSE(model_tree().checked(model_tree().indexOf("MM_Model")));
    set_TreeChecked(false, line);
    EXPECT_FALSE(model_tree().checked(model_tree().indexOf(m->fullName())));
}

TEST_F(ModelTest, InstancesUseTheirHeadsEntry)
{
    auto head = make(main(), "M", CreateKind::Machine);
    auto inst = model::create();
    inst->name = "M";
    // No entry was made under this full name, so the index can only be reached through
    // instance_Father.
    inst->setFullName("MM_Model_M_2");
    inst->instance_Father = head->fullName();
    EXPECT_EQ(get_treeIndex(*inst), model_tree().indexOf(head->fullName()));
}

TEST_F(ModelTest, NodeIconNeedsTheExactKey)
{
    auto m = make(main(), "M", CreateKind::Machine);
    auto other = model::create();
    // Differs from the key of M only in case. Setting its icon must therefore leave M's picture at
    // 2, the one its creation gave it.
    other->setFullName("MM_MODEL_M");
    set_NodeIcon(*other, 30);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(m->fullName())), 2);
    set_NodeIcon(*m, 7);
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(m->fullName())), 7);
}

TEST_F(ModelTest, CollapseTreeCollapsesModulesAndTheFunctionLibraries)
{
    auto sys = make(root(), "System");
    auto vbs = make(*sys, "VBS_Function");
    auto lib = make(*vbs, "Math");
    auto mod = make(*sys, "Other");
    auto var = make(*sys, "v", CreateKind::Variable);
    // Everything is expanded first, so an entry found collapsed afterwards was collapsed by the
    // call. The index runs from 1 up to and including count().
    for (int i = 1; i <= model_tree().count(); ++i)
        model_tree().setExpanded(i, true);
    collapse_Tree(*sys);
    auto expanded = [](const ModelPtr& n) { return model_tree().expanded(model_tree().indexOf(n->fullName())); };
    EXPECT_FALSE(expanded(sys));
    EXPECT_FALSE(expanded(vbs));
    EXPECT_FALSE(expanded(lib));
    EXPECT_FALSE(expanded(mod));
    // The variable keeps its expanded state although its parent is collapsed, and the main module
    // is untouched because it lies outside System.
    EXPECT_TRUE(expanded(var));
    EXPECT_TRUE(expanded(model_MainNode));
}
