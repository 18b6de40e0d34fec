/*
 * Keeps the shift calendars in a table of slots counted from 1, and reads and writes the patterns
 * and section bounds of one calendar. New calendars go in at the top, in the slot after n_Shift,
 * and shift_At answers only slots up to that count, so the table entry and the count have to
 * change together.
 */
#include "engine/model/Shift.h"

#include "platform/desktop/Desktop.h"

namespace kova {

void Shift::set_sectSE(int idd, int first, int last)
{
    if (idd < 1 || idd > kMaxSections)
        return;
    first_[idd] = first;
    last_[idd] = last;
}

void Shift::get_sectSE(int idd, int& first, int& last) const
{
    const bool in = idd >= 1 && idd <= kMaxSections;
    first = in ? first_[idd] : 0;
    last = in ? last_[idd] : 0;
}

void Shift::set_Sift(int t, const QString& name, const QString& work, const QString& rest, const QString& fourth)
{
    if (t > kMaxPatterns) {
        desktop().msgBox(QStringLiteral("班次模式数量超限，最大数量20！"));
        return;
    }
    if (t < 1)
        return;
    patterns_[t] = Pattern{name, work, rest, fourth};
}

void Shift::get_Sift(int t, QString& name, QString& work, QString& rest, QString& fourth) const
{
    // set_Sift never writes entry 0, so an index out of range, such as 21, reads its empty texts.
    const Pattern& p = patterns_[t >= 1 && t <= kMaxPatterns ? t : 0];
    name = p.name;
    work = p.work;
    rest = p.rest;
    fourth = p.fourth;
}

namespace Model_base {

std::vector<ShiftPtr> all_Shift(kMaxShifts + 1);
int n_Shift = 0;

int new_Shift(const Shift* from)
{
    if (n_Shift >= kMaxShifts) {
        desktop().msgBox(QStringLiteral("班次元素数量超限，最大数量200，请核查！"));
        return 0;
    }
    const int slot = n_Shift + 1;
    // Growing the table moves the pointers, not the calendars, so a `from` that copy_Shift took
    // out of the table stays valid.
    if (static_cast<int>(all_Shift.size()) <= slot)
        all_Shift.resize(size_t(slot) + 1);
    all_Shift[size_t(slot)] = from ? std::make_shared<Shift>(*from) : std::make_shared<Shift>();
    n_Shift = slot;
    return slot;
}

int copy_Shift(int slot)
{
    const Shift* from = shift_At(slot);
    return from ? new_Shift(from) : 0;
}

Shift* shift_At(int slot)
{
    if (slot < 1 || slot > n_Shift || slot >= static_cast<int>(all_Shift.size()))
        return nullptr;
    return all_Shift[size_t(slot)].get();
}

void release_Shift(int slot)
{
    // With n_Shift at 5, giving back 3 changes nothing, while giving back 5 makes it the next slot
    // handed out.
    if (slot < 1 || slot != n_Shift)
        return;
    all_Shift[size_t(slot)].reset();
    --n_Shift;
}

void reset_Shifts()
{
    for (auto& s : all_Shift)
        s.reset();
    n_Shift = 0;
}

}  // namespace Model_base
}  // namespace kova
