// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// How soon a cue is heard: from a key event reaching the game window to the first sample of its
// ping at the sound server's monitor, over 100 wrong keys typed at an uneven slow pace.
// scripts/misura-latenza.sh runs it against the private sound server.

#include "tests/sound/registrazione.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <cstdio>

using namespace velmora;
using namespace velmora::test;

namespace {
double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? NAN : v[std::min<qsizetype>(v.size() - 1, qsizetype(p * v.size()))];
}

void riga(const char* nome, const QList<double>& ms)
{
    std::printf("%-44s p50 %5.1f  p95 %5.1f  max %5.1f ms\n", nome, percentile(ms, 0.5),
                percentile(ms, 0.95), percentile(ms, 1.0));
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    constexpr int Tasti = 100;
    ProgrammaSonoro p;
    p.d.SuonoAttivo = -1;
    Registrazione r(Registrazione::Ancora::Minimo);
    if (!r.attiva()) {
        std::fprintf(stderr, "no recording from the sound server's monitor\n");
        return 1;
    }
    // Apart enough for each ping (0.45 s) to end in silence before the next key; with
    // "--dopo-riposo" far enough apart for the cues' output to close before every key.
    const bool dopoRiposo = QCoreApplication::arguments().contains(QStringLiteral("--dopo-riposo"));
    const double intervallo = dopoRiposo ? 3.0 : 0.55;
    QRandomGenerator caso(9);
    QList<Passo> passi;
    double t = 0.5;
    for (int i = 0; i < Tasti; ++i) {
        passi << Passo{t, Passo::Sbagliato, true};
        t += intervallo + caso.bounded(0.15);
    }
    passi << Passo{t, Passo::Esc, false};
    Tastiera tastiera(p, r, {passi});
    rispondiNome(QStringLiteral("Misura Latenza"));
    p.start(600);
    r.ferma();

    QList<double> stima;
    QList<double> letto;
    int muti = 0;
    for (double tasto : tastiera.contati) {
        const double inizio = r.primoSuono(tasto - 0.05, tasto + 0.3);
        if (inizio < 0) {
            ++muti;
            continue;
        }
        stima << (inizio - tasto) * 1000;
        letto << (r.letto(inizio) - tasto) * 1000;
    }
    std::printf("keys %lld, pings heard %lld, silent %d\n", qlonglong(tastiera.contati.size()),
                qlonglong(stima.size()), muti);
    riga("key -> first sample at the monitor (est.)", stima);
    riga("key -> that sample read by the recorder", letto);
    return muti == 0 && stima.size() == Tasti ? 0 : 1;
}
