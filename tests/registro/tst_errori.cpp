// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// DatiErrori.csv read back and linked to the records: damaged lines, files a spreadsheet saved
// again, a pupil's kinds over time and words, the class's kinds per 100 keystrokes; on a small
// class written by hand and on one the benchmark's generator makes.

#include "bench/classe.h"
#include "registro/datierrori.h"
#include "registro/lettore.h"
#include "registro/lettoreerrori.h"
#include "registro/schede.h"
#include "results/datierrori.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::registro;

namespace {
// An unopenable or missing file gives an empty array, so analysing it yields no lines rather than
// a failure.
QByteArray leggiFile(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from this helper on failure. The caller carries on, but the
// test is already marked failed.
void scrivi(const QString& percorso, const QByteArray& dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dati), dati.size());
}

// A folder's records and wrong keys, read as the register reads them.
struct Letti
{
    // Filled from DatiLett.csv and DatiLett.txt by the same reader the register uses.
    Registro registro;
    ErroriClasse errori;
    int illeggibili = 0;

    // Records are added first; the error lines are parsed, added, and only then linked against the
    // filled register.
    explicit Letti(const QString& cartella)
    {
        LettoreRisultati lettore(cartella + QStringLiteral("/DatiLett.csv"),
                                 cartella + QStringLiteral("/DatiLett.txt"));
        lettore.leggi([this](Lettura&& l) { registro.aggiungi(l.lotto); });
        AnalizzatoreErrori analizzatore;
        LottoErrori lotto;
        // The whole DatiErrori.csv is parsed in one call. A missing file becomes empty input
        // through leggiFile.
        analizzatore.analizzaTutto(leggiFile(cartella + QStringLiteral("/DatiErrori.csv")), lotto);
        // Copied before lotto is moved into errori below.
        illeggibili = lotto.illeggibili;
        errori.aggiungi(std::move(lotto));
        errori.collega(registro);
    }
    // With the default empty filter, returns the record indices registro.filtra selects for all
    // records.
    std::vector<quint32> tutte(const Filtro& f = {}) const { return registro.filtra(f); }
    quint32 alunno(const char* nome) const
    {
        return quint32(registro.trovaAlunno(QString::fromUtf8(nome)));
    }
};

// "kind|position|expected|typed|word|how many" for each entry a line gives; a key "-" when none.
QStringList descrivi(const LottoErrori& lotto)
{
    // A key of 0 prints as "-". parola is a 1-based index into lotto.parole, and 0 means no word.
    QStringList d;
    for (const ErroreLetto& e : lotto.righe)
        d << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(nomeTipo(e.tipoErrore()))
                 .arg(e.posizione)
                 .arg(e.atteso ? QString(QChar(e.atteso)) : QStringLiteral("-"))
                 .arg(e.battuto ? QString(QChar(e.battuto)) : QStringLiteral("-"))
                 .arg(e.parola ? lotto.parole.at(qsizetype(e.parola) - 1) : QString())
                 .arg(e.quantita);
    return d;
}

// Nine fields, used both as the first line of written files and to check header recognition.
const QByteArray Intestazione =
    "Nome alunno;Livello;Data;Frase;Posizione;Atteso;Battuto;Parola;Tipo";

// Four pupils' records and wrong keys, written by hand.
void classeScrittaAMano(const QString& cartella)
{
    // Expected tallies from the files below: Rossi 254 errors over three records (4, 0, and 2
    // lines plus 248 counted), Bianchi 2 of 6 detailed, Neri 1, Verdi unlinked. The last error
    // line lacks its kind and is the only unreadable one.
    QDir dir(cartella);
    // "rossi mario" in lower case is the same pupil as "Rossi Mario", so Rossi has three records
    // and Bianchi two.
    scrivi(dir.filePath(QStringLiteral("DatiLett.csv")),
           "Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento\r\n"
           "Rossi Mario; VelmoraLettere Liv11; 80; 4;09-30-2024 09:00:00; 4\r\n"
           "Rossi Mario; VelmoraLettere Liv11; 85; 0;10-01-2024 09:00:00; 4\r\n"
           "Bianchi Anna; VelmoraLettere Liv12; 90; 2;10-01-2024 10:00:00; 4\r\n"
           "Bianchi Anna; VelmoraLettere Liv12; 95; 4;10-08-2024 10:00:00; 4\r\n"
           "rossi mario; VelmoraLettere Liv12; 70; 250;11-05-2024 11:00:00; 5\r\n"
           "Neri Ada; VelmoraLettere Liv13; 60; 1;12-02-2024 08:30:15; 5\r\n");
    // Bianchi's second exercise has no lines (its append failed); Verdi has no record; Neri's line
    // went through a spreadsheet that dropped the seconds.
    scrivi(dir.filePath(QStringLiteral("DatiErrori.csv")),
           Intestazione +
               "\r\n"
               "Rossi Mario;11;09-30-2024 09:00:00;1;5;c;h;chiodo;doppia\r\n"
               "Rossi Mario;11;09-30-2024 09:00:00;2;;;x;;pausa\r\n"
               "Rossi Mario;11;09-30-2024 09:00:00;3;10;m;n;mamma;suoni simili\r\n"
               "Rossi Mario;11;09-30-2024 09:00:00;4;12;m;n;mamma;suoni simili\r\n"
               "Bianchi Anna;12;10-01-2024 10:00:00;1;3;m;n;mamma;suoni simili\r\n"
               "Bianchi Anna;12;10-01-2024 10:00:00;2;5;\xe8;e;\xe8;accento\r\n"
               "ROSSI MARIO;12;11-05-2024 11:00:00;1;4;z;s;pizza;suoni simili\r\n"
               "ROSSI MARIO;12;11-05-2024 11:00:00;2;2;i;o;mi;lettera saltata\r\n"
               "ROSSI MARIO;12;11-05-2024 11:00:00;;;;;tasto tenuto 200, altro 48;altri 248\r\n"
               "Verdi Ugo;11;09-30-2024 09:00:00;1;1;a;s;ama;tasto vicino\r\n"
               "Neri Ada;13;12-02-2024 08:30;1;3;q;c;acqua;grafema omofono\r\n"
               "Rossi Mario;11;09-30-2024 09:00:00;1;5;c;h;chiodo\r\n");
}
} // namespace

class TestErrori : public QObject
{
    Q_OBJECT
  private slots:
    void ogniRigaSiLeggeOSiConta_data();
    void ogniRigaSiLeggeOSiConta();
    void laClasseScrittaAManoDaIConti();
    void unaClasseGenerataSiLegaTuttaAiSuoiRecord();
    void ilFileSiSegueMentreCresce();
    void laSchedaPerIGenitori();
    void iSeguitiContanoNegliErroriMaInNessunTipo();
    void laParolaScrittaSiRicostruisceDallaRiga_data();
    void laParolaScrittaSiRicostruisceDallaRiga();
};

// Every row shares the start below (name, level 11, date); an empty expected list means the line
// must be rejected.
void TestErrori::ogniRigaSiLeggeOSiConta_data()
{
    QTest::addColumn<QByteArray>("riga");
    QTest::addColumn<QStringList>("letti"); // empty: the line cannot be read
    const QByteArray inizio = "Rossi Mario;11;11-30-2006 10:07:45;";
    auto riga = [&](const char* nome, const QByteArray& coda, const QStringList& letti) {
        QTest::newRow(nome) << inizio + coda << letti;
    };
    riga("doppia", "2;18;c;h;orecchie;doppia", {"doppia|18|c|h|orecchie|1"});
    // An empty position reads as 0 and an empty expected key as none.
    riga("pausa", "3;;;x;;pausa", {"pausa|0|-|x||1"});
    // The separator cannot appear bare, so it is written by name and read back as ';'.
    riga("punto e virgola", "1;4;,;PUNTOEVIRGOLA;era;punteggiatura", {"punteggiatura|4|,|;|era|1"});
    // SPAZIO reads as ' ' and INVIO as '\r'.
    riga("spazio e Invio", "1;3;SPAZIO;INVIO;un;altro", {"altro|3| |\r|un|1"});
    // ESC reads as 0x1b and INDIETRO as '\b'.
    riga("Esc e Indietro", "1;2;ESC;INDIETRO;un;correzione", {"correzione|2|\x1b|\b|un|1"});
    // A key outside the file's code page is written as its code point: U+0142 reads as ł.
    riga("fuori dal codice", "1;1;l;U+0142;la;altro", {QStringLiteral("altro|1|l|ł|la|1")});
    riga("accenti in Windows-1252", "1;10;\xf2;o;pu\xf2;accento",
         {QStringLiteral("accento|10|ò|o|può|1")});
    riga("accenti in UTF-8, come salva un foglio di calcolo", "1;10;\xc3\xb2;o;pu\xc3\xb2;accento",
         {QStringLiteral("accento|10|ò|o|può|1")});
    // A quoted field holding a doubled quote yields a single '"'.
    riga("virgolette", "1;1;a;\"\"\"\";ama;altro", {"altro|1|a|\"|ama|1"});
    // A count line lists kinds with their numbers. Here 40 + 15 + 2 = 57 are named out of 60, and
    // the remaining 3 become one more "altro" entry.
    riga("il conto dei tasti oltre i 200", ";;;;tasto tenuto 40, altro 15, doppia 2;altri 60",
         {"tasto tenuto|0|-|-||40", "altro|0|-|-||15", "doppia|0|-|-||2", "altro|0|-|-||3"});
    // No kinds named: all 7 are "altro".
    riga("conto senza i tipi", ";;;;;altri 7", {"altro|0|-|-||7"});
    // The kinds read from a word's keys together, the echoes and the space typed twice.
    riga("seguito", "1;4;r;a;sarta;seguito", {"seguito|4|r|a|sarta|1"});
    riga("inversione", "1;3;r;t;sarta;inversione", {"inversione|3|r|t|sarta|1"});
    riga("lettera aggiunta", "1;5;o;a;prato;lettera aggiunta", {"lettera aggiunta|5|o|a|prato|1"});
    riga("sillaba saltata", "1;5;c;n;medicina;sillaba saltata",
         {"sillaba saltata|5|c|n|medicina|1"});
    riga("sillaba aggiunta", "1;7;n;c;medicina;sillaba aggiunta",
         {"sillaba aggiunta|7|n|c|medicina|1"});
    riga("spazio doppio", "1;9;t;SPAZIO;tutti;spazio doppio", {"spazio doppio|9|t| |tutti|1"});
    // 30 + 2 equals the total 32, so no remainder entry is added.
    riga("il conto con i seguiti", ";;;;seguito 30, inversione 2;altri 32",
         {"seguito|0|-|-||30", "inversione|0|-|-||2"});
    QTest::newRow("nome col punto e virgola")
        << QByteArray("\"Rossi;Mario\";11;11-30-2006 10:07:45;1;1;a;s;ama;tasto vicino")
        << QStringList{"tasto vicino|1|a|s|ama|1"};
    QTest::newRow("ogni campo tra virgolette")
        << QByteArray("\"Rossi Mario\";\"11\";\"11-30-2006 10:07:45\";\"2\";\"18\";\"c\";\"h\";"
                      "\"orecchie\";\"doppia\"")
        << QStringList{"doppia|18|c|h|orecchie|1"};
    // Unlike the dash dates in DatiLett.csv, this file accepts the time without seconds.
    QTest::newRow("ora senza secondi")
        << QByteArray("Rossi Mario;11;11-30-2006 10:07;2;18;c;h;orecchie;doppia")
        << QStringList{"doppia|18|c|h|orecchie|1"};
    const QStringList nessuno;
    riga("un campo in meno", "2;18;c;h;doppia", nessuno);
    riga("un campo in più", "2;18;c;h;orecchie;doppia;x", nessuno);
    riga("tipo sconosciuto", "2;18;c;h;orecchie;boh", nessuno);
    riga("tasto sconosciuto", "2;18;c;XYZ;orecchie;doppia", nessuno);
    riga("frase non numero", "a;18;c;h;orecchie;doppia", nessuno);
    riga("virgolette non chiuse", "2;18;c;\";orecchie;doppia", nessuno);
    riga("conto non numero", ";;;;;altri molti", nessuno);
    // Kinds listing 9 when the total says 3 make the line damage.
    riga("conto più grande del totale", ";;;;altro 9;altri 3", nessuno);
    riga("due righe incollate", "2;18;c;h;orecchie;doppiaRossi Mario;11;11-30-2006 10:07:45;2",
         nessuno);
    // Here the level is a bare number, still limited to 11 to 20.
    QTest::newRow("livello fuori dai dieci")
        << QByteArray("Rossi Mario;9;11-30-2006 10:07:45;2;18;c;h;orecchie;doppia") << nessuno;
    QTest::newRow("data sbagliata")
        << QByteArray("Rossi Mario;11;31-12-2006 10:07:45;2;18;c;h;orecchie;doppia") << nessuno;
    QTest::newRow("nome vuoto") << QByteArray(";11;11-30-2006 10:07:45;2;18;c;h;orecchie;doppia")
                                << nessuno;
}

// A CR is appended to every row. Readable rows must carry level 11 and 30 November 2006, and all
// their entries share one registered name.
void TestErrori::ogniRigaSiLeggeOSiConta()
{
    QFETCH(QByteArray, riga);
    QFETCH(QStringList, letti);
    AnalizzatoreErrori a;
    LottoErrori lotto;
    const EsitoRiga esito = a.analizza(riga + "\r", lotto);
    QCOMPARE(esito, letti.isEmpty() ? EsitoRiga::Illeggibile : EsitoRiga::Record);
    QCOMPARE(descrivi(lotto), letti);
    if (!letti.isEmpty()) {
        QCOMPARE(lotto.righe.front().livello, 11);
        QCOMPARE(QDate::fromJulianDay(lotto.righe.front().giorno), QDate(2006, 11, 30));
        // Even the count lines' several entries add a single name.
        QCOMPARE(lotto.nomi.size(), 1);
    }
    // The header and empty lines are neither records nor damage.
    QCOMPARE(a.analizza(Intestazione, lotto), EsitoRiga::Intestazione);
    QCOMPARE(a.analizza(" \r", lotto), EsitoRiga::Vuota);
}

void TestErrori::laClasseScrittaAManoDaIConti()
{
    QTemporaryDir dir;
    classeScrittaAMano(dir.path());
    const Letti l(dir.path());
    // Only the last error line, the one without a kind, is unreadable.
    QCOMPARE(l.illeggibili, 1);
    QCOMPARE(l.errori.scollegati(), 1);               // Verdi's
    QCOMPARE(l.errori.senzaDettaglio(l.registro), 1); // Bianchi's second
    const quint32 rossi = l.alunno("Rossi Mario");
    const quint32 bianchi = l.alunno("Bianchi Anna");

    // One row per pupil with records, Verdi having none. The test expects Rossi, Bianchi and Neri
    // in that order.
    const std::vector<VoceErrori> classe = erroriDellaClasse(l.registro, l.errori, l.tutte());
    QCOMPARE(classe.size(), size_t(3));
    const VoceErrori& r = classe[0];
    QCOMPARE(r.alunno, rossi);
    QCOMPARE(r.esercizi, 3);
    QCOMPARE(r.senzaDettaglio, 0);
    // Estimated from each record's level, progress and errors as the record lines list them,
    // summed over Rossi's three exercises.
    QCOMPARE(r.battute,
             battuteStimate(11, 4, 4) + battuteStimate(11, 4, 0) + battuteStimate(12, 5, 250));
    // Two "mamma" lines in the first exercise plus "pizza" on 5 November.
    QCOMPARE(r.conteggi.di(TipoErrore::SuoniSimili), 3);
    QCOMPARE(r.conteggi.di(TipoErrore::TastoTenuto), 200);
    QCOMPARE(r.conteggi.di(TipoErrore::Altro), 48);
    // 4 from the first exercise, 0 from the second, and 2 lines plus 248 counted from the third.
    QCOMPARE(r.conteggi.totale(), 4 + 250);
    // Doppia 1 + suoni simili 3 + lettera saltata 1 = 5. Of the other entries, the 200 held keys
    // and the pause make 201 for Battitura, while the 48 "altro" fall in neither group.
    QCOMPARE(r.conteggi.somma(Gruppo::Ortografia), 5);
    QCOMPARE(r.conteggi.somma(Gruppo::Battitura), 201);
    // An exercise with errors but none of their lines counts on neither side of the rate.
    const VoceErrori& b = classe[1];
    QCOMPARE(b.alunno, bianchi);
    QCOMPARE(b.esercizi, 2);
    // The second exercise's 4 errors have no lines, so both its errors and its keystrokes stay out
    // of the rate.
    QCOMPARE(b.senzaDettaglio, 1);
    QCOMPARE(b.battute, battuteStimate(12, 4, 2));
    // Bianchi's single accent line over her first exercise's keystrokes.
    QCOMPARE(b.ogniCento(b.conteggi.di(TipoErrore::Accento)), 100.0 / double(b.battute));
    QCOMPARE(classe[2].conteggi.di(TipoErrore::GrafemaOmofono), 1);
    // The largest rate of a kind is marked; a kind nobody has is not.
    const auto segni = valoriMaggiori(classe, 1);
    QVERIFY(segni[0][size_t(TipoErrore::TastoTenuto)]);
    QVERIFY(!segni[1][size_t(TipoErrore::TastoTenuto)]);
    QCOMPARE(segni[1][size_t(TipoErrore::Accento)], true);
    QCOMPARE(segni[0][size_t(TipoErrore::H)] || segni[1][size_t(TipoErrore::H)], false);

    // The words: spelling mistakes only, the most frequent first, each with its kind.
    const auto parole = paroleSbagliate(l.registro, l.errori, rossi, l.tutte(), 3);
    QCOMPARE(parole.size(), size_t(3));
    QCOMPARE(parole[0].parola, QStringLiteral("mamma"));
    QCOMPARE(parole[0].volte, 2);
    QCOMPARE(parole[0].tipo, TipoErrore::SuoniSimili);
    QCOMPARE(parole[1].parola, QStringLiteral("chiodo"));
    QCOMPARE(parole[1].tipo, TipoErrore::Doppia);
    QCOMPARE(parole[2].parola, QStringLiteral("mi"));

    // Over time, by week and by month.
    const auto settimane =
        erroriNelTempo(l.registro, l.errori, rossi, l.tutte(), Periodo::Settimana);
    QCOMPARE(settimane.size(), size_t(2));
    QCOMPARE(settimane[0].inizio, QDate(2024, 9, 30));
    QCOMPARE(settimane[0].esercizi, 2);
    QCOMPARE(settimane[0].conteggi.totale(), 4);
    QCOMPARE(settimane[1].inizio, QDate(2024, 11, 4));
    QCOMPARE(settimane[1].conteggi.totale(), 250);
    const auto mesi = erroriNelTempo(l.registro, l.errori, rossi, l.tutte(), Periodo::Mese);
    // September, October and November each have an exercise. October's point exists with a total
    // of 0 because the 1 October record had no errors.
    QCOMPARE(mesi.size(), size_t(3));
    QCOMPARE(mesi[1].inizio, QDate(2024, 10, 1));
    QCOMPARE(mesi[1].conteggi.totale(), 0);
    // Three months are shown by week, nine by month.
    QCOMPARE(periodoAdatto(QDate(2024, 9, 1), QDate(2024, 12, 1)), Periodo::Settimana);
    QCOMPARE(periodoAdatto(QDate(2024, 9, 1), QDate(2025, 6, 1)), Periodo::Mese);

    // The filters apply: level 11 alone, or October alone.
    Filtro undici;
    undici.livello = l.registro.livelli().front();
    const auto soloUndici = erroriDellaClasse(l.registro, l.errori, l.tutte(undici));
    QCOMPARE(soloUndici.size(), size_t(1));
    QCOMPARE(soloUndici[0].conteggi.totale(), 4);
    // Rossi's only October exercise has no errors, so it yields no words.
    Filtro ottobre;
    ottobre.da = QDate(2024, 10, 1);
    ottobre.a = QDate(2024, 10, 31);
    QVERIFY(paroleSbagliate(l.registro, l.errori, rossi, l.tutte(ottobre), 3).empty());
}

void TestErrori::unaClasseGenerataSiLegaTuttaAiSuoiRecord()
{
    QTemporaryDir dir;
    // The benchmark generator writes the class into the folder; it must succeed before anything is
    // read.
    QVERIFY(banco::scriviClasse(dir.path(), 600, 7, 6000));
    const Letti l(dir.path());
    QCOMPARE(l.illeggibili, 0);
    QCOMPARE(l.errori.scollegati(), 0);
    QCOMPARE(l.errori.senzaDettaglio(l.registro), 0);
    // Every record's errors are its lines, whatever the kinds: the sums agree both ways.
    qint64 errori = 0;
    for (const Riga& r : l.registro.righe())
        errori += r.errori;
    QVERIFY(errori > 5000);
    const auto classe = erroriDellaClasse(l.registro, l.errori, l.tutte());
    qint64 contati = 0;
    Conteggi perTipo;
    for (const VoceErrori& v : classe) {
        QCOMPARE(v.senzaDettaglio, 0);
        contati += v.conteggi.totale();
        // Per-kind totals over the whole class, compared below with a count taken straight from
        // the file's text.
        for (int t = 0; t < NumeroTipi; ++t)
            perTipo.tipi[size_t(t)] += v.conteggi.tipi[size_t(t)];
        // A pupil's weeks add up to the pupil's row.
        qint64 nelTempo = 0;
        for (const PuntoErrori& p :
             erroriNelTempo(l.registro, l.errori, v.alunno, l.tutte(), Periodo::Settimana))
            nelTempo += p.conteggi.totale();
        QCOMPARE(nelTempo, v.conteggi.totale());
    }
    QCOMPARE(contati, errori);
    // The file's kinds, counted from its text, are the register's.
    const QList<QByteArray> righe =
        leggiFile(dir.filePath(QStringLiteral("DatiErrori.csv"))).split('\n');
    Conteggi dalTesto;
    for (const QByteArray& r : righe.mid(1))
        if (!r.isEmpty())
            ++dalTesto
                  .tipi[size_t(*tipoDaNome(QString::fromLatin1(r.trimmed().split(';').last())))];
    QCOMPARE(dalTesto.tipi, perTipo.tipi);
    QVERIFY(perTipo.somma(Gruppo::Ortografia) > 0 && perTipo.somma(Gruppo::Battitura) > 0);
}

void TestErrori::ilFileSiSegueMentreCresce()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("DatiErrori.csv"));
    LettoreErrori lettore(dir.path());
    // Older results have no such file: no lines, and no fault.
    LetturaErrori l = lettore.leggi();
    QCOMPARE(l.file.stato, StatoFile::Stato::FileMancante);
    QVERIFY(l.lotto.righe.empty());

    const QByteArray prima = "Rossi Mario;11;09-30-2024 09:00:00;1;5;c;h;chiodo;doppia\r\n";
    const QByteArray seconda = "Rossi Mario;11;09-30-2024 09:00:00;3;10;m;n;mamma;suoni simili";
    // The header, one whole line, and the first 20 bytes of the next line without a line end, as a
    // write caught midway.
    scrivi(file, Intestazione + "\r\n" + prima + seconda.first(20));
    l = lettore.leggi();
    QCOMPARE(l.file.stato, StatoFile::Stato::Letto);
    // The first read of the file starts from its beginning.
    QVERIFY(l.daCapo);
    QCOMPARE(l.lotto.righe.size(), size_t(1));
    QVERIFY(l.file.rigaInAttesa); // a writer is half way through its line
    QFile f(file);
    QVERIFY(f.open(QIODevice::Append));
    // The rest of the second line, then one line that cannot be read.
    f.write(seconda.mid(20) + "\r\nrotta\r\n");
    f.close();
    l = lettore.leggi();
    // The second read continues where the first stopped instead of starting over.
    QVERIFY(!l.daCapo);
    // Words are numbered on from those handed before: only the new one comes.
    QCOMPARE(l.lotto.righe.size(), size_t(1));
    QCOMPARE(l.lotto.righe[0].tipoErrore(), TipoErrore::SuoniSimili);
    QCOMPARE(l.lotto.righe[0].posizione, 10);
    // "chiodo" went out with the first read, so only "mamma" is new here.
    QCOMPARE(l.lotto.parole, QStringList{"mamma"});
    // "rotta" is counted as unreadable.
    QCOMPARE(l.file.illeggibili, 1);
    QVERIFY(!l.file.rigaInAttesa);
    // A read with nothing appended reports no change.
    QVERIFY(!lettore.leggi().cambiata());

    // Rewritten in place (a spreadsheet saved it): read again from the start.
    scrivi(file, Intestazione + "\r\n" + seconda + "\r\n" + prima);
    l = lettore.leggi();
    QVERIFY(l.daCapo);
    QCOMPARE(l.lotto.righe.size(), size_t(2));
    // Under another letter case, as a copy from Windows may be: another file, read again.
    QVERIFY(QFile::rename(file, dir.filePath(QStringLiteral("DATIERRORI.CSV"))));
    l = lettore.leggi();
    QVERIFY(l.daCapo);
    QCOMPARE(l.lotto.righe.size(), size_t(2));
}

void TestErrori::laSchedaPerIGenitori()
{
    QTemporaryDir dir;
    classeScrittaAMano(dir.path());
    const Letti l(dir.path());
    // An empty selection gives every pupil with records, in name order; Verdi has only error lines
    // and gets no sheet.
    const std::vector<quint32> alunni = alunniDelleSchede(l.registro, {});
    QCOMPARE(alunni, (std::vector<quint32>{l.alunno("Bianchi Anna"), l.alunno("Neri Ada"),
                                           l.alunno("Rossi Mario")}));
    // Only the pupils admitted by "ross" get sheets.
    QCOMPARE(alunniDelleSchede(l.registro, l.registro.alunniAmmessi(QStringLiteral("ross"))),
             std::vector<quint32>{l.alunno("Rossi Mario")});

    // Rossi: three exercises over 37 days; speeds 80, 85, then 70.
    const SchedaAlunno r = schedaAlunno(l.registro, l.errori, l.alunno("Rossi Mario"), l.tutte());
    QCOMPARE(r.esercizi, 3);
    QCOMPARE(r.livelli, (QList<int>{11, 12}));
    QCOMPARE(r.primo, QDate(2024, 9, 30));
    QCOMPARE(r.ultimo, QDate(2024, 11, 5));
    QCOMPARE(r.velocitaInizio, std::optional<qint64>(80));
    QCOMPARE(r.velocitaOra, std::optional<qint64>(70));
    // The days count both ends, 30 September to 5 November being 37, so 3 / (37 / 7) is about
    // 0.568. Comparing in thousandths avoids an exact floating-point match.
    QCOMPARE(qRound(r.eserciziPerSettimana * 1000), qRound(3.0 / (37.0 / 7.0) * 1000));
    // Spelling kinds only, the most frequent first, ties in the order of the kinds; a pause, a
    // held key and the keys counted without detail are not spelling.
    QCOMPARE(r.tipi.size(), 3);
    QCOMPARE(r.tipi[0].tipo, TipoErrore::SuoniSimili);
    QCOMPARE(r.tipi[0].volte, 3);
    QCOMPARE(r.tipi[0].esempio, QStringLiteral("mamma"));
    // Doppia and lettera saltata tie at 1, and come in the order of the kinds.
    QCOMPARE(r.tipi[1].tipo, TipoErrore::Doppia);
    QCOMPARE(r.tipi[1].esempio, QStringLiteral("chiodo"));
    QCOMPARE(r.tipi[2].tipo, TipoErrore::LetteraSaltata);
    QCOMPARE(r.tipi[2].esempio, QStringLiteral("mi")); // short, but the only one

    // One exercise: a speed now, none at the start; a week at least.
    const SchedaAlunno n = schedaAlunno(l.registro, l.errori, l.alunno("Neri Ada"), l.tutte());
    QCOMPARE(n.velocitaInizio, std::nullopt);
    QCOMPARE(n.velocitaOra, std::optional<qint64>(60));
    // One exercise on one day gives 1.0, since the span counts as at least a week.
    QCOMPARE(n.eserciziPerSettimana, 1.0);
    QCOMPARE(n.tipi[0].esempio, QStringLiteral("acqua"));
    // The filters apply: no exercise in the period, an empty sheet.
    Filtro giugno;
    giugno.da = QDate(2025, 6, 1);
    QCOMPARE(schedaAlunno(l.registro, l.errori, l.alunno("Neri Ada"), l.tutte(giugno)).esercizi, 0);
    // The wording meant for parents must not contain any kind's own name.
    for (const TipoFrequente& t : r.tipi)
        QVERIFY(!tipoPerGenitori(t.tipo).contains(nomeTipo(t.tipo)));

    // With a class list, a listed pupil who never practised gets a sheet too, in name order.
    Letti conElenco(dir.path());
    conElenco.registro.impostaElenco({{QStringLiteral("Bianchi Anna"), {}},
                                      {QStringLiteral("Conti Luca"), {}},
                                      {QStringLiteral("Neri Ada"), {}},
                                      {QStringLiteral("Rossi Mario"), {}}});
    const std::vector<quint32> tutti = alunniDelleSchede(conElenco.registro, {});
    QCOMPARE(tutti.size(), size_t(4));
    // The four listed names sort as Bianchi, Conti, Neri, Rossi, so index 1 is Conti Luca, who has
    // no records.
    QCOMPARE(conElenco.registro.alunno(tutti[1]).nome, QStringLiteral("Conti Luca"));
    QCOMPARE(
        schedaAlunno(conElenco.registro, conElenco.errori, tutti[1], conElenco.tutte()).esercizi,
        0);
}

void TestErrori::iSeguitiContanoNegliErroriMaInNessunTipo()
{
    QTemporaryDir dir;
    QDir d(dir.path());
    // "satra" for "sarta", its echoes, a similar sound, and 40 keys past the limit, 30 of them
    // echoes: 46 errors.
    scrivi(d.filePath(QStringLiteral("DatiLett.csv")),
           "Nome alunno;Esercizio;Punti-B/m;Errori;Data;Avanzamento\r\n"
           "Rossi Mario; VelmoraLettere Liv11; 80; 46;09-30-2024 09:00:00; 4\r\n");
    const QByteArray inizio = "Rossi Mario;11;09-30-2024 09:00:00;";
    scrivi(d.filePath(QStringLiteral("DatiErrori.csv")),
           Intestazione + "\r\n" + inizio + "1;3;r;t;sarta;inversione\r\n" + inizio +
               "1;4;r;a;sarta;seguito\r\n" + inizio + "1;4;r;SPAZIO;sarta;seguito\r\n" + inizio +
               "1;4;r;t;sarta;seguito\r\n" + inizio + "2;1;m;n;mamma;suoni simili\r\n" + inizio +
               "2;2;a;s;mamma;tasto vicino\r\n" + inizio +
               ";;;;seguito 30, doppia 10;altri 40\r\n");
    // Six detailed lines plus 40 counted make the record's 46.
    const Letti l(dir.path());
    QCOMPARE(l.illeggibili, 0);
    const auto classe = erroriDellaClasse(l.registro, l.errori, l.tutte());
    QCOMPARE(classe.size(), size_t(1));
    const Conteggi& c = classe[0].conteggi;
    // Three echo lines plus 30 counted give 33, and none of them goes to the Seguito kind.
    QCOMPARE(c.seguiti, 33);
    QCOMPARE(c.di(TipoErrore::Seguito), 0);
    QCOMPARE(c.totale(), 46); // the record's errors
    // 46 − 33 echoes − 1 near key leaves 12: inversione 1, suoni simili 1 and doppia 10.
    QCOMPARE(c.somma(Gruppo::Ortografia), 12);
    QCOMPARE(c.somma(Gruppo::Altro), 0);
    QCOMPARE(c.somma(Categoria::Fonologici), 2);
    QCOMPARE(c.somma(Categoria::AccentiDoppie), 10);
    QCOMPARE(c.somma(Categoria::Battitura), 1);
    // No column, bar or word for them.
    QVERIFY(std::find(tipiInOrdine().begin(), tipiInOrdine().end(), TipoErrore::Seguito) ==
            tipiInOrdine().end());
    const auto parole =
        paroleSbagliate(l.registro, l.errori, l.alunno("Rossi Mario"), l.tutte(), 5);
    // "sarta" appears once, under its inversion, because its three echo lines are not counted as
    // words.
    QCOMPARE(parole.size(), size_t(2));
    QCOMPARE(parole[0].parola, QStringLiteral("mamma"));
    QCOMPARE(parole[1].parola, QStringLiteral("sarta"));
    QCOMPARE(parole[1].volte, 1);
    QCOMPARE(parole[1].tipo, TipoErrore::Inversione);
    const SchedaAlunno s = schedaAlunno(l.registro, l.errori, l.alunno("Rossi Mario"), l.tutte());
    // Doppia's 10 counted errors rank first. Suoni simili and inversione tie at 1 and follow in
    // the order of the kinds.
    QCOMPARE(s.tipi.size(), 3);
    QCOMPARE(s.tipi[0].tipo, TipoErrore::Doppia);
    QCOMPARE(s.tipi[1].tipo, TipoErrore::SuoniSimili);
    QCOMPARE(s.tipi[2].tipo, TipoErrore::Inversione);
    QCOMPARE(s.tipi[2].esempio, QStringLiteral("sarta"));
    const auto settimane = erroriNelTempo(l.registro, l.errori, l.alunno("Rossi Mario"), l.tutte(),
                                          Periodo::Settimana);
    QCOMPARE(settimane.size(), size_t(1));
    // Echoes stay in the weekly point even though no kind shows them.
    QCOMPARE(settimane[0].conteggi.seguiti, 33);
}

// Each row gives level, date, phrase, position, keys, word and kind after the name. The word
// written is rebuilt from them, or none is expected.
void TestErrori::laParolaScrittaSiRicostruisceDallaRiga_data()
{
    QTest::addColumn<QByteArray>("riga");
    QTest::addColumn<QString>("esempio"); // "written|right"; empty: none
    const QByteArray inizio = "Rossi Mario;";
    auto riga = [&](const char* nome, const QByteArray& coda, const char* esempio) {
        QTest::newRow(nome) << inizio + coda << QString::fromUtf8(esempio);
    };
    // 'n' typed where the 'a' of "una" was expected, as a doubled letter, gives "unna".
    riga("doppia aggiunta", "11;11-30-2006 10:07:45;1;3;a;n;una;doppia", "unna|una");
    riga("suoni simili", "11;11-30-2006 10:07:45;2;1;n;m;non;suoni simili", "mon|non");
    riga("grafema omofono", "15;11-30-2006 10:07:45;1;22;c;q;scuola;grafema omofono",
         "squola|scuola");
    riga("la stessa parola altrove nel livello",
         "12;11-30-2006 10:07:45;1;14;m;n;mamma;suoni simili", "namma|mamma");
    // 'n' typed where the "c" of "medicina" was expected, as a skipped syllable, drops "ci" and
    // gives "medina".
    riga("sillaba saltata", "12;11-30-2006 10:07:45;1;21;c;n;medicina;sillaba saltata",
         "medina|medicina");
    // A line of the bank before its mend: no phrase has the word there any more.
    riga("parola della vecchia banca", "16;11-30-2006 10:07:45;1;27;\xe8;\xe9;perch\xe8;variante",
         "");
    // A typed 'x' cannot be a doubled letter, so no word is rebuilt.
    riga("un tasto che non mostra il tipo", "11;11-30-2006 10:07:45;1;3;a;x;una;doppia", "");
    riga("un seguito", "11;11-30-2006 10:07:45;1;3;a;n;una;seguito", "");
}

void TestErrori::laParolaScrittaSiRicostruisceDallaRiga()
{
    QFETCH(QByteArray, riga);
    QFETCH(QString, esempio);
    AnalizzatoreErrori a;
    LottoErrori lotto;
    QCOMPARE(a.analizza(riga, lotto), EsitoRiga::Record);
    const ErroreLetto& e = lotto.righe.front();
    // The word is taken from the 1-based index the line was given in lotto.parole.
    const auto scritta = esempioDellErrore(e, lotto.parole.at(qsizetype(e.parola) - 1));
    // Compared as "written|right", or as an empty string when nothing could be rebuilt.
    QCOMPARE(scritta ? scritta->scritta + u'|' + scritta->giusta : QString(), esempio);
}

QTEST_GUILESS_MAIN(TestErrori)
#include "tst_errori.moc"
