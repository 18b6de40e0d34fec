// Runs of the material handling elements through the run command and the engine's own handlers:
// the system function module built, the rules' push arrays, tracks and the vehicles in a buffer.
#pragma once

#include "../run/support.h"

#include "engine/handling/TrackGroup.h"
#include "engine/model/Buffer.h"
#include "engine/model/NodeLookup.h"
#include "engine/script/SystemFunctions.h"

namespace kova::test {

class HandlingRunTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Model_base::reset_RunDispatch();  // the registered handlers of every class
        ASSERT_TRUE(Model_function::build_SystemFunctionModule(root()));
    }
    static QString pushTo(const QString& fullName)
    {
        return QStringLiteral("push_to = array(\"") + fullName + QStringLiteral("\")\r\n");
    }
    static ModelPtr track(const QString& name, const Model_base::TrackSettings& s)
    {
        ModelPtr g = make(main(), name, Model_base::CreateKind::Track);
        EXPECT_TRUE(Model_base::create_TrackGroup(*g, s));
        return g;
    }
    static const Part* firstIn(const QString& bufferName)
    {
        return Model_base::buffer_At(Model_base::node_ByFullName(bufferName)->ele_ID)->head->NextNode.get();
    }
    // The parts the first vehicle in a buffer carries; -1 when it holds none.
    static int carried(const QString& fullName)
    {
        for (const Part* p = firstIn(fullName); p; p = p->NextNode.get())
            if (p->used_ID == PartRole::Vehicle)
                return Model_base::count_AssParts(*p);
        return -1;
    }
    static int vehiclesIn(const QString& fullName)
    {
        int n = 0;
        for (const Part* p = firstIn(fullName); p; p = p->NextNode.get())
            n += p->used_ID == PartRole::Vehicle ? 1 : 0;
        return n;
    }
};

}  // namespace kova::test
