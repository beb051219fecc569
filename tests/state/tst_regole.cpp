// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Rules of the exercise: formats, repetitions, motion, judging, status-bar layout, waits.

#include "state/adattamento.h"
#include "state/dichiarazioni.h"
#include "state/formati.h"
#include "state/giudizio.h"
#include "state/motolettere.h"
#include "state/orologio.h"
#include "state/pannelli.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace velmora;

// Qt Test runs each private slot below as a test; a slot ending in _data fills a table of rows,
// and the slot of the same name runs once per row, reading the columns with QFETCH.
class TestRegole : public QObject
{
    Q_OBJECT
  private slots:
    void aCapoEIlFineRigaCrLf();
    void leRipetizioniCresconoColLivello_data();
    void leRipetizioniCresconoColLivello();
    void formatoZeriArrotondaLeMetaInSu_data();
    void formatoZeriArrotondaLeMetaInSu();
    void campoRiempieOTaglia_data();
    void campoRiempieOTaglia();

    void laPrimaCadutaDuraQuantoLaGravitaVuole();
    void leColonneSonoCentrate_data();
    void leColonneSonoCentrate();
    void ilCarattereDipendeDallaLunghezza();
    void ilPrimoRimbalzoTornaTraIl20EIl45PerCento();
    void ogniLetteraFinisceFermaSulPavimento();
    void dopoLaQuietePiccolaNessunaLetteraNeEsce();
    void ilMotoNonDipendeDallaFrequenzaDeiFotogrammi();

    void giudizioDeiTasti_data();
    void giudizioDeiTasti();
    void laCodaDiUnEsercizioAbbandonatoNonEsceDaiColori();

    void iPannelliOccupanoLaLarghezzaDellaBarra();

    void unaSvegliaRiarmataMentreScattaFaLaNuovaCosa();
    void unaSvegliaRipetutaScattaFinCheNonSiFerma();

    void laFinestraEntraNelloSpazioDelloSchermo_data();
    void laFinestraEntraNelloSpazioDelloSchermo();
    void laFinestraVaAlCentroConLaCornice_data();
    void laFinestraVaAlCentroConLaCornice();
};

void TestRegole::aCapoEIlFineRigaCrLf()
{
    // The line ending must be the two characters carriage return (13) then line feed (10), in that
    // order.
    QCOMPARE(ACapo().size(), 2);
    QCOMPARE(ACapo().at(0).unicode(), 13);
    QCOMPARE(ACapo().at(1).unicode(), 10);
}

void TestRegole::leRipetizioniCresconoColLivello_data()
{
    QTest::addColumn<int>("livello");
    QTest::addColumn<int>("frasi");
    // Indexed by level 0 to 10: four phrases for levels 0 to 2, then one more every three levels,
    // up to seven at levels 9 and 10.
    const int attese[] = {4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7};
    for (int l = 0; l <= 10; ++l)
        QTest::addRow("livello %d", l) << l << attese[l];
}

void TestRegole::leRipetizioniCresconoColLivello()
{
    QFETCH(int, livello);
    QFETCH(int, frasi);
    QCOMPARE(frasiPerLivello(livello), frasi);
}

void TestRegole::formatoZeriArrotondaLeMetaInSu_data()
{
    QTest::addColumn<double>("valore");
    QTest::addColumn<int>("cifre");
    QTest::addColumn<QString>("atteso");
    // The result has one space on each side, and the digits are zero-filled to `cifre`.
    QTest::newRow("zero") << 0.0 << 4 << " 0000 ";
    QTest::newRow("un quarto") << 0.25 << 4 << " 0000 ";
    // Halves round up: 1.5 gives 2 and 2.5 gives 3, where rounding halves to even would give 2.
    QTest::newRow("una mezza in su") << 1.5 << 4 << " 0002 ";
    QTest::newRow("2.5 in su") << 2.5 << 4 << " 0003 ";
    QTest::newRow("37") << 37.0 << 4 << " 0037 ";
    // A value with more digits than asked for is not cut: 10000 with four digits keeps all five.
    QTest::newRow("cinque cifre") << 10000.0 << 4 << " 10000 ";
    QTest::newRow("livello") << 11.0 << 2 << " 11 ";
}

void TestRegole::formatoZeriArrotondaLeMetaInSu()
{
    QFETCH(double, valore);
    QFETCH(int, cifre);
    QFETCH(QString, atteso);
    QCOMPARE(formatoZeri(valore, cifre), atteso);
}

void TestRegole::campoRiempieOTaglia_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("atteso");
    // campo pads with spaces on the right up to n or keeps only the first n characters, so the
    // result is always n long, even for empty text.
    QTest::newRow("corto") << "ab" << 5 << "ab   ";
    QTest::newRow("esatto") << "abcde" << 5 << "abcde";
    QTest::newRow("lungo") << "abcdefg" << 5 << "abcde";
    QTest::newRow("vuoto") << "" << 3 << "   ";
}

void TestRegole::campoRiempieOTaglia()
{
    QFETCH(QString, testo);
    QFETCH(int, n);
    QFETCH(QString, atteso);
    QCOMPARE(campo(testo, n), atteso);
}

namespace {
// Runs the frame loop of one letter on a fake clock until `fine` says stop; returns the time.
template <typename F> double animaFinche(MotoLettere& moto, double passo, double limite, F fine)
{
    double t = 0;
    // The first muovi at time zero sets the starting positions before any step.
    moto.muovi(t);
    while (t < limite) {
        t += passo;
        // Each frame first advances the physics to t, then places the letter; the stop test sees
        // the state after both.
        moto.aggiorna(t);
        moto.muovi(t);
        if (fine(t))
            return t;
    }
    // Returns -1 when `limite` passes without `fine` holding, so callers check for a positive
    // time.
    return -1;
}
} // namespace

void TestRegole::laPrimaCadutaDuraQuantoLaGravitaVuole()
{
    MotoLettere moto(25, 20, {0.3}, 0);
    // With these arguments the floor sits at 23, two units below the 25 passed.
    QCOMPARE(moto.pavimento(), 23.0);
    const double arrivo = animaFinche(
        moto, 0.001, 5, [&](double) { return moto.lettera(1).PosY >= moto.pavimento(); });
    // A fall of 23 units from rest under 9.81 units/s² takes t with 23 = 4.905·t², so t =
    // √(23/4.905) ≈ 2.165 s; the 1 ms step keeps the frame that sees the floor within 0.01 s of
    // it.
    QVERIFY2(std::fabs(arrivo - std::sqrt(23 / 4.905)) < 0.01, qPrintable(QString::number(arrivo)));
    QVERIFY(std::fabs(arrivo - 2.17) < 0.01);
}

void TestRegole::leColonneSonoCentrate_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("i");
    QTest::addColumn<double>("celleDalCentro");
    // The expected offsets fit (i − 1) − ⌊n/2⌋ cells from the centre: for 30 letters the first is
    // 15 cells left and the last 14 right, for 39 the first is 19 left, and a lone letter is
    // exactly on the centre.
    QTest::newRow("una lettera") << 1 << 1 << 0.0;
    QTest::newRow("30: la prima") << 30 << 1 << -15.0;
    QTest::newRow("30: l'ultima") << 30 << 30 << 14.0;
    QTest::newRow("39: la prima") << 39 << 1 << -19.0;
}

void TestRegole::leColonneSonoCentrate()
{
    QFETCH(int, n);
    QFETCH(int, i);
    QFETCH(double, celleDalCentro);
    const double cella = 2.5;
    QCOMPARE(MotoLettere::colonna(87.5, n, i, cella), 87.5 / 2 + celleDalCentro * cella);
}

void TestRegole::ilCarattereDipendeDallaLunghezza()
{
    QVERIFY(std::fabs(dimensioneCarattere(87.5, 30) - 26.54) < 0.01);
    // The expected value goes through float, so the exact comparison holds only if
    // dimensioneCarattere yields the float-rounded product for one letter.
    QCOMPARE(dimensioneCarattere(87.5, 1), double(static_cast<float>(87.5 * 0.65 * 14)));
}

void TestRegole::ilPrimoRimbalzoTornaTraIl20EIl45PerCento()
{
    // r spans [0, 1), and 0.9999999 checks that the top of the range still maps below 0.45.
    for (double r : {0.0, 0.5, 0.9999999}) {
        const double smorzamento = MotoLettere::smorzamentoDa(r);
        QVERIFY(smorzamento >= 0.2 && smorzamento < 0.45);
        MotoLettere moto(28.5625, 20, {smorzamento}, 0);
        double apice = 1e9;
        bool risalita = false;
        // The rebound is flagged once the letter is no longer falling with Quota above zero; from
        // then the smallest PosY is tracked until it falls again.
        animaFinche(moto, 0.004, 10, [&](double) {
            const Lettera& l = moto.lettera(1);
            if (!l.InCaduta && l.Quota > 0)
                risalita = true;
            if (risalita) {
                apice = std::min(apice, l.PosY);
                return l.InCaduta; // the apex is reached
            }
            return false;
        });
        // That smallest PosY, as a fraction of 28.5625, must match the damping within 0.01 and
        // stay inside the 0.2 to 0.45 band with 0.005 slack.
        const double quota = apice / 28.5625;
        QVERIFY2(quota >= 0.2 - 0.005 && quota < 0.45 + 0.005, qPrintable(QString::number(quota)));
        QVERIFY(std::fabs(quota - smorzamento) < 0.01);
    }
}

void TestRegole::ogniLetteraFinisceFermaSulPavimento()
{
    // Three letters whose dampings span the allowed range, up to just below 0.45, stepped at 60
    // frames a second for at most 120 s.
    MotoLettere moto(28.5625, 20, {0.2, 0.3, 0.4499}, 0);
    const double fine = animaFinche(moto, 1.0 / 60, 120, [&](double) { return moto.ferme(); });
    // A positive time means ferme() held before the limit.
    QVERIFY(fine > 0);
    // At rest a letter stays within 0.1 units of the floor whatever its state.
    for (int f = 0; f < 60; ++f) {
        const double t = fine + f / 60.0;
        moto.aggiorna(t);
        moto.muovi(t);
        // A further second of frames after rest checks that no letter drifts more than 0.1 above
        // the floor, with 1e-9 for rounding.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(moto.pavimento() - moto.lettera(i).PosY <= 0.1 + 1e-9);
    }
}

void TestRegole::dopoLaQuietePiccolaNessunaLetteraNeEsce()
{
    // Half a pixel of a 96 dpi screen: frames stop once no letter can leave it.
    const double soglia = 0.5 / 16;
    MotoLettere moto(28.5625, 20, {0.2, 0.3, 0.4499}, 0);
    // At the start the letters are far from still, so the threshold test must fail.
    QVERIFY(!moto.fermeEntro(soglia));
    const double quiete =
        animaFinche(moto, 1.0 / 60, 120, [&](double) { return moto.fermeEntro(soglia); });
    QVERIFY(quiete > 0);
    // Reaching the threshold must also mean the letters count as at rest.
    QVERIFY(moto.ferme());
    // Wherever it is later, and however long the gap between frames, each letter stays inside.
    for (double gap : {1.0 / 60, 0.5, 7.3}) {
        double t = quiete;
        for (int f = 0; f < 200; ++f) {
            t += gap;
            moto.aggiorna(t);
            moto.muovi(t);
            for (int i = 1; i <= 3; ++i)
                QVERIFY(moto.pavimento() - moto.lettera(i).PosY < soglia);
        }
    }
}

void TestRegole::ilMotoNonDipendeDallaFrequenzaDeiFotogrammi()
{
    // The first impact comes at the same time at 20 and at 120 frames a second, give or take the
    // frame that starts the fall and the one that sees the floor.
    double arrivi[2];
    int k = 0;
    for (double passo : {1.0 / 20, 1.0 / 120}) {
        MotoLettere moto(25, 20, {0.3}, 0);
        arrivi[k++] = animaFinche(moto, passo, 5,
                                  [&](double) { return moto.lettera(1).PosY >= moto.pavimento(); });
    }
    // The allowed gap, 0.1 s, is two frames at the slower rate.
    QVERIFY(std::fabs(arrivi[0] - arrivi[1]) <= 2.0 / 20);
}

void TestRegole::giudizioDeiTasti_data()
{
    QTest::addColumn<QString>("frase");
    QTest::addColumn<QString>("restante");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<int>("battute");
    QTest::addColumn<int>("errori");
    QTest::addColumn<QString>("restanteDopo");
    QTest::addColumn<bool>("attiva");
    QTest::addColumn<bool>("abbandono");
    const QString mamma = QStringLiteral("ama molto la mamma");
    // 'a' matches and is consumed; 'M' is an error because the next letter is 'm', so case matters
    // and the remainder keeps the 'm'.
    QTest::newRow("a poi M") << mamma << mamma << "aM" << 1 << 1 << "ma molto la mamma" << true
                             << false;
    QTest::newRow("lo spazio") << mamma << " molto"
                               << " " << 1 << 0 << "molto" << true << false;
    // 'o' does not stand for 'ò': an error, with nothing consumed.
    QTest::newRow("o non è ò") << "può"
                               << "ò"
                               << "o" << 0 << 1 << "ò" << true << false;
    // Typing the last letter empties the remainder and ends the phrase.
    QTest::newRow("ò") << "può"
                       << "ò"
                       << "ò" << 1 << 0 << "" << false << false;
    // Enter and Backspace each count as one error and change nothing else.
    QTest::newRow("Invio") << mamma << mamma << "\r" << 0 << 1 << mamma << true << false;
    QTest::newRow("Cancella") << mamma << mamma << "\b" << 0 << 1 << mamma << true << false;
    // Esc counts as an error, ends the phrase and marks it abandoned.
    QTest::newRow("Esc") << mamma << mamma << "\x1b" << 0 << 1 << mamma << false << true;
    // Once the phrase is done, each key is an error.
    QTest::newRow("dopo la fine") << mamma << ""
                                  << "ab" << 0 << 2 << "" << false << false;
    // After the wrong 'r' the position stays on 'R', so all five keys are errors and nothing is
    // consumed.
    QTest::newRow("maiuscola") << "Roma."
                               << "Roma."
                               << "roma." << 0 << 5 << "Roma." << true << false;
}

void TestRegole::giudizioDeiTasti()
{
    QFETCH(QString, frase);
    QFETCH(QString, restante);
    QFETCH(QString, tasti);
    QFETCH(int, battute);
    QFETCH(int, errori);
    QFETCH(QString, restanteDopo);
    QFETCH(bool, attiva);
    QFETCH(bool, abbandono);
    Dichiarazioni d;
    d.Frase = frase;
    d.FraseRestante = restante;
    d.FraseAttiva = true;
    // Every position starts white, so the check below can tell which ones the judging turned dark
    // blue.
    d.ColoreLettera.fill(Bianco);
    int giusti = 0;
    for (QChar c : tasti)
        giusti += giudicaTasto(d, c).giusto;
    QCOMPARE(giusti, battute);
    QCOMPARE(d.NumBattute, battute);
    QCOMPARE(d.NumErrori, errori);
    QCOMPARE(d.FraseRestante, restanteDopo);
    QCOMPARE(d.FraseAttiva, attiva);
    QCOMPARE(d.Abbandono, abbandono);
    // Exactly the typed positions are dark blue.
    const qsizetype primo = frase.size() - restante.size() + 1;
    for (qsizetype c = 1; c <= frase.size(); ++c) {
        const bool digitata = c >= primo && c < primo + battute;
        QCOMPARE(d.ColoreLettera[static_cast<size_t>(c)] == BluScuro, digitata);
    }
}

void TestRegole::laCodaDiUnEsercizioAbbandonatoNonEsceDaiColori()
{
    // The instructions screen reused Frase: the old tail no longer belongs to it.
    Dichiarazioni d;
    // With 150 letters left of a 2-letter Frase, the computed first position would be 2 − 150 + 1
    // = −147, before the phrase.
    d.Frase = QStringLiteral("ab");
    d.FraseRestante = QString(150, u'x');
    const EsitoTasto e = giudicaTasto(d, u'x');
    // The key still counts as right, but no colour entry may be written, so all stay at their zero
    // start.
    QVERIFY(e.giusto);
    QCOMPARE(d.NumBattute, 1);
    for (QRgb c : d.ColoreLettera)
        QCOMPARE(c, QRgb(0));
}

void TestRegole::iPannelliOccupanoLaLarghezzaDellaBarra()
{
    // A bar that accepts any width: panels 2..6 proportional, 1 and 7 share the leftover.
    std::array<double, NumPannelli> larghezze = LarghezzePannelli;
    const double finestra = 11050;
    const double barra = 11050;
    disponiPannelli(
        LarghezzePannelli, finestra, barra,
        [&](int i, double w) { return larghezze[static_cast<size_t>(i - 1)] = w; },
        [&](int i) { return larghezze[static_cast<size_t>(i - 1)]; });
    double somma = 0;
    for (double w : LarghezzePannelli)
        somma += w;
    // Panels 2 to 6 are each the window width times their share of the base widths, divided by
    // 0.99.
    for (int i = 2; i <= 6; ++i)
        QVERIFY(std::fabs(larghezze[static_cast<size_t>(i - 1)] -
                          finestra * LarghezzePannelli[static_cast<size_t>(i - 1)] /
                              (0.99 * somma)) < 1e-9);
    double totale = 0;
    for (double w : larghezze)
        totale += w;
    // Panels 1 and 7 take up the remainder, so all seven add up exactly to the bar width.
    QVERIFY(std::fabs(totale - barra) < 1e-9);
    QVERIFY(larghezze[0] < finestra * 1440 / (0.99 * somma));
}

void TestRegole::unaSvegliaRiarmataMentreScattaFaLaNuovaCosa()
{
    OrologioReale orologio;
    const std::unique_ptr<Sveglia> s = orologio.sveglia();
    QStringList fatti;
    // The first callback swaps in a new callback and re-arms with no delay, then still finishes
    // its own run.
    s->scatta = [&] {
        fatti << QStringLiteral("prima");
        // Replaced while it runs, as the exercise's steps do.
        s->scatta = [&] { fatti << QStringLiteral("dopo"); };
        s->avvia(0);
        fatti << QStringLiteral("prima, fine");
    };
    const double inizio = orologio.adesso();
    s->avvia(0.05);
    QVERIFY(s->attiva());
    QTRY_COMPARE(fatti.size(), 3);
    // The order shows that re-arming inside a callback runs the new callback only after the
    // current one returns, not nested in it.
    QCOMPARE(fatti, QStringList({QStringLiteral("prima"), QStringLiteral("prima, fine"),
                                 QStringLiteral("dopo")}));
    // The first run waited at least the 0.05 s asked for, so the delay is in seconds.
    QVERIFY(orologio.adesso() - inizio >= 0.05);
    // Without the repeat flag the alarm is spent after its run.
    QVERIFY(!s->attiva());
}

void TestRegole::unaSvegliaRipetutaScattaFinCheNonSiFerma()
{
    OrologioReale orologio;
    const std::unique_ptr<Sveglia> s = orologio.sveglia();
    int scatti = 0;
    s->scatta = [&] {
        if (++scatti == 3)
            s->ferma();
    };
    // The second argument makes it fire every 0.02 s until ferma is called, here from its third
    // run.
    s->avvia(0.02, true);
    QTRY_COMPARE(scatti, 3);
    // Another 100 ms with the event loop running shows no run comes after the stop.
    QTest::qWait(100);
    QCOMPARE(scatti, 3);
}

void TestRegole::laFinestraEntraNelloSpazioDelloSchermo_data()
{
    // The main window is 11050 x 8444.5 twips. Areas and frames in the screen's logical pixels,
    // as Qt gives them: 1366 x 768 at 1.25 with a 30-pixel panel leaves 1093 x 590, and
    // openbox's frame of 1, 1, 20, 1 device pixels is 1, 16, 1, 1 there.
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QMargins>("cornice");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("fattore");
    QTest::addColumn<QSize>("finestra");
    // At 96 dpi a pixel is 15 twips, so the full window is 11050/15 ≈ 736.7 by 8444.5/15 ≈ 563.0
    // pixels, shown as 737 x 563.
    const QSize intera(737, 563);
    QTest::newRow("1024x768 a 1") << 96.0 << QMargins() << QSize(1024, 768) << 1.0 << intera;
    QTest::newRow("1366x768 a 1.25, openbox, pannello")
        << 96.0 << QMargins(1, 16, 1, 1) << QSize(1093, 590) << 1.0 << intera;
    // Only the height is short: 540 / 562.97 ≈ 0.959204, taken from the unrounded height.
    QTest::newRow("1920x1080 a 2, senza gestore")
        << 96.0 << QMargins() << QSize(960, 540) << 0.959204 << QSize(706, 540);
    // The frame takes 10 + 1 rows, leaving 514, and 514 / 562.97 ≈ 0.913020.
    QTest::newRow("1920x1080 a 2, openbox, pannello")
        << 96.0 << QMargins(1, 10, 1, 1) << QSize(960, 525) << 0.913020 << QSize(672, 514);
    QTest::newRow("2560x1440 a 2")
        << 96.0 << QMargins(1, 10, 1, 1) << QSize(1280, 705) << 1.0 << intera;
    QTest::newRow("3840x2160 a 3") << 96.0 << QMargins() << QSize(1280, 720) << 1.0 << intera;
    // At 144 dpi a pixel is 10 twips, so the height is 844.45 and 768 / 844.45 ≈ 0.909468.
    QTest::newRow("1024x768 a 144 dpi")
        << 144.0 << QMargins() << QSize(1024, 768) << 0.909468 << QSize(1004, 768);
    QTest::newRow("appena entra") << 96.0 << QMargins() << QSize(737, 563) << 1.0 << intera;
    QTest::newRow("un pixel in meno")
        << 96.0 << QMargins() << QSize(737, 562) << 0.998282 << QSize(735, 562);
    // With no known area the window keeps its full size.
    QTest::newRow("area sconosciuta") << 96.0 << QMargins() << QSize() << 1.0 << intera;
    // The factor never goes below FattoreMinimo; the window is then cut to the area.
    QTest::newRow("schermo minuscolo: il minimo, tagliato")
        << 96.0 << QMargins() << QSize(100, 80) << FattoreMinimo << QSize(100, 80);
}

void TestRegole::laFinestraEntraNelloSpazioDelloSchermo()
{
    QFETCH(double, dpi);
    QFETCH(QMargins, cornice);
    QFETCH(QSize, area);
    QFETCH(double, fattore);
    QFETCH(QSize, finestra);
    const Adattamento a = adatta(QSizeF(11050, 8444.5), QSizeF(dpi, dpi), cornice, area);
    QVERIFY2(std::abs(a.fattore - fattore) < 1e-6, qPrintable(QString::number(a.fattore, 'f', 6)));
    QCOMPARE(a.finestra, finestra);
    if (!area.isEmpty()) {
        // The framed window fits the area, except where the minimum factor makes the window itself
        // bigger.
        QVERIFY(a.finestra.grownBy(cornice).width() <= std::max(area.width(), finestra.width()));
        QVERIFY(a.finestra.grownBy(cornice).height() <= std::max(area.height(), finestra.height()));
    }
}

void TestRegole::laFinestraVaAlCentroConLaCornice_data()
{
    QTest::addColumn<QRect>("disponibile");
    QTest::addColumn<QSize>("finestra");
    QTest::addColumn<QMargins>("cornice");
    QTest::addColumn<QPoint>("angolo");
    QTest::newRow("centrata") << QRect(0, 0, 1280, 1024) << QSize(737, 563) << QMargins()
                              << QPoint(271, 230);
    QTest::newRow("centrata con la cornice")
        << QRect(0, 0, 1093, 590) << QSize(737, 563) << QMargins(1, 16, 1, 1) << QPoint(177, 4);
    // A window bigger than the area goes to its top-left corner.
    QTest::newRow("troppo larga e alta")
        << QRect(0, 0, 1280, 1024) << QSize(1474, 1126) << QMargins() << QPoint(0, 0);
    QTest::newRow("pannello in alto e a sinistra")
        << QRect(64, 32, 1216, 992) << QSize(1474, 900) << QMargins() << QPoint(64, 77);
    QTest::newRow("solo troppo alta")
        << QRect(0, 0, 1024, 768) << QSize(1000, 845) << QMargins() << QPoint(11, 0);
}

void TestRegole::laFinestraVaAlCentroConLaCornice()
{
    QFETCH(QRect, disponibile);
    QFETCH(QSize, finestra);
    QFETCH(QMargins, cornice);
    QFETCH(QPoint, angolo);
    QCOMPARE(posizioneIniziale(disponibile, finestra, cornice), angolo);
}

// Runs every test slot under a QCoreApplication, whose event loop drives the alarm timers while
// QTRY_COMPARE and qWait wait.
QTEST_GUILESS_MAIN(TestRegole)
#include "tst_regole.moc"
