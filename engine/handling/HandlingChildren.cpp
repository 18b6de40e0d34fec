#include "engine/handling/HandlingChildren.h"

#include "engine/model/EventCalendar.h"
#include "engine/model/NodeLookup.h"
#include "platform/desktop/Desktop.h"

namespace kova::Model_base {

ModelPtr prepare_Child(const model& group, const QString& name)
{
    ModelPtr child;
    find_ChildByName(group, name, child);
    if (child)
        return child;
    report_MissingChild(group, name);
    return nullptr;
}

void report_MissingChild(const model& group, const QString& name)
{
    desktop().msgBox(QStringLiteral("组合元素：") + group.fullName() + QStringLiteral("缺少内部元素") + name
                     + QStringLiteral("，请核查！"));
    run_OK = 0;
}

}  // namespace kova::Model_base
