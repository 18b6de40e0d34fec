#include "platform/desktop/MessageDigest.h"

namespace kova {

bool MessageDigest::add(const QString& message)
{
    if (first_.size() < kKept) {
        first_ << message;
        return true;
    }
    last_ << message;
    if (last_.size() > kKept) {
        last_.removeFirst();
        ++leftOut_;
    }
    return false;
}

void MessageDigest::clear()
{
    first_.clear();
    last_.clear();
    leftOut_ = 0;
}

}  // namespace kova
