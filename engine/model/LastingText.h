// Texts that records copy again and again (a part source's settings go into every part it makes),
// kept once for the whole process and handed out as views of the kept copy: copying or dropping
// such a view counts no reference. Kept texts are never changed or freed; each distinct text is
// kept once, so the store grows only by the texts a session actually runs.
#pragma once

#include <QString>

namespace kova::Model_base {

// The same text as a view of its kept copy; a null text stays null.
QString lasting_Text(const QString& text);

}  // namespace kova::Model_base
