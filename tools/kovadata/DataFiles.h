// The files of the program's data folder that our own code writes: the two default modules (from
// the product definition and the table of built-in function stubs), the planning module templates
// and the two icon libraries (from the pictures drawn by data/ICON/draw_icons.py). tools/kovadata writes them into data/;
// a test checks that the committed files are what these functions write.
#pragma once

#include "planning/PlanningTemplates.h"

#include <QString>

namespace kova::datafiles {

// Each writes one file from a fresh program state; false after the writer's message.
bool write_ProductModule(const QString& path);
bool write_SystemModule(const QString& path);
// A planning module template (bom.KVmdl, sta.KVmdl, tui_sta.KVmdl, plan.KVmdl), its top node
// named by its kind word.
bool write_PlanningTemplate(Model_base::PlanningModule kind, const QString& path);
// The device (table 6, pictures of ICON/machine图标) or part (table 7, the first frame of each
// folder of ICON/part图标) library of the data folder dataFolder.
bool write_IconLibrary(const QString& dataFolder, int table, const QString& path);

// All of them into dataFolder (product.KVmdl, system_function.KVmdl, the four planning templates,
// ICON/KOVA.KVicon, ICON/KOVA_prt.KVicon).
bool write_All(const QString& dataFolder);

}  // namespace kova::datafiles
