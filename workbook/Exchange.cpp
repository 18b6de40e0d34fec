#include "workbook/Exchange.h"

#include "platform/automation/Convert.h"

#include <QFileInfo>

#include <cmath>

namespace kova::init_Import {

QString xl_FilePath;
QString xl_ExportPath;
QString xl_SheetName;
QString xl_RangeName;
int xl_ResultID = 0;
KeptLists kept;

Variant cell_Value(const QString& text)
{
    if (text.isEmpty())
        return Variant();
    bool number = false;
    const double d = text.toDouble(&number);
    // "inf" and "nan" read as numbers but are names to a user, and no cell holds them.
    if (!number || !std::isfinite(d))
        return Variant(text);
    // A code such as "007", " 10" or "1.50" would come back as another text ("7", "10", "1.5"):
    // only a text that reads back as itself becomes a number.
    const Variant value(d);
    return vb::toString(value) == text ? value : Variant(text);
}

bool kept_For(const QString& path)
{
    return !kept.empty() && kept.book == path && kept.written == QFileInfo(path).lastModified();
}

void clear_KeptLists()
{
    kept = KeptLists();
}

void reset_Exchange()
{
    xl_FilePath.clear();
    xl_ExportPath.clear();
    xl_SheetName.clear();
    xl_RangeName.clear();
    xl_ResultID = 0;
    clear_KeptLists();
}

}  // namespace kova::init_Import
