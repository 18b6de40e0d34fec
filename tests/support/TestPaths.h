// Where the tests find their fixtures and the programs they start. The build gives these paths to
// one object of their own (TestPaths.cpp), so no other object holds a path of this clone and a
// fresh clone elsewhere reuses every cached object.
#pragma once

#include <QString>

namespace kova::test {

// The fixture folder tests/data with `rel` ("/persistence/golden.KVsim") appended.
QString dataPath(const char* rel);
// The kovarun program of this tree.
QString kovarunPath();

}  // namespace kova::test
