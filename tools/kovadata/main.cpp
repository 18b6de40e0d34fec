// kovadata DATA_FOLDER: writes the program's default modules and icon libraries into the data
// folder of the repository (run after a change of the built-in functions or of the pictures).
#include "DataFiles.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovadata DATA_FOLDER\n");
        return 2;
    }
    return kova::datafiles::write_All(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
