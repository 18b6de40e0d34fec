#include "support/TestPaths.h"

namespace kova::test {

QString dataPath(const char* rel)
{
    return QStringLiteral(KOVA_TEST_DATA_DIR) + QString::fromUtf8(rel);
}

QString kovarunPath()
{
    return QStringLiteral(KOVA_KOVARUN_PATH);
}

}  // namespace kova::test
