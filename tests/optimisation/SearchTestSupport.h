// A model whose optimum is known by construction, for the trials and the searches: two model
// variables X (0..6 by 1) and Y (1, 2 or 4) with X + Y <= 6, a part source that ships its parts,
// and the objective 100 - (X - 3)^2 - (Y - 2)^2, largest (100) at X = 3, Y = 2.
#pragma once

#include "OptTestSupport.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/Part.h"
#include "engine/run/RunControl.h"
#include "optimisation/Searches.h"
#include "optimisation/TrialRun.h"
#include "persistence/ModelFiles.h"
#include "persistence/SystemDefaults.h"
#include "support/TestPaths.h"
#include "platform/automation/Convert.h"

#include <deque>
#include <utility>
#include <vector>

namespace kova::test {

// (x, y) of a scenario of the known space, worked out apart from the decoder: X slowest.
inline std::pair<int, int> knownPoint(int64_t s)
{
    static const int ys[] = {1, 2, 4};
    return {int((s - 1) / 3), ys[(s - 1) % 3]};
}
inline bool knownFeasible(int64_t s)
{
    const auto [x, y] = knownPoint(s);
    return x + y <= 6;
}
inline float knownValue(int x, int y)
{
    return float(100 - (x - 3) * (x - 3) - (y - 2) * (y - 2));
}

// Draws of a fixed linear congruential sequence (the same seed gives the same draws).
class SeededRandom final : public SearchRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    int64_t intUniform(int64_t a, int64_t b) override { return a + int64_t(next() % uint64_t(b - a + 1)); }
    double uniform(double a, double b) override { return a + (b - a) * double(next() % 1000000) / 1000000.0; }
    uint64_t draws() const { return draws_; }

private:
    uint64_t next()
    {
        ++draws_;
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return state_ >> 33;
    }
    uint64_t state_;
    uint64_t draws_ = 0;
};

// Answers draws from two lists (whole numbers, reals), and fails the test when one runs out.
class ListedRandom final : public SearchRandom {
public:
    ListedRandom(std::deque<int64_t> whole, std::deque<double> real = {})
        : whole_(std::move(whole)), real_(std::move(real))
    {
    }
    int64_t intUniform(int64_t a, int64_t b) override
    {
        if (whole_.empty()) {
            ADD_FAILURE() << "no whole draw left for " << a << ".." << b;
            return a;
        }
        const int64_t x = whole_.front();
        whole_.pop_front();
        EXPECT_GE(x, a);
        EXPECT_LE(x, b);
        return x;
    }
    double uniform(double a, double b) override
    {
        if (real_.empty()) {
            ADD_FAILURE() << "no real draw left";
            return a;
        }
        const double x = real_.front();
        real_.pop_front();
        return a + (b - a) * x;
    }
    size_t left() const { return whole_.size() + real_.size(); }

private:
    std::deque<int64_t> whole_;
    std::deque<double> real_;
};

class SearchTest : public OptTest {
protected:
    void SetUp() override
    {
        OptTest::SetUp();
        Model_base::reset_SystemDefaults();
        using namespace Model_base;
        source_ = make(main(), QStringLiteral("S"), CreateKind::Part);
        EXPECT_TRUE(create_PartEle(*source_, QStringLiteral("S"), 1, QStringLiteral("1"), 0.0f, 0, {}, {},
                                   QStringLiteral("push_to = array(\"ship\")\r\n")));
        make(main(), QStringLiteral("X"), CreateKind::Variable, 1, QStringLiteral("0"));
        make(main(), QStringLiteral("Y"), CreateKind::Variable, 1, QStringLiteral("0"));
        objective(QStringLiteral("MM_Model_Obj = 100 - (MM_Model_X - 3) ^ 2 - (MM_Model_Y - 2) ^ 2"));
        add_OPTvarRow(range(QStringLiteral("X"), QStringLiteral("Value"), QStringLiteral("0"), QStringLiteral("6"),
                            QStringLiteral("1")));
        add_OPTvarRow(set(QStringLiteral("Y"), QStringLiteral("Value"), QStringLiteral("1;2;4")));
        constraint(QStringLiteral("(1)*X:Value+(1)*Y:Value"), QStringLiteral("<="), QStringLiteral("6"));
        frmMDI::opt_Panel().objective = QStringLiteral("MM_Model_Obj");
        frmMDI::opt_Panel().runLength = QStringLiteral("10");
        frmMDI::opt_Panel().goal = QStringLiteral("Maxmize");
        rebuild_NodeList();
        ASSERT_TRUE(check_OPTvars());
        ASSERT_TRUE(check_Constraints());
        init_OPTview::set_Columns(opt_numVar);
        // As the run command leaves it for a search.
        opt_Running = 1;
        frmMDI::run_ID = 1;
    }
    void TearDown() override
    {
        Model_base::opt_Running = 0;
        frmMDI::run_ID = 0;
        OptTest::TearDown();
    }
    // The objective function MM_Model_Obj with this body.
    void objective(const QString& body)
    {
        if (!objective_)
            objective_ = make(main(), QStringLiteral("Obj"), Model_base::CreateKind::Function, 2);
        objective_->funcStr = body;
    }
    // The known model made to draw from the program's random stream, as the runners of the trials
    // in this process and in the workers must give it afresh to every trial: the source's parts
    // arrive at intervals drawn from a negative exponential of mean 1, and the objective adds a
    // uniform draw in [0, 1) after the run (the built-in functions as kovarun reads them).
    void drawRandomNumbers()
    {
        using namespace Model_base;
        cur_FilePath = dataPath("/../../data/system_function.KVmdl");
        ModelPtr system;
        ASSERT_EQ(open_ModelMDL(model_Root, system), ReadResult::Done);
        part_At(source_->ele_ID)->interval = QStringLiteral("MM_System_Math_negexp(1)");
        objective(QStringLiteral("MM_Model_Obj = 100 - (MM_Model_X - 3) ^ 2 - (MM_Model_Y - 2) ^ 2"
                                 " + MM_System_Math_uniform(0, 1)"));
        rebuild_NodeList();
    }
    // The (x, y) cells of the trial rows, in list order.
    static std::vector<std::pair<QString, QString>> trialCells()
    {
        std::vector<std::pair<QString, QString>> out;
        for (size_t k = 1; k < init_OPTview::rows.size(); ++k)
            out.emplace_back(init_OPTview::rows[k].paras.value(0), init_OPTview::rows[k].paras.value(1));
        return out;
    }
    static std::pair<QString, QString> cells(int x, int y)
    {
        return {vb::numberLineSingle(float(x)), vb::numberLineSingle(float(y))};
    }

    ModelPtr source_;
    ModelPtr objective_;
};

}  // namespace kova::test
