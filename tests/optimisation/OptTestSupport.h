// The optimisation tests: a model built in code, set-up rows written as the dialogs write them.
#pragma once

#include "../engine/model/ModelTestSupport.h"

#include "optimisation/OptSetup.h"
#include "support/QtPrinters.h"

#include <vector>

namespace kova::test {

class OptTest : public ModelTest {
protected:
    static Model_base::OptVariableRow range(const QString& path, const QString& name, const QString& minimum,
                                            const QString& maximum, const QString& step)
    {
        Model_base::OptVariableRow r;
        r.name = name;
        r.path = path;
        r.kind = QStringLiteral("Range");
        r.minimum = minimum;
        r.maximum = maximum;
        r.step = step;
        return r;
    }
    static Model_base::OptVariableRow set(const QString& path, const QString& name, const QString& values)
    {
        Model_base::OptVariableRow r;
        r.name = name;
        r.path = path;
        r.kind = QStringLiteral("Set");
        r.values = values;
        return r;
    }
    static void constraint(const QString& expression, const QString& relation, const QString& value)
    {
        Model_base::add_OPTconRow(Model_base::OptConstraintRow{{}, expression, relation, value});
    }
    // The levels of every variable after decoding scenario s.
    static std::vector<int64_t> levels(int64_t s)
    {
        Model_base::set_scenario_values(s);
        std::vector<int64_t> v;
        for (int i = 1; i <= Model_base::opt_numVar; ++i)
            v.push_back(Model_base::opt_varLevel[size_t(i)]);
        return v;
    }
    // A machine under "Model" (full name MM_Model_<name>).
    static ModelPtr machineNode(const QString& name)
    {
        return make(main(), name, Model_base::CreateKind::Machine);
    }
};

}  // namespace kova::test
