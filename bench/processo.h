// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// What the benchmark drivers read of a process they watch from outside.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <unistd.h>

namespace velmora::banco {

// User and system CPU seconds of a process so far, from /proc (10 ms resolution).
inline double secondiCpu(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray riga = f.readAll();
    const QList<QByteArray> campi = riga.mid(riga.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return (campi.value(11).toDouble() + campi.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

} // namespace velmora::banco
