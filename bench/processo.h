// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// What the benchmark drivers read of a process they watch from outside, and how they write what
// they found into the report's templates.

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <unistd.h>
#include <vector>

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

// The template `nome` of bench/modelli with each {{key}} replaced by its value; a key without a
// value is left as it is and named on stderr.
inline QString riempiModello(const QString& nome, const QHash<QString, QString>& valori)
{
    QFile f(QStringLiteral(VELMORA_MODELLI "/") + nome);
    if (!f.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "missing report template " << f.fileName() << "\n";
        return {};
    }
    QString testo = QString::fromUtf8(f.readAll());
    static const QRegularExpression segnaposto(QStringLiteral("\\{\\{([A-Za-z0-9.]+)\\}\\}"));
    QString uscita;
    qsizetype da = 0;
    for (auto it = segnaposto.globalMatch(testo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        uscita += testo.mid(da, m.capturedStart() - da);
        const auto v = valori.constFind(m.captured(1));
        if (v == valori.constEnd()) {
            QTextStream(stderr) << "no value for " << m.captured(0) << " in " << nome << "\n";
            uscita += m.captured(0);
        } else {
            uscita += *v;
        }
        da = m.capturedEnd();
    }
    return uscita + testo.mid(da);
}

// A field of /proc/<pid>/status in kB ("VmHWM:", "VmRSS:"); -1 when unreadable.
inline long statoKb(qint64 pid, const char* voce)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(voce))
            return riga.mid(qstrlen(voce)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs the event loop until `fatto` holds, looking every 2 ms, at most `limiteMs`; true if it
// held. Sleeps between events: a driver that spun would take a core from the program it measures.
inline bool aspettaChe(const std::function<bool()>& fatto, int limiteMs)
{
    QEventLoop ciclo;
    QTimer controllo;
    controllo.setInterval(2);
    QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&] {
        if (fatto())
            ciclo.quit();
    });
    QTimer::singleShot(limiteMs, &ciclo, &QEventLoop::quit);
    controllo.start();
    if (!fatto())
        ciclo.exec();
    return fatto();
}

// The median of the figures.
inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// "median (min–max)", as the report gives every figure.
inline QString cifre(const std::vector<double>& v, int decimali = 0)
{
    if (v.empty())
        return QStringLiteral("–");
    const auto [min, max] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("%1 (%2–%3)")
        .arg(mediana(v), 0, 'f', decimali)
        .arg(*min, 0, 'f', decimali)
        .arg(*max, 0, 'f', decimali);
}

} // namespace velmora::banco
