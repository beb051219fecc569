// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The keys typed within a word read together: syllables, the attempt's kinds, and the word a
// pupil wrote rebuilt from one recorded key.

#include "errori/tentativo.h"

#include <QTest>

using namespace velmora;

class TestTentativo : public QObject
{
    Q_OBJECT
  private slots:
    void leSillabeDellaScuola_data();
    void leSillabeDellaScuola();
    void unTentativoMostraUnSoloErrore_data();
    void unTentativoMostraUnSoloErrore();
    void laParolaScrittaDalTastoRegistrato_data();
    void laParolaScrittaDalTastoRegistrato();
};

void TestTentativo::leSillabeDellaScuola_data()
{
    QTest::addColumn<QString>("parola");
    QTest::addColumn<QString>("sillabe");
    auto riga = [](const char16_t* parola, const char16_t* sillabe) {
        // The split form also names the row, as UTF-8 bytes.
        QTest::newRow(QString::fromUtf16(sillabe).toUtf8().constData())
            << QString::fromUtf16(parola) << QString::fromUtf16(sillabe);
    };
    riga(u"medicina", u"me-di-ci-na");
    riga(u"campo", u"cam-po");
    riga(u"padre", u"pa-dre");
    // The consonant cluster "str" opens the last syllable instead of being divided.
    riga(u"finestra", u"fi-ne-stra");
    // A double consonant is split across two syllables.
    riga(u"orecchie", u"o-rec-chie");
    // "cq" is split like a double.
    riga(u"acqua", u"ac-qua");
    // "gn" stays with the vowel after it.
    riga(u"montagna", u"mon-ta-gna");
    // "uo" stays in one syllable, while "ae" in the next row is divided.
    riga(u"scuola", u"scuo-la");
    riga(u"maestra", u"ma-e-stra");
    riga(u"arrugginito", u"ar-rug-gi-ni-to");
    // The apostrophe stays with the syllable after it.
    riga(u"l'albergo", u"l'al-ber-go");
    // A capital first letter does not change the division.
    riga(u"Scimmie", u"Scim-mie");
}

void TestTentativo::leSillabeDellaScuola()
{
    QFETCH(QString, parola);
    QFETCH(QString, sillabe);
    QString divisa;
    // inizioSillabe gives the indices where syllables begin.
    const std::vector<qsizetype> inizi = inizioSillabe(parola);
    for (qsizetype i = 0; i < parola.size(); ++i) {
        // No dash at index 0 and none right after an apostrophe, so "l'albergo" reads
        // "l'al-ber-go" whether or not index 2 is among the starts.
        if (i > 0 && std::find(inizi.begin(), inizi.end(), i) != inizi.end() &&
            parola.at(i - 1) != u'\'')
            divisa += u'-';
        divisa += parola.at(i);
    }
    QCOMPARE(divisa, sillabe);
}

void TestTentativo::unTentativoMostraUnSoloErrore_data()
{
    QTest::addColumn<QString>("parola");
    QTest::addColumn<QString>("scritta");
    // Each row pairs the right word with the whole word a pupil wrote, and the attempt kind
    // expected.
    QTest::addColumn<QString>("tipo"); // empty: none of the attempt's kinds
    auto riga = [](const char* nome, const char16_t* parola, const char16_t* scritta,
                   const char* tipo) {
        QTest::newRow(nome) << QString::fromUtf16(parola) << QString::fromUtf16(scritta)
                            << QString::fromUtf8(tipo);
    };
    riga("inversione", u"sarta", u"satra", "inversione");
    riga("inversione di una parola corta", u"il", u"li", "inversione");
    riga("inversione, le maiuscole non contano", u"Il", u"Li", "inversione");
    // "mamma" written "mamam": the swap of the second 'm' and the 'a' inside the double is still
    // an inversion.
    riga("inversione dentro la doppia", u"mamma", u"mamam", "inversione");
    riga("lettera aggiunta", u"prato", u"pratao", "lettera aggiunta");
    riga("lettera aggiunta alla fine", u"un", u"uno", "lettera aggiunta");
    // A vowel repeated, two repeated consonants or a doubled consonant give no attempt kind; they
    // keep the kind the single key gets.
    riga("vocale ripetuta, non lettera aggiunta", u"casa", u"casaa", "");
    riga("consonante ripetuta, non lettera aggiunta", u"prato", u"prratto", "");
    riga("doppia, non lettera aggiunta", u"amico", u"ammico", "");
    // "pomodoro" written "pomoro" lacks the syllable "do".
    riga("sillaba saltata", u"pomodoro", u"pomoro", "sillaba saltata");
    riga("prima sillaba saltata", u"medicina", u"dicina", "sillaba saltata");
    riga("sillaba aggiunta", u"bambola", u"bambobola", "sillaba aggiunta");
    // The last syllable repeated is a syllable added too.
    riga("ultima sillaba aggiunta", u"bambola", u"bambolala", "sillaba aggiunta");
    riga("due lettere che non sono una sillaba", u"pomodoro", u"pomdoro", "");
    // The first syllable of "amico" is the single letter 'a', so leaving it out is a skipped
    // letter, which is not one of the attempt's kinds.
    riga("sillaba di una lettera: lettera saltata", u"amico", u"mico", "");
    riga("due lettere qualsiasi aggiunte", u"prato", u"praxyto", "");
    riga("lettera sbagliata", u"prato", u"prsto", "");
    // Two changes in one word give no single kind.
    riga("due errori", u"sarta", u"stara", "");
    riga("la parola giusta", u"prato", u"prato", "");
    // An empty word gives no kind.
    riga("niente scritto", u"prato", u"", "");
    // Moving the apostrophe is not read as an inversion.
    riga("apostrofo scambiato, non inversione", u"l'anno", u"la'nno", "");
}

// leggiTentativo returns an optional kind; an empty result is compared as an empty name.
void TestTentativo::unTentativoMostraUnSoloErrore()
{
    QFETCH(QString, parola);
    QFETCH(QString, scritta);
    QFETCH(QString, tipo);
    const auto letto = leggiTentativo(parola, scritta);
    QCOMPARE(letto ? nomeTipo(*letto) : QString(), tipo);
}

void TestTentativo::laParolaScrittaDalTastoRegistrato_data()
{
    QTest::addColumn<QString>("segnata");
    QTest::addColumn<QString>("battuto");
    QTest::addColumn<QString>("tipo");
    // Each row gives a marked phrase, the key that came at the marker, the kind recorded and the
    // word as written and as it should be.
    QTest::addColumn<QString>("scritta"); // empty: no example
    QTest::addColumn<QString>("giusta");
    // "una| ciocca": the key came where '|' stands.
    auto riga = [](const char* nome, const char16_t* segnata, const char16_t* battuto,
                   const char* tipo, const char16_t* scritta, const char16_t* giusta = u"") {
        QTest::newRow(nome) << QString::fromUtf16(segnata) << QString::fromUtf16(battuto)
                            << QString::fromUtf8(tipo) << QString::fromUtf16(scritta)
                            << QString::fromUtf16(giusta);
    };
    // A wrong letter replaces the expected one.
    riga("suoni simili", u"mi manda la |mamma", u"n", "suoni simili", u"namma", u"mamma");
    riga("maiuscola", u"|mi manda la mamma", u"M", "maiuscola", u"Mi", u"mi");
    riga("accento", u"non si pu|ò correre", u"o", "accento", u"puo", u"può");
    riga("qu per cu", u"andò a piedi fino a s|cuola", u"q", "grafema omofono", u"squola",
         u"scuola");
    // An added letter is inserted.
    riga("doppia aggiunta", u"un| chiodo arrugginito", u"n", "doppia", u"unn", u"un");
    riga("doppia aggiunta dentro", u"la scim|itarra del sultano", u"m", "doppia", u"scimmitarra",
         u"scimitarra");
    riga("h aggiunta", u"un sincero c|onfidente", u"h", "h", u"chonfidente", u"confidente");
    riga("i aggiunta", u"acc|endere un cero in chiesa", u"i", "grafema omofono", u"acciendere",
         u"accendere");
    riga("lettera aggiunta", u"un bel prat|o pieno di fiori.", u"a", "lettera aggiunta", u"pratao",
         u"prato");
    // A space inserted gives the word in two pieces, "ac cendere".
    riga("parola spezzata", u"ac|cendere un cero in chiesa", u" ", "parola spezzata", u"ac cendere",
         u"accendere");
    riga("apostrofo aggiunto", u"Un| amico di Luigi.", u"'", "apostrofo", u"Un'", u"Un");
    // A missing one removed.
    riga("doppia saltata", u"mi manda la mam|ma", u"a", "doppia", u"mama", u"mamma");
    riga("h saltata", u"accendere un cero in c|hiesa", u"i", "h", u"ciesa", u"chiesa");
    riga("cq scritto c", u"uscire per fare ac|quisti", u"u", "grafema omofono", u"acuisti",
         u"acquisti");
    riga("lettera saltata", u"un frast|uono incessante", u"o", "lettera saltata", u"frastono",
         u"frastuono");
    riga("apostrofo saltato", u"suona bene l|'armonica", u"a", "apostrofo", u"larmonica",
         u"l'armonica");
    // The right form spans two words, "un chiodo", since the space between them was left out.
    riga("parole unite", u"un| chiodo arrugginito", u"c", "parole unite", u"unchiodo",
         u"un chiodo");
    // The word's attempt, from its first wrong key.
    riga("inversione", u"|il cagnolino sta nella cuccia", u"l", "inversione", u"li", u"il");
    // 'n' after "medi" gives "medina", the syllable "ci" left out.
    riga("sillaba saltata", u"non mi piace la medi|cina amara", u"n", "sillaba saltata", u"medina",
         u"medicina");
    // 'c' after "medici" gives "medicicina", the syllable "ci" written twice.
    riga("sillaba aggiunta", u"non mi piace la medici|na amara", u"c", "sillaba aggiunta",
         u"medicicina", u"medicina");
    // No example where the key cannot show its kind in its word.
    riga("tasto vicino", u"una coppa di gelato al ca|cao", u"x", "tasto vicino", u"");
    riga("punteggiatura", u"la frutta fa bene|.", u",", "punteggiatura", u"");
    riga("seguito", u"un frast|uono incessante", u"x", "seguito", u"");
    riga("altro", u"un frastuono |incessante", u"z", "altro", u"");
    // 'x' where 'm' is expected cannot give a double, so no example comes even when the kind given
    // is doppia.
    riga("un tasto che non fa quel tipo", u"mi manda la |mamma", u"x", "doppia", u"");
    riga("sillaba saltata che non c'è", u"non mi piace la medi|cina amara", u"x", "sillaba saltata",
         u"");
}

void TestTentativo::laParolaScrittaDalTastoRegistrato()
{
    QFETCH(QString, segnata);
    QFETCH(QString, battuto);
    QFETCH(QString, tipo);
    QFETCH(QString, scritta);
    QFETCH(QString, giusta);
    const qsizetype i = segnata.indexOf(u'|');
    const QString frase = QString(segnata).remove(i, 1);
    // The position is the marker's index plus one, as in the classifier's test; every kind name in
    // the table must be one tipoDaNome knows.
    const auto e = esempioDi(frase, int(i) + 1, battuto.front(), *tipoDaNome(tipo));
    // esempioDi returns an optional example; when it is empty both compared texts are empty.
    QCOMPARE(e ? e->scritta : QString(), scritta);
    QCOMPARE(e ? e->giusta : QString(), giusta);
}

// Runs the tests with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestTentativo)
#include "tst_tentativo.moc"
