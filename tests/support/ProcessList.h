// The processes a test started, read from /proc: which run below a process, and whether one of
// them still runs (a killed process is a zombie until it is reaped; a later process may take the
// id of one that ended, so a process is its id and its start time).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <map>
#include <vector>

namespace kova::test {

struct Process {
    long pid = 0;
    QByteArray start;
};

// The fields of /proc/PID/stat after the program's name: 0 the state, 1 the parent, 19 the start
// time; none when the process is gone.
inline QList<QByteArray> statFields(long pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

inline bool runsBy(const QList<QByteArray>& fields)
{
    return fields.size() > 19 && fields[0] != "Z";
}

// The processes running below ancestor: its children, theirs, and so on.
inline std::vector<Process> runningBelow(long ancestor)
{
    std::map<long, long> parentOf;
    std::map<long, QByteArray> startOf;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const long pid = name.toLong(&number);
        const QList<QByteArray> f = number ? statFields(pid) : QList<QByteArray>{};
        if (!runsBy(f))
            continue;
        parentOf[pid] = f[1].toLong();
        startOf[pid] = f[19];
    }
    std::vector<Process> out;
    for (const auto& [pid, parent] : parentOf)
        for (long p = parent; p > 1; p = parentOf.count(p) ? parentOf[p] : 0)
            if (p == ancestor) {
                out.push_back({pid, startOf[pid]});
                break;
            }
    return out;
}

inline bool stillRuns(const Process& p)
{
    const QList<QByteArray> f = statFields(p.pid);
    return runsBy(f) && f[19] == p.start;
}

}  // namespace kova::test
