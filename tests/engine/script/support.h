// Small models for the script host tests: the tree of ModelTest plus the built-in function
// module, services wired for a test and put back after it, and a recorder of what reaches an engine.
#pragma once

#include "../model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "platform/automation/Convert.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/VbError.h"
#include "platform/vbscript/ScriptControl.h"
#include "engine/script/Declarations.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/SystemFunctions.h"

#include <QStringList>

#include <map>

namespace kova::test {

// Lines of script text as the host joins them, and a value read as a number.
inline const QString kCrLf = QStringLiteral("\r\n");
inline double num(const Variant& v)
{
    return vb::toDouble(v);
}

class HostTest : public ModelTest {
protected:
    void TearDown() override
    {
        for (auto& [id, fn] : saved_)
            Model_function::register_Service(id, fn);
        saved_.clear();
        ModelTest::TearDown();
    }

    // Wires fn to id for this test only.
    void wire(int id, Model_function::Service fn)
    {
        if (!saved_.count(id))
            saved_[id] = Model_function::registered_Service(id);
        Model_function::register_Service(id, std::move(fn));
    }

    // Records the texts sent to any engine: "C:" for AddCode, "S:" for a statement.
    void record()
    {
        Model_base::set_ScriptRecorder([this](const vbs::ScriptControl&, bool addCode, const QString& text) {
            sent_ << (addCode ? QStringLiteral("C:") : QStringLiteral("S:")) + text;
        });
    }

    // A fresh main engine declared for the tree as the run preparation does.
    bool prepareMain()
    {
        vbs::ScriptControl& sc = Model_function::new_MainEngine();
        return Model_base::re_genVBS(sc) && Model_base::init_varValue(sc);
    }

    static ModelPtr variable(model& parent, const QString& name, int subKind, const QString& initial = {})
    {
        return make(parent, name, Model_base::CreateKind::Variable, subKind, initial);
    }

    static ModelPtr function(model& parent, const QString& name, NodeKind kind, const QStringList& params,
                             const QString& body)
    {
        ModelPtr f = make(parent, name, Model_base::CreateKind::Function,
                          static_cast<int>(kind) - static_cast<int>(NodeKind::FuncVoid));
        f->num_var = static_cast<int>(params.size());
        for (int k = 0; k < params.size(); ++k)
            f->set_varStr(params[k], k + 1);
        f->funcStr = body;
        return f;
    }

    QStringList sent_;

private:
    std::map<int, Model_function::Service> saved_;
};

}  // namespace kova::test
