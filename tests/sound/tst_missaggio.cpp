// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The cues' mixing on the program's time line: a stretch mixed again is the same up to a change,
// a restart fades the old cue out before the new one starts, a stop leaves silence.

#include "sound/missaggio.h"

#include <QTest>
#include <cmath>

using namespace velmora;

namespace {
// A ping-like tone: 1568 Hz, a 3 ms attack, decaying; starts at zero.
std::shared_ptr<const Campioni> tono(qint64 durata = 21600)
{
    auto s = std::make_shared<Campioni>(size_t(durata));
    for (size_t i = 0; i < s->size(); ++i) {
        const double t = double(i) / FrequenzaMissaggio;
        (*s)[i] = float(std::min(1.0, t / 0.003) * std::sin(2 * M_PI * 1568 * t) *
                        std::exp(-t / 0.14) * 0.7);
    }
    return s;
}

std::vector<qint16> mescola(const Missaggio& m, qint64 da, qint64 n)
{
    std::vector<qint16> out(static_cast<size_t>(n));
    m.mescola(da, out.data(), n);
    return out;
}

// The sound played whole on its own, from its first sample: what a restart is compared with.
std::vector<qint16> daSolo(const std::shared_ptr<const Campioni>& suono)
{
    Missaggio solo;
    solo.suona(0, suono, 0);
    return mescola(solo, 0, qint64(suono->size()));
}

int saltoMassimo(const std::vector<qint16>& s)
{
    int m = 0;
    for (size_t i = 1; i < s.size(); ++i)
        m = std::max(m, std::abs(int(s[i]) - int(s[i - 1])));
    return m;
}
} // namespace

class TestMissaggio : public QObject
{
    Q_OBJECT
  private slots:
    void unoSpezzoneRimescolatoEUgualeFinoAlCambio();
    void unaRipartenzaSfumaIlVecchioPrimaDelNuovo_data();
    void unaRipartenzaSfumaIlVecchioPrimaDelNuovo();
    void dopoUnoStopResiduoSoloLaSfumatura();
    void unaPausaRiprendeDalPuntoRaggiunto();
    void iCanaliSiSommanoEIlPiccoSiTaglia();
};

void TestMissaggio::unoSpezzoneRimescolatoEUgualeFinoAlCambio()
{
    Missaggio m;
    m.suona(0, tono(), 100);
    m.suona(1, tono(), 900);
    const auto prima = mescola(m, 0, 4000);
    m.ferma(0, 2000);
    m.suona(0, tono(), 2000);
    const auto dopo = mescola(m, 0, 4000);
    QVERIFY(std::equal(prima.begin(), prima.begin() + 2000, dopo.begin()));
    QVERIFY(!std::equal(prima.begin() + 2000, prima.end(), dopo.begin() + 2000));
    // Mixed in pieces, the same as in one go.
    std::vector<qint16> aPezzi;
    for (qint64 da = 0; da < 4000; da += 333) {
        const auto pezzo = mescola(m, da, std::min<qint64>(333, 4000 - da));
        aPezzi.insert(aPezzi.end(), pezzo.begin(), pezzo.end());
    }
    QVERIFY(aPezzi == dopo);
}

void TestMissaggio::unaRipartenzaSfumaIlVecchioPrimaDelNuovo_data()
{
    QTest::addColumn<qint64>("dopo");
    // Restarts at many phases of the wave, early in the cue and late.
    for (qint64 dopo : {150, 161, 437, 1000, 1007, 4801, 9999})
        QTest::addRow("dopo %lld campioni", dopo) << dopo;
}

void TestMissaggio::unaRipartenzaSfumaIlVecchioPrimaDelNuovo()
{
    QFETCH(qint64, dopo);
    const auto suono = tono();
    Missaggio m;
    const qint64 inizio = 1000;
    QCOMPARE(m.suona(0, suono, inizio), inizio);
    const qint64 ripartenza = inizio + dopo;
    m.ferma(0, ripartenza);
    QCOMPARE(m.suona(0, suono, ripartenza), ripartenza + Missaggio::Dissolvenza);
    const auto uscita = mescola(m, 0, ripartenza + 3000);
    const auto intero = daSolo(suono);
    QVERIFY2(
        saltoMassimo(uscita) <= saltoMassimo(intero),
        qPrintable(QStringLiteral("%1 > %2").arg(saltoMassimo(uscita)).arg(saltoMassimo(intero))));
    // The new cue from its first sample, right after the fade.
    const qint64 nuovo = ripartenza + Missaggio::Dissolvenza;
    QCOMPARE(uscita[size_t(nuovo)], intero[0]);
    QCOMPARE(uscita[size_t(nuovo + 200)], intero[200]);
    // Before the restart, the old cue untouched.
    QCOMPARE(uscita[size_t(ripartenza - 1)], intero[size_t(dopo - 1)]);
}

void TestMissaggio::dopoUnoStopResiduoSoloLaSfumatura()
{
    Missaggio m;
    m.suona(0, tono(), 0);
    QCOMPARE(m.ferma(0, 500), qint64(500));
    QVERIFY(m.suonaA(0, 499));
    QVERIFY(!m.suonaA(0, 500));
    const auto uscita = mescola(m, 0, 3000);
    QVERIFY(std::all_of(uscita.begin() + 500 + Missaggio::Dissolvenza, uscita.end(),
                        [](qint16 c) { return c == 0; }));
    QVERIFY(m.silenzioDopo(500 + Missaggio::Dissolvenza));
    // A cue that was to start after the stop never sounds.
    m.suona(1, tono(), 2000);
    m.ferma(1, 1500);
    QVERIFY(m.silenzioDopo(1500));
}

void TestMissaggio::unaPausaRiprendeDalPuntoRaggiunto()
{
    const auto suono = tono();
    Missaggio m;
    m.suona(0, suono, 0);
    const qint64 raggiunto = m.ferma(0, 3000);
    QCOMPARE(raggiunto, qint64(3000));
    const qint64 ripresa = m.suona(0, suono, 10000, raggiunto);
    QCOMPARE(ripresa, qint64(10000));
    const auto uscita = mescola(m, 0, 14000);
    // Fades in from silence, then the sound where it was left.
    QCOMPARE(uscita[size_t(ripresa)], qint16(0));
    const auto intero = daSolo(suono);
    QCOMPARE(uscita[size_t(ripresa + 1000)], intero[size_t(raggiunto + 1000)]);
    QVERIFY(saltoMassimo(uscita) <= saltoMassimo(intero));
}

void TestMissaggio::iCanaliSiSommanoEIlPiccoSiTaglia()
{
    auto pieno = std::make_shared<Campioni>(100, 0.8f);
    Missaggio m;
    m.suona(0, pieno, 0);
    m.suona(1, pieno, 50);
    const auto uscita = mescola(m, 0, 200);
    QCOMPARE(uscita[10], qint16(std::lround(0.8 * 32767)));
    QCOMPARE(uscita[60], qint16(32767));
    QCOMPARE(uscita[160], qint16(0));
    QVERIFY(m.suonaA(1, 120));
    m.dimentica(120); // the second still sounds then: kept, and the mix from there the same
    QVERIFY(std::equal(uscita.begin() + 120, uscita.end(), mescola(m, 120, 80).begin()));
    QVERIFY(m.silenzioDopo(150));
}

QTEST_GUILESS_MAIN(TestMissaggio)
#include "tst_missaggio.moc"
