#include "engine/handling/GroupVariables.h"

#include "datatables/Mdata.h"

#include <cmath>

namespace kova::Model_base {

void set_IntVariable(const model& variable, int v)
{
    if (!variable.data)
        return;
    variable.data->data = static_cast<float>(v);
    variable.data->data_S = QString::number(v);
}

int variable_Count(const model& variable)
{
    return variable.data ? static_cast<int>(std::lrint(variable.data->data)) : 0;
}

}  // namespace kova::Model_base
