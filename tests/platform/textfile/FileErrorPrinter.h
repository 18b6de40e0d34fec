// How the text file tests show a file error when an expectation fails.
#pragma once

#include "platform/textfile/TextFile.h"

#include <ostream>

namespace kova::textfile {
// Failures name the error, not its bytes.
inline void PrintTo(FileError e, std::ostream* os)
{
    *os << "FileError " << static_cast<int>(e) << " (VB " << FileResult{e, {}, {}}.vbNumber() << ")";
}
}  // namespace kova::textfile
