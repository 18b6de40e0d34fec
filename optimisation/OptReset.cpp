#include "optimisation/OptReset.h"

#include "optimisation/OptFile.h"
#include "optimisation/OptSetup.h"
#include "persistence/ModelCommands.h"

namespace kova::Model_base {

void reset_Optimisation()
{
    reset_OptSetup();
    ModelWindowCalls& calls = model_WindowCalls();
    calls.open_OPTfile = [](const QString& path) { open_OPTfile(path); };
    calls.clear_OptLists = [] { clear_OPTlists(); };
}

}  // namespace kova::Model_base
