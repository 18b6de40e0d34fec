// Small models for the rule text tests: a fresh program state, the "Model" node, element nodes
// with their element objects, and a built-in function module.
#pragma once

#include "../../model/ModelTestSupport.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/NodeLookup.h"
#include "engine/script/rules/EditorState.h"

#include <QString>

namespace kova::test {

class RuleTextTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        editor::reset_EditorState();
    }
    void TearDown() override
    {
        editor::reset_EditorState();
        ModelTest::TearDown();
    }

    static ModelPtr machineNode(model& parent, const QString& name)
    {
        ModelPtr n = make(parent, name, Model_base::CreateKind::Machine);
        EXPECT_TRUE(Model_base::create_MachineEle(*n, 1, "1", "1", "1", {}, {}, {}, {}, {}, {}));
        return n;
    }
    static ModelPtr bufferNode(model& parent, const QString& name, int used_ID = 0)
    {
        ModelPtr n = make(parent, name, Model_base::CreateKind::Buffer);
        EXPECT_TRUE(Model_base::create_BufferEle(*n, BufferMode::Default, 10, "0", {}, {}, {}));
        Model_base::buffer_At(n->ele_ID)->used_ID = used_ID;
        return n;
    }
    static ModelPtr partNode(model& parent, const QString& name)
    {
        ModelPtr n = make(parent, name, Model_base::CreateKind::Part);
        EXPECT_TRUE(Model_base::create_PartEle(*n, name, 2, "1", 0.0f, 10, {}, {}, {}));
        return n;
    }
    // A pipe, tank or processor node (kind Pipe, Tank or Processor) with its element.
    static ModelPtr pipeNode(model& parent, const QString& name, int kind = Model_base::CreateKind::Pipe)
    {
        using namespace Model_base;
        ModelPtr n = make(parent, name, kind);
        const int slot = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
        EXPECT_GT(slot, 0);
        all_Pipe[static_cast<size_t>(slot)] = std::make_shared<pipe>();
        n->ele_ID = slot;
        return n;
    }
    static ModelPtr fluidNode(model& parent, const QString& name)
    {
        using namespace Model_base;
        ModelPtr n = make(parent, name, CreateKind::Fluid);
        const int slot = take_Slot(used_FluidID, n_Fluid, max_FluidID, QStringLiteral("流体"));
        EXPECT_GT(slot, 0);
        all_Fluid[static_cast<size_t>(slot)] = std::make_shared<fluid>();
        n->ele_ID = slot;
        return n;
    }

    // The built-in function module MM_System with the services Time, Part_get_attr, Set_Attr
    // and Get_attr, a module that is no service, and the group VBS_Function with a plain
    // script function myf.
    static void makeSystemModule()
    {
        using namespace Model_base;
        ModelPtr sys = make(root(), "System");
        sys_FuncNode = sys;
        make(*sys, "Time", CreateKind::Function, 2);
        make(*sys, "Part_get_attr", CreateKind::Function, 2);
        make(*sys, "Set_Attr", CreateKind::Function, 0);
        make(*sys, "Get_attr", CreateKind::Function, 2);
        make(*sys, "Tools");
        ModelPtr vbs = make(*sys, "VBS_Function");
        make(*vbs, "myf", CreateKind::Function, 2);
    }

    // Position of a node in the flat node list, 0 when absent.
    static int32_t pos(const ModelPtr& node)
    {
        for (int32_t i = 1; i <= Model_base::n_Node; ++i)
            if (Model_base::all_Node[i] == node)
                return i;
        return 0;
    }
    // The quoted position id of a node.
    static QString idOf(const ModelPtr& node, const QString& member = {})
    {
        return QLatin1Char('"') + QString::number(pos(node)) + QLatin1Char('\\') + member + QLatin1Char('"');
    }
};

}  // namespace kova::test
