// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The phrase bank and the phrase draw.

#include "levels/bancafrasi.h"
#include "levels/generatore.h"
#include "levels/livellim.h"
#include "state/giudizio.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace velmora;

namespace {
// Records each call the level loader makes on the box as one line of text in eventi, so a test can
// compare both the calls and their order against a plain string list.
class ScatolaFinta : public ScatolaLivelli
{
  public:
    QStringList eventi;
    void selezionaIndice(int i) override { eventi << QStringLiteral("indice %1").arg(i); }
    void ridisegnaSubito() override { eventi << QStringLiteral("ridisegno"); }
    void messaggio(const QString& t) override { eventi << QStringLiteral("messaggio ") + t; }
};

// Slots are numbered from 1, so slot 1 is index 0 of the level's list in the bank.
QString frase(int livello, int slot)
{
    return QString::fromUtf16(frasiDelLivello(livello)[static_cast<size_t>(slot - 1)]);
}
} // namespace

class TestLivelli : public QObject
{
    Q_OBJECT
  private slots:
    void ogniLivelloHaLeSueFrasi_data();
    void ogniLivelloHaLeSueFrasi();
    void laBancaHa253PostiE241FrasiDiverse();
    void laBancaNonHaPiuLeVecchieGrafie();
    void leParoleCorretteSonoGiudicateGiuste();
    void iLivelliViciniCondividonoFrasi_data();
    void iLivelliViciniCondividonoFrasi();
    void ilPostoEstrattoRestaNeiLimiti_data();
    void ilPostoEstrattoRestaNeiLimiti();
    void caricaLivelloSelezionaRidisegnaEdEstrae();
    void caricaLivelloZeroChiedeDiSceglierlo();
    void ilGeneratoreVariaAncheConSemiUguali();
};

// Levels run 1 to 10 in the code but rows are named 11 to 20, as the program shows them; numeri
// holds each level's expected phrase count at index l − 1.
void TestLivelli::ogniLivelloHaLeSueFrasi_data()
{
    QTest::addColumn<int>("livello");
    QTest::addColumn<int>("n");
    const int numeri[] = {27, 31, 25, 25, 25, 25, 25, 25, 25, 20};
    for (int l = 1; l <= 10; ++l)
        QTest::addRow("Livello %d", l + 10) << l << numeri[l - 1];
}

void TestLivelli::ogniLivelloHaLeSueFrasi()
{
    QFETCH(int, livello);
    QFETCH(int, n);
    const auto frasi = frasiDelLivello(livello);
    QCOMPARE(static_cast<int>(frasi.size()), n);
    // Only ASCII letters, space, the lower-case accented vowels à è é ì ò ù, apostrophe, comma and
    // full stop are allowed; the ^ and $ anchors make every character of the phrase count, not
    // just one match.
    static const QRegularExpression ammesse(QStringLiteral("^[A-Za-z àèéìòù',.]+$"));
    QSet<QString> viste;
    for (const char16_t* f : frasi) {
        const QString t = QString::fromUtf16(f);
        // Each phrase is 13 to 39 characters long, has no space at either end and no double space.
        QVERIFY2(t.size() >= 13 && t.size() <= 39, qPrintable(t));
        QVERIFY2(ammesse.match(t).hasMatch(), qPrintable(t));
        QVERIFY2(t == t.trimmed() && !t.contains(QStringLiteral("  ")), qPrintable(t));
        // A repeat inside one level fails here; repeats across levels are allowed and checked by
        // iLivelliViciniCondividonoFrasi.
        QVERIFY2(!viste.contains(t), qPrintable(t));
        viste.insert(t);
    }
}

void TestLivelli::laBancaHa253PostiE241FrasiDiverse()
{
    int posti = 0;
    QSet<QString> diverse;
    for (int l = 1; l <= 10; ++l)
        for (const char16_t* f : frasiDelLivello(l)) {
            ++posti;
            diverse.insert(QString::fromUtf16(f));
        }
    // 27 + 31 + 7 × 25 + 20 = 253 slots; 253 − 241 = 12 repeated phrases, the same count as the
    // rows listed in iLivelliViciniCondividonoFrasi_data.
    QCOMPARE(posti, 253);
    QCOMPARE(diverse.size(), 241);
    // Levels outside 1..10 give an empty list instead of failing.
    QVERIFY(frasiDelLivello(0).empty());
    QVERIFY(frasiDelLivello(11).empty());
    QCOMPARE(frase(1, 1), QStringLiteral("giocare tutti a calcio"));
    QCOMPARE(frase(2, 31), QStringLiteral("spezzava i rami con ogni mezzo"));
    QCOMPARE(frase(7, 15), QStringLiteral("c'erano mele, pere, mandarini e pesche"));
    QCOMPARE(frase(9, 8), QStringLiteral("Vicenza è una città del Veneto."));
}

void TestLivelli::laBancaNonHaPiuLeVecchieGrafie()
{
    // Matches the word only where no word character or apostrophe touches it, so it is not found
    // inside a longer word or right after an elision; Unicode properties make \w cover accented
    // letters too.
    auto intera = [](const QString& parola) {
        return QRegularExpression(QStringLiteral("(?<![\\w'])%1(?![\\w'])").arg(parola),
                                  QRegularExpression::UseUnicodePropertiesOption);
    };
    QStringList banca;
    for (int l = 1; l <= NumLivelli; ++l)
        for (const char16_t* f : frasiDelLivello(l))
            banca << QString::fromUtf16(f);
    for (const GrafiaCorretta& g : grafieCorrette()) {
        const QString frase = QString::fromUtf16(g.frase);
        const QString prima = QString::fromUtf16(g.prima);
        QVERIFY2(banca.contains(frase), qPrintable(frase));
        // The new word must stand whole in the corrected phrase; putting the old word back in its
        // place rebuilds the old phrase, which must no longer be in the bank.
        QVERIFY2(frase.contains(intera(QString::fromUtf16(g.ora))), qPrintable(frase));
        // The old phrase is gone; the old word too, but where it is right elsewhere ("pietà per
        // i vinti", lower case: compassion).
        QVERIFY2(!banca.contains(QString(frase).replace(QString::fromUtf16(g.ora), prima)),
                 qPrintable(frase));
        // For pietà and galli the search for the old word over the whole bank is skipped.
        if (prima != u"pietà" && prima != u"galli")
            for (const QString& f : banca)
                QVERIFY2(!f.contains(intera(prima)), qPrintable(f));
    }
    QCOMPARE(contenutoLivello(6), QStringLiteral("ù, è/é, ì finali"));
}

void TestLivelli::leParoleCorretteSonoGiudicateGiuste()
{
    // Typed as the bank spells them now, with é where it goes: no error.
    for (const GrafiaCorretta& g : grafieCorrette()) {
        // Each corrected phrase is typed key by key into a fresh state: every key must be judged
        // right, no error counted, and FraseRestante must end empty, so each right key consumes
        // one character.
        Dichiarazioni d;
        d.Frase = d.FraseRestante = QString::fromUtf16(g.frase);
        d.FraseAttiva = true;
        for (QChar c : QString::fromUtf16(g.frase))
            QVERIFY(giudicaTasto(d, c).giusto);
        QCOMPARE(d.NumErrori, 0);
        QVERIFY(d.FraseRestante.isEmpty());
    }
    // The old spelling is now the mistake: ventitrè with è costs one key, then the phrase goes on.
    Dichiarazioni d;
    d.Frase = d.FraseRestante = QStringLiteral("erano ventitré amici");
    d.FraseAttiva = true;
    // These 13 characters are all right and leave "é amici" to type; the wrong è then counts one
    // error without consuming anything, since the é that follows is still accepted.
    for (QChar c : QStringLiteral("erano ventitr"))
        giudicaTasto(d, c);
    QVERIFY(!giudicaTasto(d, u'è').giusto);
    QVERIFY(giudicaTasto(d, u'é').giusto);
    QCOMPARE(d.NumErrori, 1);
}

void TestLivelli::iLivelliViciniCondividonoFrasi_data()
{
    QTest::addColumn<int>("livello");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("altroLivello");
    QTest::addColumn<int>("altroSlot");
    // Row names use the numbers the program shows (15–20); the data uses 5–10. The last slot of
    // each level from 5 to 9 is the first slot of the next.
    QTest::newRow("15-16") << 5 << 25 << 6 << 1;
    QTest::newRow("16-17") << 6 << 25 << 7 << 1;
    QTest::newRow("17-18") << 7 << 25 << 8 << 1;
    QTest::newRow("18-19") << 8 << 25 << 9 << 1;
    QTest::newRow("19-20") << 9 << 25 << 10 << 1;
    // k from 0 to 6: level 9 slots 18–24 equal level 10 slots 14–20, the last seven of level 10.
    for (int k = 0; k < 7; ++k)
        QTest::addRow("19/%d = 20/%d", 18 + k, 14 + k) << 9 << 18 + k << 10 << 14 + k;
}

void TestLivelli::iLivelliViciniCondividonoFrasi()
{
    QFETCH(int, livello);
    QFETCH(int, slot);
    QFETCH(int, altroLivello);
    QFETCH(int, altroSlot);
    QCOMPARE(frase(livello, slot), frase(altroLivello, altroSlot));
}

void TestLivelli::ilPostoEstrattoRestaNeiLimiti_data()
{
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("slot");
    QTest::newRow("zero") << 0.0f << 27 << 1;
    QTest::newRow("appena sotto 1") << std::nextafter(1.0f, 0.0f) << 27 << 27;
    QTest::newRow("appena sotto 1, 31") << std::nextafter(1.0f, 0.0f) << 31 << 31;
    QTest::newRow("metà") << 0.5f << 20 << 11;
}

void TestLivelli::ilPostoEstrattoRestaNeiLimiti()
{
    QFETCH(float, r);
    QFETCH(int, n);
    QFETCH(int, slot);
    // slotEstratto maps r in [0, 1) to 1..n: 0 gives 1, 0.5 with n = 20 gives 10 + 1 = 11, and the
    // float just below 1 gives n, never n + 1.
    QCOMPARE(slotEstratto(r, n), slot);
    // FrasiLiv draws from level 10's 20 phrases through the same mapping: slot 1 at 0, slot 20
    // just below 1.
    QCOMPARE(FrasiLiv(10, 0.0f), frase(10, 1));
    QCOMPARE(FrasiLiv(10, std::nextafter(1.0f, 0.0f)), frase(10, 20));
}

void TestLivelli::caricaLivelloSelezionaRidisegnaEdEstrae()
{
    for (int livello : {1, 10}) {
        Dichiarazioni d;
        ScatolaFinta scatola;
        // CaricaLivello selects list index livello − 1, redraws, and puts one phrase of that level
        // in d.Frase; both ends of the range are tried.
        CaricaLivello(d, livello, scatola);
        QCOMPARE(scatola.eventi, QStringList({QStringLiteral("indice %1").arg(livello - 1),
                                              QStringLiteral("ridisegno")}));
        bool trovata = false;
        for (const char16_t* f : frasiDelLivello(livello))
            trovata = trovata || d.Frase == QString::fromUtf16(f);
        QVERIFY2(trovata, qPrintable(d.Frase));
    }
}

void TestLivelli::caricaLivelloZeroChiedeDiSceglierlo()
{
    Dichiarazioni d;
    d.Frase = QStringLiteral("vecchia");
    ScatolaFinta scatola;
    // Level 0 selects index −1, redraws, asks the user to choose a level and clears the previous
    // phrase.
    CaricaLivello(d, 0, scatola);
    QCOMPARE(scatola.eventi, QStringList({QStringLiteral("indice -1"), QStringLiteral("ridisegno"),
                                          QStringLiteral("messaggio Scegli il livello")}));
    QCOMPARE(d.Frase, QString());
}

void TestLivelli::ilGeneratoreVariaAncheConSemiUguali()
{
    // A phrase not yet used must come out soon even when every reseed reads the same clock.
    Generatore g;
    QSet<float> valori;
    for (int i = 0; i < 200; ++i) {
        // Reseeding with the same value 200 times must still give more than 190 distinct values in
        // [0, 1), so semina must keep something of the state it had before.
        g.semina(12345.5f);
        const float r = g.prossimo();
        QVERIFY(r >= 0.0f && r < 1.0f);
        valori.insert(r);
    }
    QVERIFY(valori.size() > 190);
    QSet<int> posti;
    for (int i = 0; i < 400; ++i) {
        g.semina(12345.5f);
        // With the same reseed before each draw, 400 draws over 20 slots must still reach all 20
        // slots.
        posti.insert(slotEstratto(g.prossimo(), 20));
    }
    QCOMPARE(posti.size(), 20);
}

QTEST_GUILESS_MAIN(TestLivelli)
#include "tst_livelli.moc"
