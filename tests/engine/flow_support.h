// Small continuous-flow networks built in code for the flow tests: fluid sources and pipes,
// tanks and processors on nodes made by the node factory, on top of the system elements (the
// fluid "Mixture" and the sink, pipe 1), with rule answers and segments written as the program
// writes them.
#pragma once

#include "engine/elements_support.h"

#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowLookups.h"
#include "engine/flow/FlowState.h"
#include "engine/model/Fluid.h"
#include "engine/model/InPipe.h"
#include "engine/model/Pipe.h"

namespace kova::test {

struct FlowConnection {
    int dest = -1;
    double requested = -9, assigned = -9;
    bool operator==(const FlowConnection&) const = default;
};
struct FlowInput {
    int kind = -1, source = -1, entry = -1, slot = -1;
    bool operator==(const FlowInput&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const FlowConnection& c)
{
    return os << "(" << c.dest << ", " << c.requested << ", " << c.assigned << ")";
}
inline std::ostream& operator<<(std::ostream& os, const FlowInput& in)
{
    return os << "(" << in.kind << ", " << in.source << ", " << in.entry << ", " << in.slot << ")";
}

class FlowTest : public ElementTest {
protected:
    // A fluid source on a node of the model; Active with rate text "8" unless told otherwise.
    static fluid& source(const QString& name, int kind = FluidKind::Active, const QString& rate = QStringLiteral("8"))
    {
        using namespace Model_base;
        ModelPtr node = make(main(), name, CreateKind::Fluid);
        const int slot = take_Slot(used_FluidID, n_Fluid, max_FluidID, QStringLiteral("流体"));
        auto f = std::make_shared<fluid>();
        f->p_ID = slot;
        f->set_mixFluidID(1, slot);
        f->name = name;
        f->prt_Type = kind;
        f->interval = rate;
        all_Fluid[slot] = f;
        node->ele_ID = slot;
        return *f;
    }

    // A pipe, tank or processor on a node of the model, with its (empty) segment queue.
    static pipe& element(const QString& name, int type, const QString& capacity = QStringLiteral("100"),
                         const QString& rate = QStringLiteral("10"))
    {
        using namespace Model_base;
        const int kind = type == PipeType::Pipe ? CreateKind::Pipe
                         : type == PipeType::Tank ? CreateKind::Tank
                                                  : CreateKind::Processor;
        ModelPtr node = make(main(), name, kind);
        const int slot = take_Slot(used_PipeID, n_Pipe, max_PipeID, QStringLiteral("管道"));
        auto p = std::make_shared<pipe>();
        p->mac_ID = slot;
        p->mac_typeID = type;
        p->input_NumStr = capacity;
        p->newPrt_Name = QStringLiteral("0");
        p->output_NumStr = QStringLiteral("0");
        p->ct = rate;
        all_Pipe[slot] = p;
        all_inPipe[slot] = std::make_shared<in_pipe>();
        node->ele_ID = slot;
        return *p;
    }
    static pipe& sink() { return *Model_base::all_Pipe[1]; }
    static in_pipe& contents(const pipe& p) { return *Model_base::all_inPipe[p.mac_ID]; }

    // A segment appended at the inlet end of p: fluid id 0 is empty space.
    static FluidPtr addSegment(pipe& p, int fluidID, double volume, double headPos)
    {
        auto s = std::make_shared<fluid>();
        s->set_mixFluidID(1, fluidID);
        s->Volume = volume;
        s->head_Pos = headPos;
        contents(p).add_Node(s);
        return s;
    }

    // The answer a rule writes, e.g. answer("array(\"4\\\", 5)"): the value of the expression.
    static Variant answer(const QString& expression)
    {
        EXPECT_TRUE(sc().executeStatement(QStringLiteral("flow_test_answer = ") + expression))
            << expression.toStdString();
        return sc().global(QStringLiteral("flow_test_answer"));
    }
    // The translated reference to a node, as a quoted script text ("\"12\\\"").
    static QString ref(const QString& name)
    {
        return QLatin1Char('"') + QString::number(position(QStringLiteral("MM_Model_") + name)) + QStringLiteral("\\\"");
    }
    static QString ship() { return QStringLiteral("\"-1\\\""); }

    // Output entry k of a fluid source and destination m of entry e of an element, as
    // (destination, requested, assigned).
    using Connection = FlowConnection;
    using Input = FlowInput;
    static Connection fluidOut(const fluid& f, int k)
    {
        Connection c;
        f.get_fluidOut(k, c.dest, c.requested, c.assigned);
        return c;
    }
    static Connection pipeOut(const pipe& p, int e, int m)
    {
        Connection c;
        p.get_pipeOutV(e, m, c.dest, c.requested, c.assigned);
        return c;
    }
    static Input pipeIn(const pipe& p, int mm)
    {
        Input in;
        p.get_pipeIn(mm, in.kind, in.source, in.entry, in.slot);
        return in;
    }
    static std::pair<int, int> outEntry(const pipe& p, int e)
    {
        int count = -1, kind = -1;
        p.get_pipeOutDest(e, count, kind);
        return {count, kind};
    }
};

}  // namespace kova::test
