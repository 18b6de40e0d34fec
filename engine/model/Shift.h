// The shift element: a shift calendar of at most 20 patterns (name, work time, rest time and a
// fourth text) with the paging of its table. What shifts do during a run belongs to planning; the
// record here is what the model file holds.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kova {

class Shift {
public:
    static constexpr int kMaxPatterns = 20;
    static constexpr int kMaxSections = 20;

    float initial_WorkT = 0.0f;
    float initial_resetT = 0.0f;
    int num_Shift = 0;
    int num_guan = 1;  // rows of the editor's table when last confirmed
    int32_t model_ID = 0;  // the node's list position, written by run preparation

    // Section bounds 1..20 (first and last row); others read 0 and are not stored.
    void set_sectSE(int idd, int first, int last);
    void get_sectSE(int idd, int& first, int& last) const;
    // Pattern t (1..20): name, work time, rest time, fourth text. Above 20 shows the system's
    // message and stores nothing; other indices read empty.
    void set_Sift(int t, const QString& name, const QString& work, const QString& rest, const QString& fourth);
    void get_Sift(int t, QString& name, QString& work, QString& rest, QString& fourth) const;

private:
    struct Pattern {
        QString name, work, rest, fourth;
    };
    std::array<Pattern, kMaxPatterns + 1> patterns_;
    std::array<int, kMaxSections + 1> first_{};
    std::array<int, kMaxSections + 1> last_{};
};

using ShiftPtr = std::shared_ptr<Shift>;

namespace Model_base {
inline constexpr int kMaxShifts = 200;
// Shift elements 1..200 by a shift node's element id; n_Shift is the slot made last.
extern std::vector<ShiftPtr> all_Shift;
extern int n_Shift;
// A new calendar in slot n_Shift + 1, a copy of `from` or empty: its slot, or 0 after the
// system's message when all 200 are taken.
int new_Shift(const Shift* from = nullptr);
// A copied or cloned shift node's own calendar: a copy of the one in `slot` in a new slot; 0 when
// `slot` holds none, or after the message when the table is full.
int copy_Shift(int slot);
// The calendar in a slot, nullptr when it holds none.
Shift* shift_At(int slot);
// A calendar nothing names any more, given back when it is the one made last (the table grows at
// its top); a slot below it stays taken.
void release_Shift(int slot);
void reset_Shifts();
}  // namespace Model_base

}  // namespace kova
