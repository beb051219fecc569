// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// How soon and how whole a cue is heard: from a key event reaching the game window to the first
// sample of its ping at the sound server's monitor, over 100 wrong keys typed at an uneven slow
// pace, then a burst of 60 keys a second. Counts the holes in every ping and the largest step at
// the burst's restarts. scripts/misura-latenza.sh runs it against the private sound server.

#include "sound/mcieffetto.h"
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
    const QStringList argomenti = QCoreApplication::arguments();
    const bool dopoRiposo = argomenti.contains(QStringLiteral("--dopo-riposo"));
    const int tasti = dopoRiposo ? 30 : 100;
    constexpr int Raffica = 120;
    ProgrammaSonoro p;
    p.d.SuonoAttivo = -1;
    const double durataPing = durataUdibile(p.cartella.filePath(QStringLiteral("Ping.wav")));
    Registrazione r(Registrazione::Ancora::Minimo);
    if (!r.attiva()) {
        std::fprintf(stderr, "no recording from the sound server's monitor\n");
        return 1;
    }
    // About 0.6 s apart: each ping (0.45 s) ends in silence before the next key; with
    // "--dopo-riposo" far enough apart for the cues' output to close before every key.
    const double intervallo = dopoRiposo ? 3.0 : 0.55;
    QRandomGenerator caso(9);
    QList<Passo> passi;
    double t = 0.5;
    for (int i = 0; i < tasti; ++i) {
        passi << Passo{t, Passo::Sbagliato, true};
        t += intervallo + caso.bounded(0.1);
    }
    t = aggiungi(passi, t, Raffica, 1.0 / 60, Passo::Sbagliato, false);
    passi << Passo{t + 1.0, Passo::Esc, false};
    Tastiera tastiera(p, r, {passi});
    rispondiNome(QStringLiteral("Misura Latenza"));
    p.start(600);
    r.ferma();

    QList<double> stima;
    QList<double> letto;
    int muti = 0;
    int bucati = 0;
    int buchi = 0;
    double buchiSecondi = 0;
    double piuLungo = 0;
    int saltoNaturale = 0;
    auto contaBuchi = [&](double da, double a) {
        const auto trovati = r.buchi(da, a);
        for (const auto& [quando, durata] : trovati) {
            buchiSecondi += durata;
            piuLungo = std::max(piuLungo, durata);
        }
        buchi += int(trovati.size());
        return !trovati.isEmpty();
    };
    for (double tasto : tastiera.contati) {
        const double inizio = r.primoSuono(tasto - 0.05, tasto + 0.3);
        if (inizio < 0) {
            ++muti;
            continue;
        }
        stima << (inizio - tasto) * 1000;
        letto << (r.letto(inizio) - tasto) * 1000;
        bucati += contaBuchi(inizio, inizio + durataPing);
        saltoNaturale = std::max(saltoNaturale, r.saltoMassimo(inizio, inizio + durataPing));
    }
    // The burst: one ping restarted at every key, whole from its first sound to its last ping's
    // end.
    // Every key sounds: the slow ones, the burst, then Esc.
    const QList<double> raffica = tastiera.tuttiITasti.mid(tasti, Raffica);
    int bucatiRaffica = 0;
    int saltoRaffica = 0;
    if (!raffica.isEmpty()) {
        const double primo = r.primoSuono(raffica.front() - 0.05, raffica.front() + 0.3);
        const double ultimo = r.primoSuono(raffica.back() - 0.05, raffica.back() + 0.3);
        if (primo >= 0 && ultimo >= 0) {
            bucatiRaffica = contaBuchi(primo, ultimo + durataPing);
            saltoRaffica = r.saltoMassimo(primo, ultimo + durataPing);
        }
    }
    std::printf("keys %lld, pings heard %lld, silent %d\n", qlonglong(tastiera.contati.size()),
                qlonglong(stima.size()), muti);
    riga("key -> first sample at the monitor (est.)", stima);
    riga("key -> that sample read by the recorder", letto);
    std::printf("pings with holes %d of %lld; burst of %lld keys at 60/s with holes: %s\n", bucati,
                qlonglong(stima.size()), qlonglong(raffica.size()), bucatiRaffica ? "yes" : "no");
    std::printf("holes %d, longest %.1f ms, %.3f s of sound lost\n", buchi, piuLungo * 1000,
                buchiSecondi);
    std::printf("largest step: inside a whole ping %d, in the burst's restarts %d\n", saltoNaturale,
                saltoRaffica);
    std::printf("cues' reserve at the server %d ms\n", riservaEffettiMs());
    // "--registra FILE": the recording, for a spectrogram of the burst.
    const qsizetype r0 = argomenti.indexOf(QStringLiteral("--registra"));
    if (r0 >= 0 && r0 + 1 < argomenti.size() && !raffica.isEmpty()) {
        r.salva(argomenti[r0 + 1]);
        std::printf("burst in the recording from %.2f s to %.2f s\n",
                    r.nelFile(raffica.front()) - 0.2, r.nelFile(raffica.back()) + 0.6);
    }
    return muti == 0 && stima.size() == tasti ? 0 : 1;
}
