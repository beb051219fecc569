// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The kind of a wrong key, on phrases of the bank: one row per kind, and rows where two kinds
// compete and the earlier rule must win.

#include "errori/classificatore.h"
#include "errori/raccolta.h"
#include "levels/bancafrasi.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace velmora;

namespace {
QSet<QString> frasiDellaBanca()
{
    QSet<QString> frasi;
    for (int livello = 1; livello <= NumLivelli; ++livello)
        for (const char16_t* f : frasiDelLivello(livello))
            frasi.insert(QString::fromUtf16(f));
    return frasi;
}

// A key as the table writes it: the character, or the name of a key that has none to see.
QChar tasto(const QString& t)
{
    if (t == u"ESC")
        return QChar(27);
    if (t == u"INDIETRO")
        return QChar(8);
    if (t == u"INVIO")
        return QChar(13);
    if (t == u"TAB")
        return QChar(9);
    return t.front();
}

// "pulisciti le orec|chie": the pupil has typed what stands before '|' and the next key is
// expected where it stands; a '|' at the end: the phrase is over, nothing is expected.
struct Caso
{
    QString frase;
    int posizione;
    std::optional<QChar> atteso;
};
Caso caso(const QString& segnata)
{
    const qsizetype i = segnata.indexOf(u'|');
    Caso c{QString(segnata).remove(i, 1), int(i) + 1, std::nullopt};
    if (i < c.frase.size())
        c.atteso = c.frase.at(i);
    return c;
}
} // namespace

class TestClassificatore : public QObject
{
    Q_OBJECT
  private slots:
    void ogniTastoSbagliatoHaUnTipoSolo_data();
    void ogniTastoSbagliatoHaUnTipoSolo();
    void leVariantiSonoParoleDellaBancaScritteAltrimenti();
    void laRaccoltaTieneIlPostoEIlTipoDiOgniTasto();
};

void TestClassificatore::ogniTastoSbagliatoHaUnTipoSolo_data()
{
    QTest::addColumn<QString>("segnata");
    QTest::addColumn<QString>("battuto");
    QTest::addColumn<bool>("ripetuto");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("parola");
    auto riga = [](const char* nome, const char16_t* segnata, const char16_t* battuto,
                   const char* tipo, const char16_t* parola, bool ripetuto = false) {
        QTest::newRow(nome) << QString::fromUtf16(segnata) << QString::fromUtf16(battuto)
                            << ripetuto << QString::fromUtf8(tipo) << QString::fromUtf16(parola);
    };
    // The commands come first, whenever they come.
    riga("Esc", u"giocare| tutti a calcio", u"ESC", "Esc", u"giocare");
    riga("Esc dopo la frase, non pausa", u"giocare tutti a calcio|", u"ESC", "Esc", u"");
    riga("Esc tenuto, non tasto tenuto", u"giocare| tutti a calcio", u"ESC", "Esc", u"giocare",
         true);
    riga("correzione", u"una cioc|ca di capelli", u"INDIETRO", "correzione", u"ciocca");
    riga("correzione dopo la frase, non pausa", u"una ciocca di capelli|", u"INDIETRO",
         "correzione", u"");
    // A held key: the keyboard typed it, not the pupil's spelling.
    riga("tasto tenuto, non doppia", u"mi manda la m|amma", u"m", "tasto tenuto", u"mamma", true);
    riga("tasto tenuto dopo la frase, non pausa", u"farsi una doccia calda|", u"a", "tasto tenuto",
         u"", true);
    riga("tasto tenuto, non variante", u"un chiodo arrug|inito", u"g", "tasto tenuto",
         u"arruginito", true);
    riga("pausa", u"giocare tutti a calcio|", u"x", "pausa", u"");
    riga("Invio dopo la frase", u"la frutta fa bene.|", u"INVIO", "pausa", u"");
    // The standard spelling of a word the bank writes otherwise.
    riga("variante arrugginito", u"un chiodo arrug|inito", u"g", "variante", u"arruginito");
    riga("variante cosce", u"ci piacciono le cosc|ie di pollo", u"e", "variante", u"coscie");
    riga("variante perché, non accento", u"non è il momento dei perch|è", u"é", "variante",
         u"perchè");
    riga("variante né, la seconda", u"nè di giorno n|è di sera", u"é", "variante", u"nè");
    riga("variante sé", u"chi fa da s|è fa per tre", u"é", "variante", u"sè");
    riga("variante ventitré", u"erano ventitr|è amici", u"é", "variante", u"ventitrè");
    riga("variante te", u"è veramente adatto a t|è", u"e", "variante", u"tè");
    riga("variante Galli, non maiuscola", u"Giulio Cesare sconfisse i |galli.", u"G", "variante",
         u"galli");
    riga("variante Pietà, non maiuscola", u"La |pietà di Michelangelo.", u"P", "variante",
         u"pietà");
    riga("pietà senza la statua", u"|pietà per i vinti", u"P", "maiuscola", u"pietà");
    riga("sè senza accento non è lo standard", u"faceva tutto da s|è", u"e", "accento", u"sè");
    // Case, accents, apostrophes.
    riga("maiuscola mancante", u"|Arriveremo presto a Roma.", u"a", "maiuscola", u"Arriveremo");
    riga("maiuscola di troppo", u"|mi manda la mamma", u"M", "maiuscola", u"mi");
    riga("accento mancante", u"non si pu|ò correre", u"o", "accento", u"può");
    riga("accento acuto per grave", u"|è un buon caffè", u"é", "accento", u"è");
    riga("accento aggiunto a po'", u"aveva un p|o' di fame.", u"ò", "accento", u"po'");
    riga("accento come apostrofo, non apostrofo", u"non si pu|ò correre", u"'", "accento", u"può");
    riga("maiuscola e accento insieme", u"Oggi |è una bella giornata di sole.", u"E", "accento",
         u"è");
    riga("apostrofo mancante, non lettera saltata", u"suona bene l|'armonica", u"a", "apostrofo",
         u"l'armonica");
    riga("apostrofo come spazio", u"era un|'estate caldissima", u" ", "apostrofo", u"un'estate");
    riga("apostrofo di troppo, non parole unite", u"Un| amico di Luigi.", u"'", "apostrofo", u"Un");
    // Words.
    riga("parole unite, non lettera saltata", u"un| chiodo arruginito", u"c", "parole unite",
         u"un");
    riga("parola spezzata", u"ac|cendere un cero in chiesa", u" ", "parola spezzata", u"accendere");
    riga("ultima lettera saltata, non parola spezzata", u"giocare tutt|i a calcio", u" ",
         "lettera saltata", u"tutti");
    // Homophone spellings.
    riga("cq senza c", u"a|cqua inquinata in molti fiumi", u"q", "grafema omofono", u"acqua");
    riga("cq come cc, non doppia", u"ac|qua inquinata in molti fiumi", u"c", "grafema omofono",
         u"acqua");
    riga("qu per cu", u"andò a piedi fino a s|cuola", u"q", "grafema omofono", u"scuola");
    riga("cu per qu", u"non era |questo il quaderno da portare", u"c", "grafema omofono",
         u"questo");
    riga("i aggiunta in ce", u"acc|endere un cero in chiesa", u"i", "grafema omofono",
         u"accendere");
    riga("i aggiunta in ge", u"leccare con gusto il g|elato", u"i", "grafema omofono", u"gelato");
    riga("i mancante in glie", u"era molto abile con le bigl|ie", u"e", "grafema omofono",
         u"biglie");
    riga("i mancante in glio", u"megl|io imparare la matematica", u"o", "grafema omofono",
         u"meglio");
    riga("i aggiunta dopo gn", u"amo molto la montagn|a", u"i", "grafema omofono", u"montagna");
    // Doubles.
    riga("doppia saltata, non lettera saltata", u"mi manda la mam|ma", u"a", "doppia", u"mamma");
    riga("doppia saltata, non h", u"pulisciti le orec|chie", u"h", "doppia", u"orecchie");
    riga("doppia aggiunta", u"la scim|itarra del sultano", u"m", "doppia", u"scimitarra");
    riga("doppia aggiunta dopo una vocale", u"un bravo bur|attino", u"r", "doppia", u"burattino");
    // h.
    riga("h mancante, non lettera saltata", u"accendere un cero in c|hiesa", u"i", "h", u"chiesa");
    riga("h mancante di ha", u"tu non sai cosa mi |ha detto", u"a", "h", u"ha");
    riga("h aggiunta ad a", u"giocare tutti |a calcio", u"h", "h", u"a");
    riga("h aggiunta dopo c", u"un sincero c|onfidente", u"h", "h", u"confidente");
    riga("h per g, non h", u"un |gesto inqualificabile", u"h", "tasto vicino", u"gesto");
    // Similar sounds.
    riga("p per b", u"|bevi questa buona bibita", u"p", "suoni simili", u"bevi");
    riga("n per m, non tasto vicino", u"mi manda la |mamma", u"n", "suoni simili", u"mamma");
    riga("s per z, non tasto vicino", u"era me|zzo morto di paura", u"s", "suoni simili", u"mezzo");
    riga("d per t", u"quarantaquat|tro gatti", u"d", "suoni simili", u"quarantaquattro");
    riga("v per f", u"non le piace accendere il |fuoco", u"v", "suoni simili", u"fuoco");
    // Punctuation.
    riga("virgola saltata, non lettera saltata", u"era|, sembra, un vero artista", u" ",
         "punteggiatura", u"era");
    riga("Invio per il punto", u"salta sul carro|.", u"INVIO", "punteggiatura", u"carro");
    riga("virgola per punto, non tasto vicino", u"la frutta fa bene|.", u",", "punteggiatura",
         u"bene");
    riga("virgola tra le parole", u"vai| piano, la strada è scivolosa", u",", "punteggiatura",
         u"vai");
    // What is left.
    riga("lettera saltata", u"un frast|uono incessante", u"o", "lettera saltata", u"frastuono");
    riga("tasto vicino", u"una coppa di gelato al ca|cao", u"x", "tasto vicino", u"cacao");
    riga("tasto vicino a è", u"è un buon caff|è", u"+", "tasto vicino", u"caffè");
    riga("Invio per ù", u"non ne posso pi|ù", u"INVIO", "tasto vicino", u"più");
    riga("cifra sopra la lettera", u"|era un'estate caldissima", u"3", "tasto vicino", u"era");
    riga("altro", u"un frastuono |incessante", u"z", "altro", u"incessante");
    riga("Tab", u"un |frastuono incessante", u"TAB", "altro", u"frastuono");
}

void TestClassificatore::ogniTastoSbagliatoHaUnTipoSolo()
{
    QFETCH(QString, segnata);
    QFETCH(QString, battuto);
    QFETCH(bool, ripetuto);
    QFETCH(QString, tipo);
    QFETCH(QString, parola);
    static const QSet<QString> banca = frasiDellaBanca();
    const Caso c = caso(segnata);
    QVERIFY2(banca.contains(c.frase), qPrintable(c.frase));
    const TastoSbagliato t{c.frase, c.posizione, c.atteso, tasto(battuto), ripetuto};
    QCOMPARE(nomeTipo(classifica(t)), tipo);
    QCOMPARE(tipoDaNome(tipo), classifica(t));
    RaccoltaErrori raccolta;
    raccolta.aggiungi(0, t);
    QCOMPARE(raccolta.sbagli().front().parola, parola);
}

void TestClassificatore::leVariantiSonoParoleDellaBancaScritteAltrimenti()
{
    const QSet<QString> banca = frasiDellaBanca();
    QSet<QString> nonStandard;
    for (const Variante& v : variantiDellaBanca()) {
        const QString frase = QString::fromUtf16(v.frase);
        const QString parola = QString::fromUtf16(v.parola);
        const QString standard = QString::fromUtf16(v.standard);
        QVERIFY2(banca.contains(frase), qPrintable(frase));
        const QRegularExpression intera(QStringLiteral("(?<![\\w'])%1(?![\\w'])").arg(parola),
                                        QRegularExpression::UseUnicodePropertiesOption);
        QVERIFY2(frase.contains(intera), qPrintable(parola));
        nonStandard.insert(parola);
        // The standard word typed over the bank's: the first letter that differs is a variant.
        qsizetype k = 0;
        while (k < parola.size() && k < standard.size() && parola[k] == standard[k])
            ++k;
        QVERIFY(k < standard.size());
        const qsizetype inizio = frase.indexOf(intera);
        const TastoSbagliato t{frase, int(inizio + k) + 1, parola.at(k), standard.at(k)};
        QCOMPARE(classifica(t), TipoErrore::Variante);
        QCOMPARE(gruppoDi(classifica(t)), Gruppo::Altro);
    }
    // Wherever else the bank writes these words, the phrase is listed too ("tè" is the drink
    // only where it means the drink, and the bank never does).
    for (const QString& frase : banca)
        for (const QString& parola : nonStandard) {
            if (parola == u"galli" || parola == u"pietà")
                continue; // standard in other phrases
            const QRegularExpression intera(QStringLiteral("(?<![\\w'])%1(?![\\w'])").arg(parola),
                                            QRegularExpression::UseUnicodePropertiesOption);
            if (!frase.contains(intera))
                continue;
            const auto& v = variantiDellaBanca();
            QVERIFY2(std::any_of(v.begin(), v.end(),
                                 [&](const Variante& x) {
                                     return frase == QStringView(x.frase) &&
                                            parola == QStringView(x.parola);
                                 }),
                     qPrintable(frase));
        }
}

void TestClassificatore::laRaccoltaTieneIlPostoEIlTipoDiOgniTasto()
{
    RaccoltaErrori r;
    const QString frase = QStringLiteral("pulisciti le orecchie");
    r.aggiungi(0, {frase, 1, std::nullopt, u'x', false}); // before the phrase
    r.aggiungi(2, {frase, 18, frase.at(17), u'h', false});
    QCOMPARE(r.sbagli().size(), size_t(2));
    const Sbaglio pausa{1, 0, std::nullopt, u'x', QString(), false, TipoErrore::Pausa};
    QCOMPARE(r.sbagli()[0], pausa);
    const Sbaglio doppia{3, 18, u'c', u'h', QStringLiteral("orecchie"), false, TipoErrore::Doppia};
    QCOMPARE(r.sbagli()[1], doppia);
    r.azzera();
    QVERIFY(r.sbagli().empty());
}

QTEST_GUILESS_MAIN(TestClassificatore)
#include "tst_classificatore.moc"
