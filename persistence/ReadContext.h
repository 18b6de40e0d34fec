// One read of a model or module file as a transaction: what the read finds at its start (element
// marks, drawing base) and everything it changes, so that a refused or failed read leaves the
// tree, the element slots, the calendar, the drawing pool and the node and word lists exactly as
// they were.
#pragma once

#include "engine/model/EventCalendar.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kova::Model_files {

class ReadContext {
public:
    ReadContext();
    // Without commit(): everything the read changed is undone.
    ~ReadContext();
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    // An undo step, run in reverse order of recording by a rollback.
    void on_Rollback(std::function<void()> undo);
    // Keeps the object now in slot of arr, put back by a rollback.
    template <typename T>
    void keep(std::vector<std::shared_ptr<T>>& arr, int slot)
    {
        on_Rollback([&arr, slot, old = arr[size_t(slot)]] { arr[size_t(slot)] = old; });
    }
    void keep_Flag(std::vector<int>& flags, int slot)
    {
        on_Rollback([&flags, slot, old = flags[size_t(slot)]] { flags[size_t(slot)] = old; });
    }

    void commit();
    void rollback();

    // The marks at the start: slots above them are this read's.
    int partMark = 0;
    int bufferMark = 0;
    int machineMark = 0;
    int pipeMark = 0;
    int fluidMark = 0;
    int drawBase = 0;
    int32_t imageMark = 0;
    // Stored fluid ids of this read and the slots they got.
    QHash<int, int> fluidIds;
    // Image slots taken by this read's icon items, whose picture controls are made on commit.
    std::vector<int32_t> imageSlots;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    std::vector<std::function<void()>> undo_;
    bool done_ = false;
};

}  // namespace kova::Model_files
