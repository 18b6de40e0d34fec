// The first and the last few of a run of messages and how many were left out between them: a
// loop that shows a box at every turn is told by how it began and how it ended, not turn by turn.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kova {

class MessageDigest {
public:
    static constexpr qsizetype kKept = 10;

    // Takes a message. True when it is one of the first kKept, which a caller that shows the
    // messages as they come shows at once; a later one waits among the last kKept.
    bool add(const QString& message);
    // Messages left out between the first and the last kept.
    // Every kept message in order, the line about the ones left out (when some were) between the
    // first and the last; the digest starts again empty. leftOutLine words that line from the count.
    template <class Words>
    QStringList take(Words leftOutLine)
    {
        QStringList all;
        all.swap(first_);
        all << takeRest(leftOutLine);
        return all;
    }
    // take() without the first kept (shown as they came).
    template <class Words>
    QStringList takeRest(Words leftOutLine)
    {
        QStringList rest;
        if (leftOut_ > 0)
            rest << leftOutLine(leftOut_);
        rest << last_;
        clear();
        return rest;
    }
    void clear();

private:
    QStringList first_;
    QStringList last_;
    int64_t leftOut_ = 0;
};

}  // namespace kova
