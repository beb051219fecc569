// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The kind of a wrong key, on phrases of the bank: one row per kind, and rows where two kinds
// compete and the earlier rule must win; a pupil's own word typed on, read as one mistake and its
// echoes; the school's groups.

#include "errori/classificatore.h"
#include "errori/raccolta.h"
#include "levels/bancafrasi.h"

#include <QSet>
#include <QTest>

using namespace velmora;

namespace {
// Gathers the phrases of every level from 1 to NumLivelli into one set, so each table row below
// can be checked against a real phrase of the bank; a phrase shared by two levels is kept once.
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
    // The names stand for keys with no visible character and map to control codes: ESC to 27,
    // INDIETRO to 8, INVIO to 13, TAB to 9. The comparison is exact, so a lowercase "esc" would
    // fall through to the last line.
    if (t == u"ESC")
        return QChar(27);
    if (t == u"INDIETRO")
        return QChar(8);
    if (t == u"INVIO")
        return QChar(13);
    if (t == u"TAB")
        return QChar(9);
    // Any other text is the typed character itself, so a one-character string such as "è" or " "
    // gives that character.
    return t.front();
}

// "pulisciti le orec|chie": the pupil has typed what stands before '|' and the next key is
// expected where it stands; a '|' at the end: the phrase is over, nothing is expected.
struct Caso
{
    // The phrase with the '|' marker taken out.
    QString frase;
    // One-based position of the expected key: the marker's index plus one.
    int posizione;
    // Left empty when the marker closes the phrase, which is how a key typed after the last
    // character is described.
    std::optional<QChar> atteso;
};
Caso caso(const QString& segnata)
{
    const qsizetype i = segnata.indexOf(u'|');
    // Worked example: "una cioc|ca di capelli" has '|' at index 8, so frase is "una ciocca di
    // capelli", posizione is 9 and, below, atteso is frase.at(8), the second 'c'.
    Caso c{QString(segnata).remove(i, 1), int(i) + 1, std::nullopt};
    // With the marker at the end, i equals the length of the phrase without it, so no character is
    // read and atteso stays empty; posizione is then the length plus one.
    if (i < c.frase.size())
        c.atteso = c.frase.at(i);
    return c;
}
} // namespace

// Qt Test runs each private slot as a test function, and a slot named with the suffix _data
// supplies the rows for the slot of the same name.
class TestClassificatore : public QObject
{
    Q_OBJECT
  private slots:
    void ogniTastoSbagliatoHaUnTipoSolo_data();
    void ogniTastoSbagliatoHaUnTipoSolo();
    void laRaccoltaTieneIlPostoEIlTipoDiOgniTasto();
    void unaParolaSbagliataEUnErroreEISuoiSeguiti_data();
    void unaParolaSbagliataEUnErroreEISuoiSeguiti();
    void ogniTipoStaInUnGruppoDellaScuola();
};

// Each row gives a marked phrase, the key typed there, whether it came from keyboard repeat, the
// kind expected and the word the collection must record for it.
void TestClassificatore::ogniTastoSbagliatoHaUnTipoSolo_data()
{
    QTest::addColumn<QString>("segnata");
    QTest::addColumn<QString>("battuto");
    QTest::addColumn<bool>("ripetuto");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("parola");
    // ripetuto comes last with a default so most rows can leave it out; it is still streamed in
    // the order of the columns declared above.
    auto riga = [](const char* nome, const char16_t* segnata, const char16_t* battuto,
                   const char* tipo, const char16_t* parola, bool ripetuto = false) {
        QTest::newRow(nome) << QString::fromUtf16(segnata) << QString::fromUtf16(battuto)
                            << ripetuto << QString::fromUtf8(tipo) << QString::fromUtf16(parola);
    };
    // The commands come first, whenever they come.
    riga("Esc", u"giocare| tutti a calcio", u"ESC", "Esc", u"giocare");
    // After the phrase nothing is expected, yet Esc is still Esc and not a pause; the recorded
    // word is empty because no word surrounds a position past the end.
    riga("Esc dopo la frase, non pausa", u"giocare tutti a calcio|", u"ESC", "Esc", u"");
    // A repeated Esc stays Esc: the command rule comes before the held-key rule.
    riga("Esc tenuto, non tasto tenuto", u"giocare| tutti a calcio", u"ESC", "Esc", u"giocare",
         true);
    riga("correzione", u"una cioc|ca di capelli", u"INDIETRO", "correzione", u"ciocca");
    // The same holds for code 8 typed after the phrase: it is a correction, not a pause.
    riga("correzione dopo la frase, non pausa", u"una ciocca di capelli|", u"INDIETRO",
         "correzione", u"");
    // A held key: the keyboard typed it, not the pupil's spelling.
    riga("tasto tenuto, non doppia", u"mi manda la m|amma", u"m", "tasto tenuto", u"mamma", true);
    riga("tasto tenuto dopo la frase, non pausa", u"farsi una doccia calda|", u"a", "tasto tenuto",
         u"", true);
    // Any key with nothing expected, once no earlier rule took it, is a pause with no word.
    riga("pausa", u"giocare tutti a calcio|", u"x", "pausa", u"");
    // INVIO after the final full stop is a pause, not punctuation, since no character is expected
    // any more.
    riga("Invio dopo la frase", u"la frutta fa bene.|", u"INVIO", "pausa", u"");
    // Only the case of the first letter differs, so the kind is maiuscola.
    riga("pietà senza la statua", u"|pietà per i vinti", u"P", "maiuscola", u"pietà");
    riga("sé senza accento", u"faceva tutto da s|é", u"e", "accento", u"sé");
    // One accented letter typed for the other accented one is still an accent mistake.
    riga("ventitré con l'accento grave", u"erano ventitr|é amici", u"è", "accento", u"ventitré");
    // Case, accents, apostrophes.
    riga("maiuscola mancante", u"|Arriveremo presto a Roma.", u"a", "maiuscola", u"Arriveremo");
    riga("maiuscola di troppo", u"|mi manda la mamma", u"M", "maiuscola", u"mi");
    riga("accento mancante", u"non si pu|ò correre", u"o", "accento", u"può");
    riga("accento acuto per grave", u"|è un buon caffè", u"é", "accento", u"è");
    // An accent where "po'" has a plain letter is also an accent mistake, and the word keeps its
    // apostrophe.
    riga("accento aggiunto a po'", u"aveva un p|o' di fame.", u"ò", "accento", u"po'");
    // An apostrophe typed where an accented vowel stands counts as the accent, not the apostrophe
    // kind.
    riga("accento come apostrofo, non apostrofo", u"non si pu|ò correre", u"'", "accento", u"può");
    // Capital 'E' for 'è' differs both in case and in accent; the accent rule wins.
    riga("maiuscola e accento insieme", u"Oggi |è una bella giornata di sole.", u"E", "accento",
         u"è");
    // The pupil typed the letter after the apostrophe, which would look like a skipped character;
    // the apostrophe rule comes first, and the word includes "l'".
    riga("apostrofo mancante, non lettera saltata", u"suona bene l|'armonica", u"a", "apostrofo",
         u"l'armonica");
    // A space typed for the apostrophe: the recorded word is the whole "un'estate".
    riga("apostrofo come spazio", u"era un|'estate caldissima", u" ", "apostrofo", u"un'estate");
    // An apostrophe where a space is expected is an apostrophe mistake; the word is the one before
    // the space.
    riga("apostrofo di troppo, non parole unite", u"Un| amico di Luigi.", u"'", "apostrofo", u"Un");
    // Words.
    riga("parole unite, non lettera saltata", u"un| chiodo arrugginito", u"c", "parole unite",
         u"un");
    riga("parole unite con la maiuscola", u"A| Roma c'è il Vaticano.", u"r", "parole unite", u"A");
    // A letter that is not the next word's carries on the pupil's own word.
    riga("lettera in più dove va lo spazio, non parole unite", u"un| chiodo arrugginito", u"o",
         "altro", u"un");
    riga("vocale ripetuta dove va lo spazio, non parole unite", u"una| ciocca di capelli", u"a",
         "altro", u"una");
    // A repeated consonant at the same place is judged a double, while the repeated vowel of the
    // row above is altro.
    riga("consonante ripetuta dove va lo spazio, non parole unite", u"un| chiodo arrugginito", u"n",
         "doppia", u"un");
    // A space inside a word splits it.
    riga("parola spezzata", u"ac|cendere un cero in chiesa", u" ", "parola spezzata", u"accendere");
    // A space where a word begins splits nothing: the thumb hit the bar again.
    riga("spazio doppio, non parola spezzata", u"giocare |tutti a calcio", u" ", "spazio doppio",
         u"tutti");
    riga("spazio prima della frase", u"|giocare tutti a calcio", u" ", "spazio doppio", u"giocare");
    // A space right after an apostrophe splits "un'estate", read as one word, so it is parola
    // spezzata.
    riga("spazio dopo l'apostrofo", u"era un'|estate caldissima", u" ", "parola spezzata",
         u"un'estate");
    // A space for the last letter of a word is a skipped letter, not a split word.
    riga("ultima lettera saltata, non parola spezzata", u"giocare tutt|i a calcio", u" ",
         "lettera saltata", u"tutti");
    // Homophone spellings.
    riga("cq senza c", u"a|cqua inquinata in molti fiumi", u"q", "grafema omofono", u"acqua");
    // A second 'c' where "acqua" has 'q' is read as "cc": a homophone spelling rather than a
    // double.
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
    // 'u' where 'q' is expected would look like a skipped letter; the homophone rule for "cq"
    // written 'c' comes first.
    riga("cq scritto c, non lettera saltata", u"uscire per fare ac|quisti", u"u", "grafema omofono",
         u"acquisti");
    // Doubles.
    riga("doppia saltata, non lettera saltata", u"mi manda la mam|ma", u"a", "doppia", u"mamma");
    // The 'h' after the doubled 'c' is typed early; the double rule comes before the h rule.
    riga("doppia saltata, non h", u"pulisciti le orec|chie", u"h", "doppia", u"orecchie");
    riga("doppia aggiunta", u"la scim|itarra del sultano", u"m", "doppia", u"scimitarra");
    // A doubled consonant right after a vowel is also a double added.
    riga("doppia aggiunta dopo una vocale", u"un bravo bur|attino", u"r", "doppia", u"burattino");
    // h.
    riga("h mancante, non lettera saltata", u"accendere un cero in c|hiesa", u"i", "h", u"chiesa");
    riga("h mancante di ha", u"tu non sai cosa mi |ha detto", u"a", "h", u"ha");
    // The vowel after the missing h still counts when typed as a capital.
    riga("h mancante, la vocale in maiuscolo", u"tu non sai cosa mi |ha detto", u"A", "h", u"ha");
    // In "Chiudi" the h follows a capital letter; the key is a capital 'I' and the kind is still
    // h.
    riga("h mancante dopo la maiuscola", u"C|hiudi la finestra, ho freddo.", u"I", "h", u"Chiudi");
    riga("h aggiunta ad a", u"giocare tutti |a calcio", u"h", "h", u"a");
    riga("h aggiunta dopo c", u"un sincero c|onfidente", u"h", "h", u"confidente");
    riga("h aggiunta dopo l'apostrofo", u"l'|albergo era tutto esaurito", u"h", "h", u"l'albergo");
    // An 'h' where 'g' is expected is not the h kind; it ends as tasto vicino.
    riga("h per g, non h", u"un |gesto inqualificabile", u"h", "tasto vicino", u"gesto");
    // Similar sounds.
    riga("p per b", u"|bevi questa buona bibita", u"p", "suoni simili", u"bevi");
    // The similar-sound rule comes before the near-key rule for 'n' typed for 'm'.
    riga("n per m, non tasto vicino", u"mi manda la |mamma", u"n", "suoni simili", u"mamma");
    riga("s per z, non tasto vicino", u"era me|zzo morto di paura", u"s", "suoni simili", u"mezzo");
    riga("d per t", u"quarantaquat|tro gatti", u"d", "suoni simili", u"quarantaquattro");
    riga("v per f", u"non le piace accendere il |fuoco", u"v", "suoni simili", u"fuoco");
    // Punctuation.
    riga("virgola saltata, non lettera saltata", u"era|, sembra, un vero artista", u" ",
         "punteggiatura", u"era");
    // INVIO typed for the final full stop is punctuation, unlike INVIO after the phrase, which is
    // a pause.
    riga("Invio per il punto", u"salta sul carro|.", u"INVIO", "punteggiatura", u"carro");
    riga("virgola per punto, non tasto vicino", u"la frutta fa bene|.", u",", "punteggiatura",
         u"bene");
    // A comma where a space is expected is punctuation too.
    riga("virgola tra le parole", u"vai| piano, la strada è scivolosa", u",", "punteggiatura",
         u"vai");
    // What is left.
    riga("lettera saltata", u"un frast|uono incessante", u"o", "lettera saltata", u"frastuono");
    // The capital of a word's first letter goes to the letter typed instead.
    riga("prima lettera saltata, la seconda in maiuscolo", u"|Spesso chi si lamenta sta bene.",
         u"P", "lettera saltata", u"Spesso");
    // "Li" for "Il": the 'L' is read as the skipped 'I', carrying the capital.
    riga("Li per Il", u"|Il giardino, lo sai, è ben curato.", u"L", "lettera saltata", u"Il");
    riga("tasto vicino", u"una coppa di gelato al ca|cao", u"x", "tasto vicino", u"cacao");
    riga("tasto vicino a è", u"è un buon caff|è", u"+", "tasto vicino", u"caffè");
    // INVIO typed for 'ù' is judged a near key.
    riga("Invio per ù", u"non ne posso pi|ù", u"INVIO", "tasto vicino", u"più");
    riga("cifra sopra la lettera", u"|era un'estate caldissima", u"3", "tasto vicino", u"era");
    // Nothing above matches 'z' for 'i', so the last kind, altro, applies.
    riga("altro", u"un frastuono |incessante", u"z", "altro", u"incessante");
    // TAB has no rule of its own and is also altro.
    riga("Tab", u"un |frastuono incessante", u"TAB", "altro", u"frastuono");
}

// Builds one wrong key from the row, checks the kind by name both ways, then checks the word the
// collection records for that same key.
void TestClassificatore::ogniTastoSbagliatoHaUnTipoSolo()
{
    QFETCH(QString, segnata);
    QFETCH(QString, battuto);
    QFETCH(bool, ripetuto);
    QFETCH(QString, tipo);
    QFETCH(QString, parola);
    // Static, so the bank is read once for all rows.
    static const QSet<QString> banca = frasiDellaBanca();
    const Caso c = caso(segnata);
    // Rows must use phrases of the bank; the failure message prints the phrase that is not there.
    QVERIFY2(banca.contains(c.frase), qPrintable(c.frase));
    // atteso stays empty for rows whose marker ends the phrase.
    const TastoSbagliato t{c.frase, c.posizione, c.atteso, tasto(battuto), ripetuto};
    QCOMPARE(nomeTipo(classifica(t)), tipo);
    // tipoDaNome turns the name back into the kind, so the name must be one it knows.
    QCOMPARE(tipoDaNome(tipo), classifica(t));
    RaccoltaErrori raccolta;
    // A fresh collection with a single key, so front() below is that key's record.
    raccolta.aggiungi(0, t);
    // The word is the one around the expected position, empty past the end of the phrase.
    QCOMPARE(raccolta.sbagli().front().parola, parola);
}

// Records keep the number passed in plus one, the position, the expected and typed keys, the word,
// the repeat flag and the kind, in insertion order.
void TestClassificatore::laRaccoltaTieneIlPostoEIlTipoDiOgniTasto()
{
    RaccoltaErrori r;
    const QString frase = QStringLiteral("pulisciti le orecchie");
    r.aggiungi(0, {frase, 1, std::nullopt, u'x', false}); // before the phrase
    // Position 18 of "pulisciti le orecchie" expects index 17, the second 'c' of "orecchie";
    // typing 'h' there skips the double.
    r.aggiungi(2, {frase, 18, frase.at(17), u'h', false});
    QCOMPARE(r.sbagli().size(), size_t(2));
    // A key with nothing expected is stored with position 0 and no word, though it was passed with
    // position 1; its first field is 0 plus one.
    const Sbaglio pausa{1, 0, std::nullopt, u'x', QString(), false, TipoErrore::Pausa};
    QCOMPARE(r.sbagli()[0], pausa);
    // 2 passed in becomes 3; the double's word is the whole "orecchie".
    const Sbaglio doppia{3, 18, u'c', u'h', QStringLiteral("orecchie"), false, TipoErrore::Doppia};
    QCOMPARE(r.sbagli()[1], doppia);
    // azzera empties the collection.
    r.azzera();
    QVERIFY(r.sbagli().empty());
}

namespace {
// The pupil's keys against the phrase, judged as the exercise does: a key is right when it is the
// next character, and the phrase waits on a wrong one. Each wrong key as "key kind" ("_" a space).
QStringList battiTutto(const QString& frase, const QString& tasti)
{
    // Unlike aggiungi, r.tasto is given every key with its verdict, right ones too, so the
    // collection can read the keys of a word together.
    RaccoltaErrori r;
    // Count of right keys, which is also the index of the next expected character.
    qsizetype fatti = 0;
    for (QChar c : tasti) {
        // A key is right only while the phrase has characters left and it is the next one.
        const bool giusto = fatti < frase.size() && frase.at(fatti) == c;
        // Past the end of the phrase nothing is expected.
        const std::optional<QChar> atteso =
            fatti < frase.size() ? std::optional(frase.at(fatti)) : std::nullopt;
        r.tasto(0, {frase, int(fatti) + 1, atteso, c, false}, giusto);
        // The bool adds 0 or 1, so a wrong key leaves the expected character where it is.
        fatti += giusto;
    }
    QStringList sbagli;
    // Worked example: "giocare tutti a calcio" typed with two spaces; the second space comes while
    // 't' is expected, is wrong, and prints as "_ spazio doppio".
    for (const Sbaglio& s : r.sbagli())
        sbagli << (s.battuto == u' ' ? QStringLiteral("_") : QString(s.battuto)) + u' ' +
                      nomeTipo(s.tipo);
    return sbagli;
}
} // namespace

// Each row gives a phrase, the whole sequence of keys typed on it and the wrong keys in order with
// their kinds.
void TestClassificatore::unaParolaSbagliataEUnErroreEISuoiSeguiti_data()
{
    QTest::addColumn<QString>("frase");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QStringList>("sbagli");
    auto riga = [](const char* nome, const char16_t* frase, const char16_t* tasti,
                   QStringList sbagli) {
        QTest::newRow(nome) << QString::fromUtf16(frase) << QString::fromUtf16(tasti) << sbagli;
    };
    // The word as the pupil wrote it, then her space, then the rest of it put right.
    riga("inversione", u"il cagnolino sta nella cuccia", u"li il cagnolino sta nella cuccia",
         {"l inversione", "_ seguito", "i seguito"});
    // Here the 'i' after 'L' is wrong as well, since the phrase expects capital 'I', so the echoes
    // come in the order i, space.
    riga("inversione con la maiuscola", u"Il giardino, lo sai, è ben curato.",
         u"Li Il giardino, lo sai, è ben curato.", {"L inversione", "i seguito", "_ seguito"});
    riga("lettera aggiunta", u"un bel prato pieno di fiori.", u"un bel pratao pieno di fiori.",
         {"a lettera aggiunta"});
    // The same key that the single-key table calls altro becomes a letter added once the pupil's
    // word "uno" can be read whole.
    riga("lettera aggiunta dove va lo spazio", u"un chiodo arrugginito", u"uno chiodo arrugginito",
         {"o lettera aggiunta"});
    // After "medi", 'n', 'a' and the space all meet an expected 'c'; the word written, "medina",
    // lacks the syllable "ci".
    riga("sillaba saltata", u"non mi piace la medicina amara", u"non mi piace la medina cina amara",
         {"n sillaba saltata", "a seguito", "_ seguito"});
    // After "medici", 'c' and 'i' meet an expected 'n'; the word written repeats "ci".
    riga("sillaba aggiunta", u"non mi piace la medicina amara", u"non mi piace la medicicina amara",
         {"c sillaba aggiunta", "i seguito"});
    // Otherwise each key keeps its own kind, and the keys typed on while the phrase waits are
    // echoes of the first.
    riga("una lettera sbagliata e il resto della parola", u"un bel prato pieno di fiori.",
         u"un bel prsto ato pieno di fiori.",
         {"s tasto vicino", "t seguito", "o seguito", "_ seguito"});
    // After "un", 'c' and the five letters after it meet an expected space; then the space and
    // "chiodo" are right.
    riga("parole unite e la parola dopo", u"un chiodo arrugginito", u"unchiodo chiodo arrugginito",
         {"c parole unite", "h seguito", "i seguito", "o seguito", "d seguito", "o seguito"});
    // The 's' is put right at once by the 'a'; in "fioti ri." the 't', 'i' and space meet an
    // expected 'r'. Each word gives its own first error.
    riga("due parole, due errori", u"un bel prato pieno di fiori.",
         u"un bel prsato pieno di fioti ri.",
         {"s tasto vicino", "t tasto vicino", "i seguito", "_ seguito"});
    riga("spazio doppio", u"giocare tutti a calcio", u"giocare  tutti a calcio",
         {"_ spazio doppio"});
    // A wrong key put right at once spells like a letter added: the key's own kind stays where
    // it names more (a slip, a double).
    riga("tasto vicino corretto subito", u"un bel prato pieno di fiori.",
         u"un bel prsato pieno di fiori.", {"s tasto vicino"});
    // After "mam", 'a' meets an expected 'm' and "ma" then completes the word; the double kind
    // stays.
    riga("doppia corretta subito", u"mi manda la mamma", u"mi manda la mamama", {"a doppia"});
}

void TestClassificatore::unaParolaSbagliataEUnErroreEISuoiSeguiti()
{
    QFETCH(QString, frase);
    QFETCH(QString, tasti);
    QFETCH(QStringList, sbagli);
    QCOMPARE(battiTutto(frase, tasti), sbagli);
}

void TestClassificatore::ogniTipoStaInUnGruppoDellaScuola()
{
    // A category of the school: its name, the kind names in it, its group and whether perIGenitori
    // must hold for it.
    struct Riga
    {
        const char* categoria;
        QStringList tipi;
        Gruppo gruppo;
        bool genitori;
    };
    // "variante" is listed though no row of the first test produces it; this table still checks
    // its name, category and group.
    const Riga righe[] = {
        {"errori fonologici",
         {"suoni simili", "lettera saltata", "lettera aggiunta", "inversione", "sillaba saltata",
          "sillaba aggiunta"},
         Gruppo::Ortografia,
         true},
        {"errori non fonologici",
         {"grafema omofono", "h", "parole unite", "parola spezzata", "apostrofo"},
         Gruppo::Ortografia,
         true},
        {"accenti e doppie", {"accento", "doppia"}, Gruppo::Ortografia, true},
        {"maiuscole e punteggiatura", {"maiuscola", "punteggiatura"}, Gruppo::Ortografia, false},
        {"battitura",
         {"tasto vicino", "tasto tenuto", "pausa", "spazio doppio"},
         Gruppo::Battitura,
         false},
        {"altro", {"Esc", "correzione", "variante", "altro"}, Gruppo::Altro, false},
        {"seguiti", {"seguito"}, Gruppo::Altro, false},
    };
    // Catches a name listed twice or two names that give the same kind.
    QSet<TipoErrore> visti;
    for (const Riga& r : righe)
        for (const QString& nome : r.tipi) {
            const auto t = tipoDaNome(nome);
            // The name must be known and its kind not already seen; the message prints the name.
            QVERIFY2(t && !visti.contains(*t), qPrintable(nome));
            visti.insert(*t);
            QCOMPARE(nomeTipo(*t), nome);
            QCOMPARE(nomeCategoria(categoriaDi(*t)), QString::fromUtf8(r.categoria));
            QCOMPARE(gruppoDi(*t), r.gruppo);
            QCOMPARE(perIGenitori(categoriaDi(*t)), r.genitori);
            // ortografica must hold for the categories of the Ortografia group and for no other.
            QCOMPARE(ortografica(categoriaDi(*t)), r.gruppo == Gruppo::Ortografia);
        }
    // Every kind has its group.
    QCOMPARE(visti.size(), NumeroTipi);
}

// Runs the tests with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestClassificatore)
#include "tst_classificatore.moc"
