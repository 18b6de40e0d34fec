// Building small models in code for the tests: a fresh program state, a root with its tree-view
// entry and the "Model" node, and a short way of calling the node factory.
#pragma once

#include "shell/Reset.h"
#include "EnginePrinters.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/NodeFactory.h"
#include "engine/model/TreeMirror.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kova::test {

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_All();
        Model_base::model_Root = Model_base::make_Root();
        Model_base::init_ModelTreeView();
        Model_base::rebuild_NodeList();
        Model_base::model_MainNode = make(*Model_base::model_Root, QStringLiteral("Model"));
    }
    void TearDown() override { reset_All(); }

    // A node made by the factory; fails the test when the factory refuses.
    static ModelPtr make(model& parent, const QString& name, int kind = Model_base::CreateKind::Module,
                         int subKind = 0, const QString& initial = {})
    {
        ModelPtr out;
        EXPECT_TRUE(Model_base::create_Node(parent, name, kind, subKind, initial, out)) << name.toStdString();
        return out;
    }
    static model& root() { return *Model_base::model_Root; }
    static model& main() { return *Model_base::model_MainNode; }

    // The child of a node with this name (without regard to case); fails the test when none.
    static ModelPtr named_Child(const model& node, const char* name)
    {
        ModelPtr c;
        Model_base::find_ChildByName(node, QLatin1String(name), c);
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Names of the children of a node, in child order.
    static QStringList childNames(const model& node)
    {
        QStringList names;
        for (const model* c = node.Child_Head->NextNode.get(); c; c = c->NextNode.get())
            names << c->name;
        return names;
    }
};

}  // namespace kova::test
