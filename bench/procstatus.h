#pragma once
// The memory figures of a process as Linux reports them in /proc.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace lexibench {

// A value in kB of a process's status file (VmRSS, VmHWM), or -1. pid "self" is this process.
inline long StatusKb(const QString& pid, const char* field) {
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts this process's peak-memory accounting (VmHWM) afresh (Linux 4.0 and later); false
// when not possible.
inline bool ResetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

}  // namespace lexibench
