// libFuzzer target: the icon library reader on arbitrary files, for the device table. A read
// either completes or leaves the slot as it was; a complete read must write again.
#include "FuzzSupport.h"

#include "shell/Reset.h"
#include "persistence/GridStore.h"
#include "persistence/IconLibrary.h"

#include <cstdlib>

using namespace kova;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::inputFile(data, size, ".KVicon");
    reset_All();
    Module1::GridSlot& g = Module1::grid_Slot(6);
    g.grid_tableID = 6;
    g.grid_numCol = 3;
    g.resizeCells(1, 3);
    g.setCell(2, 1, QStringLiteral("kept"));
    int status = -1;
    Model_base::open_ICON(file, 6, status);
    if (status == 1) {
        Model_base::save_ICON(file + QStringLiteral(".out"), 6);
    } else if (Module1::grid_Slot(6).cell(2, 1) != QStringLiteral("kept") || Module1::grid_Slot(6).grid_numCol != 3) {
        std::abort();  // a refused or failed read changed the slot
    }
    return 0;
}
