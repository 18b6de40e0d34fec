#include "engine/model/LastingText.h"

#include <QSet>

#include <mutex>

namespace kova::Model_base {

QString lasting_Text(const QString& text)
{
    if (text.isNull())
        return text;
    // Never destroyed: views may still be dropped while the program ends.
    static auto* kept = new QSet<QString>();
    static std::mutex guard;
    std::lock_guard lock(guard);
    auto it = kept->constFind(text);
    if (it == kept->cend())
        it = kept->insert(QString(text.constData(), text.size()));  // a copy of its own, not a view
    return QString::fromRawData(it->constData(), it->size());
}

}  // namespace kova::Model_base
