// Small continuous-flow networks built in code for the flow tests: fluid sources and pipes,
// tanks and processors on nodes made by the node factory, on top of the system elements (the
// fluid "Mixture" and the sink, pipe 1), with rule answers and segments written as the program
// writes them.
#pragma once

#include "../elements/support.h"

#include "engine/flow/FlowArguments.h"
#include "engine/flow/FlowLookups.h"
#include "engine/flow/FlowState.h"
#include "engine/model/Fluid.h"
#include "engine/model/InPipe.h"
#include "engine/model/Pipe.h"

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace kova::test {

// A segment as the tests write it: its components (fluid id, volume; a single component of id 0
// is empty space), its volume and the position of its far edge. Compared within 1e-6.
struct FlowSegment {
    std::vector<std::pair<int, double>> parts;
    double volume = 0, head = 0;
    bool operator==(const FlowSegment& o) const
    {
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
        if (parts.size() != o.parts.size() || !near(volume, o.volume) || !near(head, o.head))
            return false;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].first != o.parts[i].first || !near(parts[i].second, o.parts[i].second))
                return false;
        return true;
    }
};
inline std::ostream& operator<<(std::ostream& os, const FlowSegment& s)
{
    os << "[";
    for (const auto& [id, v] : s.parts)
        os << id << ":" << v << " ";
    return os << "V " << s.volume << " @" << s.head << "]";
}
inline FlowSegment space(double volume, double head) { return {{{0, volume}}, volume, head}; }
inline FlowSegment single(int fluidID, double volume, double head) { return {{{fluidID, volume}}, volume, head}; }
inline FlowSegment mixture(std::vector<std::pair<int, double>> parts, double head)
{
    double v = 0;
    for (const auto& p : parts)
        v += p.second;
    return {std::move(parts), v, head};
}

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
        fluid& f = *Model_base::create_FluidSource(*make(main(), name, Model_base::CreateKind::Fluid), kind);
        f.name = name;
        f.interval = rate;
        return f;
    }

    // A pipe, tank or processor on a node of the model, with its (empty) segment queue.
    static pipe& element(const QString& name, int type, const QString& capacity = QStringLiteral("100"),
                         const QString& rate = QStringLiteral("10"))
    {
        using namespace Model_base;
        const int kind = type == PipeType::Pipe ? CreateKind::Pipe
                         : type == PipeType::Tank ? CreateKind::Tank
                                                  : CreateKind::Processor;
        pipe& p = *create_FlowElement(*make(main(), name, kind), type);
        p.input_NumStr = capacity;
        p.newPrt_Name = QStringLiteral("0");
        p.output_NumStr = QStringLiteral("0");
        p.ct = rate;
        return p;
    }
    static pipe& sink() { return *Model_base::all_Pipe[1]; }

    // Source s sends to target through a new one-destination entry: requested, assigned.
    static void connect(pipe& s, pipe& target, double requested, double assigned, int kind = OutKind::Flow_to)
    {
        const int e = ++s.num_Vout;
        s.set_pipeOut(e, 1, 1, kind, target.mac_ID, requested, assigned);
        ++target.num_Vin;
        target.set_pipeIn(target.num_Vin, InKind::Element, s.mac_ID, e, 1);
    }
    static void connect(fluid& f, pipe& target, double requested, double assigned)
    {
        const int k = f.out_Count() + 1;
        f.set_outCount(k);
        f.set_fluidOut(k, target.mac_ID, requested, assigned);
        ++target.num_Vin;
        target.set_pipeIn(target.num_Vin, InKind::Fluid, f.p_ID, 0, k);
    }

    // The contents of p as written (outlet or top first), and p's contents made of them.
    static std::vector<FlowSegment> segments(const pipe& p)
    {
        std::vector<FlowSegment> v;
        for (const fluid* s = contents(p).head->NextNode.get(); s; s = s->NextNode.get()) {
            FlowSegment seg{{}, s->Volume, s->head_Pos};
            if (s->num_Mixture == 1) {
                seg.parts.push_back({s->get_mixFluidID(1), s->Volume});
            } else {
                for (int k = 1; k <= s->num_Mixture; ++k) {
                    double part = 0;
                    s->get_mixVolume(k, part);
                    seg.parts.push_back({s->get_mixFluidID(k), part});
                }
            }
            v.push_back(seg);
        }
        return v;
    }
    static void fill(pipe& p, const std::vector<FlowSegment>& segs)
    {
        contents(p).clear();
        for (const FlowSegment& seg : segs) {
            auto s = std::make_shared<fluid>();
            s->num_Mixture = static_cast<int>(seg.parts.size());
            for (size_t k = 0; k < seg.parts.size(); ++k) {
                s->set_mixFluidID(static_cast<int>(k) + 1, seg.parts[k].first);
                if (seg.parts.size() > 1)
                    s->set_mixVolume(static_cast<int>(k) + 1, seg.parts[k].second);
            }
            s->Volume = seg.volume;
            s->head_Pos = seg.head;
            contents(p).add_Node(s);
        }
    }
    // A fresh element for the next case of a table ("E1", "E2" ...) holding contents.
    pipe& caseElement(int type, const std::vector<FlowSegment>& contents)
    {
        pipe& p = element(QStringLiteral("E%1").arg(++cases_), type);
        fill(p, contents);
        return p;
    }

    // The step's inflow of p: components (fluid id, volume).
    static void inflow(pipe& p, const std::vector<std::pair<int, double>>& parts)
    {
        p.curfluid_NumMix = static_cast<int>(parts.size());
        p.curfluid_Vol = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            p.set_curMixID(static_cast<int>(k) + 1, parts[k].first);
            p.set_curMixVol(static_cast<int>(k) + 1, parts[k].second);
            p.curfluid_Vol += parts[k].second;
        }
    }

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

private:
    int cases_ = 0;
};

}  // namespace kova::test
