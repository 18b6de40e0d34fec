// The setup and breakdown tables that machines and continuous-flow equipment share: entries
// 1..50 of rule texts, times and modes, with the run state the tests keep per entry.
#pragma once

#include "engine/model/RareTable.h"

#include <QString>

#include <cstddef>

namespace kova {

class SetupBreakTables {
public:
    static constexpr int kMaxSetup = 50;
    static constexpr int kMaxBreak = 50;

    // ---- setup table columns (entries 1..50; other indices are ignored / read empty) ----
    void set_setupOn(int idd, const QString& v) { put(setup_, &SetupEntry::on, idd, v); }
    QString get_setupOn(int idd) const { return setup_[at(idd, kMaxSetup)].on; }
    void set_setupResume(int idd, const QString& v) { put(setup_, &SetupEntry::resume, idd, v); }
    QString get_setupResume(int idd) const { return setup_[at(idd, kMaxSetup)].resume; }
    void set_setupOn0(int idd, const QString& v) { put(setup_, &SetupEntry::on0, idd, v); }
    QString get_setupOn0(int idd) const { return setup_[at(idd, kMaxSetup)].on0; }
    void set_setupResume0(int idd, const QString& v) { put(setup_, &SetupEntry::resume0, idd, v); }
    QString get_setupResume0(int idd) const { return setup_[at(idd, kMaxSetup)].resume0; }
    void set_setupOn_RTF(int idd, const QString& v) { put(setup_, &SetupEntry::onRtf, idd, v); }
    QString get_setupOn_RTF(int idd) const { return setup_[at(idd, kMaxSetup)].onRtf; }
    void set_setupResume_RTF(int idd, const QString& v) { put(setup_, &SetupEntry::resumeRtf, idd, v); }
    QString get_setupResume_RTF(int idd) const { return setup_[at(idd, kMaxSetup)].resumeRtf; }
    void set_setupTime(int idd, const QString& v) { put(setup_, &SetupEntry::time, idd, v); }
    QString get_setupTime(int idd) const { return setup_[at(idd, kMaxSetup)].time; }
    void set_valueStr(int idd, const QString& v) { put(setup_, &SetupEntry::value, idd, v); }
    QString get_valueStr(int idd) const { return setup_[at(idd, kMaxSetup)].value; }
    void set_modeStr(int idd, const QString& v) { put(setup_, &SetupEntry::mode, idd, v); }
    QString get_modeStr(int idd) const { return setup_[at(idd, kMaxSetup)].mode; }
    float get_lastSetupValue(int idd) const { return setup_[at(idd, kMaxSetup)].lastValue; }
    void set_lastSetupValue(int idd, float v) { put(setup_, &SetupEntry::lastValue, idd, v); }

    // ---- breakdown table columns ----
    void set_breakOn(int idd, const QString& v) { put(break_, &BreakEntry::on, idd, v); }
    QString get_breakOn(int idd) const { return break_[at(idd, kMaxBreak)].on; }
    void set_breakResume(int idd, const QString& v) { put(break_, &BreakEntry::resume, idd, v); }
    QString get_breakResume(int idd) const { return break_[at(idd, kMaxBreak)].resume; }
    void set_breakOn0(int idd, const QString& v) { put(break_, &BreakEntry::on0, idd, v); }
    QString get_breakOn0(int idd) const { return break_[at(idd, kMaxBreak)].on0; }
    void set_breakResume0(int idd, const QString& v) { put(break_, &BreakEntry::resume0, idd, v); }
    QString get_breakResume0(int idd) const { return break_[at(idd, kMaxBreak)].resume0; }
    void set_breakOn_RTF(int idd, const QString& v) { put(break_, &BreakEntry::onRtf, idd, v); }
    QString get_breakOn_RTF(int idd) const { return break_[at(idd, kMaxBreak)].onRtf; }
    void set_breakResume_RTF(int idd, const QString& v) { put(break_, &BreakEntry::resumeRtf, idd, v); }
    QString get_breakResume_RTF(int idd) const { return break_[at(idd, kMaxBreak)].resumeRtf; }
    void set_breakTime(int idd, const QString& v) { put(break_, &BreakEntry::time, idd, v); }
    QString get_breakTime(int idd) const { return break_[at(idd, kMaxBreak)].time; }
    void set_btwStr(int idd, const QString& v) { put(break_, &BreakEntry::btw, idd, v); }
    QString get_btwStr(int idd) const { return break_[at(idd, kMaxBreak)].btw; }
    void set_modeBreak(int idd, const QString& v) { put(break_, &BreakEntry::mode, idd, v); }
    QString get_modeBreak(int idd) const { return break_[at(idd, kMaxBreak)].mode; }
    void set_brkInterval(int idd, float v) { put(break_, &BreakEntry::interval, idd, v); }
    float get_brkInterval(int idd) const { return break_[at(idd, kMaxBreak)].interval; }
    void set_brkHappenT(int idd, float v) { put(break_, &BreakEntry::happenT, idd, v); }
    float get_brkHappenT(int idd) const { return break_[at(idd, kMaxBreak)].happenT; }

    // Copies the typed texts of setup entries 1..nSetup and breakdown entries 1..nBreak into
    // target (not the runnable twins, which translation rebuilds before a run, nor the run state).
    void copy_TypedEntries(SetupBreakTables& target, int nSetup, int nBreak) const
    {
        for (int i = 1; i <= nSetup && i <= kMaxSetup; ++i)
            copy_Typed(target.setup_.write(i), setup_[i]);
        for (int i = 1; i <= nBreak && i <= kMaxBreak; ++i)
            copy_Typed(target.break_.write(i), break_[i]);
    }

    // Entry id (1..count) out of the setup or breakdown table: the later entries move down one
    // place with their typed texts, while the translated texts and the run state stay (they are
    // rebuilt before a run). Other numbers are refused: nothing moves and the count stays.
    void remove_SetupEntry(int id, int& count) { remove_Entry(setup_, id, count, kMaxSetup); }
    void remove_BreakEntry(int id, int& count) { remove_Entry(break_, id, count, kMaxBreak); }

    // A mode text as the due tests compare it: every blank removed (modes are stored without
    // blanks, but model files hold them with, "No of operation").
    static QString mode_Key(const QString& mode)
    {
        QString key = mode;
        key.remove(QLatin1Char(' '));
        return key;
    }
    static bool mode_Is(const QString& stored, const char* mode) { return mode_Key(stored) == QLatin1String(mode); }

protected:
    struct SetupEntry {
        QString on, resume, on0, resume0, onRtf, resumeRtf, time, value, mode;
        float lastValue = 0.0f;
    };
    struct BreakEntry {
        QString on, resume, on0, resume0, onRtf, resumeRtf, time, btw, mode;
        float interval = 0.0f;
        float happenT = 0.0f;
    };
    // The typed columns of one entry (rules, rich texts, time, value or interval, mode).
    template <class Entry>
    static void copy_Typed(Entry& t, const Entry& e)
    {
        t.on = e.on;
        t.resume = e.resume;
        t.onRtf = e.onRtf;
        t.resumeRtf = e.resumeRtf;
        t.time = e.time;
        t.mode = e.mode;
        if constexpr (requires(const Entry& x) { x.btw; })
            t.btw = e.btw;
        else
            t.value = e.value;
    }
    // Entry 0 is never written: an index outside the table reads it (empty) and writes nothing.
    static int at(int idd, int cap) { return idd >= 1 && idd <= cap ? idd : 0; }
    template <class Entry, std::size_t N, class Cell, class Value>
    static void put(RareTable<Entry, N>& table, Cell Entry::*cell, int idd, const Value& v)
    {
        if (idd >= 1 && idd <= static_cast<int>(N))
            table.write(static_cast<std::size_t>(idd)).*cell = v;
    }

    template <class Entry, std::size_t N>
    static void remove_Entry(RareTable<Entry, N>& table, int id, int& count, int cap)
    {
        if (id < 1 || id > count || id > cap)
            return;
        for (int k = id; k < count && k < cap; ++k)
            copy_Typed(table.write(k), table[k + 1]);
        --count;
    }

    // Most elements have no setups or breakdowns: the tables are made on their first entry.
    RareTable<SetupEntry, kMaxSetup> setup_;
    RareTable<BreakEntry, kMaxBreak> break_;
};

}  // namespace kova
