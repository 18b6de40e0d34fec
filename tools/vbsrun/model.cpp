// vbsrun's --model: the data-table object MODEL, in a module vbsrun loads only then.
#include "datatables/Mdata.h"
#include "platform/vbscript/ScriptControl.h"

extern "C" [[gnu::visibility("default")]] void kova_vbsrun_add_model(kova::vbs::ScriptControl& sc)
{
    sc.addObject(QStringLiteral("MODEL"), kova::Mdata::create(), true);
}
