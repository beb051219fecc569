// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The Debian package as a technician gets it: made by CPack from this build, its files, its
// control fields, and the program it holds finding its data where the package put it.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace {

// The icon sizes of the desktop's icon theme every program ships.
constexpr int Lati[] = {16, 32, 48, 64, 128, 256};

// codice is -1 when the process did not start, timed out or crashed, and uscita then holds the Qt
// error text instead of the tool's output.
struct Esito
{
    int codice = -1;
    QString uscita;
};

// Waits up to msMassimi milliseconds, ten minutes by default; an empty cartella keeps the test's
// own working directory.
Esito esegui(const QString& programma, const QStringList& argomenti,
             const QString& cartella = QString(), int msMassimi = 600000)
{
    QProcess p;
    // Merging stdout and stderr lets a failing check print everything the tool said in one
    // message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!cartella.isEmpty())
        p.setWorkingDirectory(cartella);
    p.start(programma, argomenti);
    // A timeout, a start failure or a crash all map to -1, so callers expecting 0 or 1 see a
    // failure.
    if (!p.waitForFinished(msMassimi) || p.exitStatus() != QProcess::NormalExit)
        return {-1, programma + QStringLiteral(" did not finish: ") + p.errorString()};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The lines of a list kept beside this test, without comments and blank lines.
QStringList lista(const char* nome)
{
    // A missing list aborts the whole test program through qFatal instead of failing a single
    // test.
    QFile f(QStringLiteral(ELENCHI) + u'/' + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", nome);
    QStringList righe;
    // Each line is trimmed, so indented comments, blank lines and carriage returns are dropped
    // too: "  # note" is skipped.
    for (const QByteArray& r : f.readAll().split('\n')) {
        const QString riga = QString::fromUtf8(r).trimmed();
        if (!riga.isEmpty() && !riga.startsWith(u'#'))
            righe << riga;
    }
    return righe;
}

// Returns every file under radice/sotto, hidden and system files included, as paths relative to
// radice and sorted, e.g. "usr/bin/prog"; folders are not listed, so an empty folder is invisible.
QStringList filesSotto(const QString& radice, const QString& sotto = QString())
{
    QStringList trovati;
    QDirIterator it(radice + u'/' + sotto, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        trovati << QDir(radice).relativeFilePath(it.next());
    trovati.sort();
    return trovati;
}

} // namespace

class TestPacchetto : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void ilPacchettoTieneEsattamenteIFileAttesi();
    void leIconeHannoLaLoroDimensione_data();
    void leIconeHannoLaLoroDimensione();
    void ilControlloDescriveIlPacchetto();
    void ilControlloDichiaraLeDipendenze_data();
    void ilControlloDichiaraLeDipendenze();
    void ilChangelogSaleDiVersioneInVersione();
    void ilCopyrightELeggibileDallaMacchina();
    void ogniProgrammaHaLaPaginaDiManuale_data();
    void ogniProgrammaHaLaPaginaDiManuale();
    void iProgrammiProteggonoLoStack_data();
    void iProgrammiProteggonoLoStack();
    void lintianNonTrovaErroriNeAvvisi();
    void voceDelDesktopEMetadatiSonoValidi();
    void ilProgrammaEstrattoTrovaISuoiDati();

  private:
    // Holds the CPack output, the extracted tree and the unpacked changelog; QTemporaryDir removes
    // it when the test object is destroyed.
    QTemporaryDir m_cartella;
    QString m_deb;
    QString m_radice;
    // Control fields by name; continuation lines are appended after a newline, so Description
    // keeps its summary on the first line.
    std::map<QString, QString> m_controllo;
};

// Builds the package once, extracts it and parses its control fields; the other tests read only
// these members, so a failure here stops the run.
void TestPacchetto::initTestCase()
{
    QVERIFY(m_cartella.isValid());
    const QString uscita = m_cartella.filePath(QStringLiteral("uscita"));
    const Esito cpack =
        esegui(QStringLiteral(CPACK_COMANDO),
               {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                QStringLiteral(CPACK_CONFIG), QStringLiteral("-B"), uscita});
    QVERIFY2(cpack.codice == 0, qPrintable(cpack.uscita));
    // Exactly one matching .deb must come out, so m_deb names a single unambiguous file.
    const QStringList deb = QDir(uscita).entryList({QStringLiteral("velmora_*.deb")}, QDir::Files);
    QCOMPARE(deb.size(), 1);
    m_deb = QDir(uscita).filePath(deb.front());

    m_radice = m_cartella.filePath(QStringLiteral("radice"));
    const Esito estrai =
        esegui(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_radice});
    QVERIFY2(estrai.codice == 0, qPrintable(estrai.uscita));

    const Esito campi = esegui(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb});
    QVERIFY2(campi.codice == 0, qPrintable(campi.uscita));
    QString campo;
    // A line starting with a space continues the previous field; any other must read "Name: value"
    // with the colon after at least one character. "Description: Sum" then " Long" gives
    // "Sum\nLong", and a " ." line becomes "." after mid(1) drops the space.
    for (const QString& riga : campi.uscita.split(u'\n', Qt::SkipEmptyParts)) {
        if (riga.startsWith(u' ') && !campo.isEmpty()) {
            m_controllo[campo] += u'\n' + riga.mid(1);
        } else {
            const qsizetype duePunti = riga.indexOf(u':');
            QVERIFY2(duePunti > 0, qPrintable(riga));
            campo = riga.left(duePunti);
            m_controllo[campo] = riga.mid(duePunti + 1).trimmed();
        }
    }
}

// Compares the whole extracted tree with the list, so an extra file fails like a missing one; a
// line holding {lato} yields six paths, from 16 to 256, e.g. ".../{lato}x{lato}/apps/a.png" gives
// ".../16x16/apps/a.png" and five more.
void TestPacchetto::ilPacchettoTieneEsattamenteIFileAttesi()
{
    QStringList attesi;
    for (const QString& riga : lista("file_attesi.txt")) {
        if (!riga.contains(QStringLiteral("{lato}"))) {
            attesi << riga;
            continue;
        }
        for (int lato : Lati)
            attesi << QString(riga).replace(QStringLiteral("{lato}"), QString::number(lato));
    }
    attesi.sort();
    QCOMPARE(filesSotto(m_radice), attesi);
}

void TestPacchetto::leIconeHannoLaLoroDimensione_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lato");
    for (const QString& f : filesSotto(m_radice, QStringLiteral("usr/share/icons/hicolor"))) {
        // The backreference accepts only square folders such as "48x48", and the captured side is
        // the row's expected size; any other file under hicolor gets 0 and takes the scalable
        // path.
        static const QRegularExpression cartella(QStringLiteral("/(\\d+)x\\1/apps/[^/]+\\.png$"));
        const QRegularExpressionMatch m = cartella.match(f);
        QTest::newRow(qPrintable(f)) << f << (m.hasMatch() ? m.captured(1).toInt() : 0);
    }
}

void TestPacchetto::leIconeHannoLaLoroDimensione()
{
    QFETCH(QString, file);
    QFETCH(int, lato);
    const QString percorso = m_radice + u'/' + file;
    // A fixed-size icon must have exactly the side its folder names and must carry an alpha
    // channel.
    if (lato > 0) {
        const QImage icona(percorso);
        QCOMPARE(icona.size(), QSize(lato, lato));
        QVERIFY(icona.hasAlphaChannel());
        return;
    }
    // The scalable icon: a real drawing of the same picture as the fixed sizes.
    QVERIFY2(file.contains(QStringLiteral("/scalable/apps/")) &&
                 file.endsWith(QStringLiteral(".svg")),
             qPrintable(file));
    QSvgRenderer svg(percorso);
    QVERIFY(svg.isValid());
    // The SVG is rendered onto a transparent 64x64 canvas, then compared with the PNG whose path
    // swaps "/scalable/" for "/64x64/" and ".svg" for ".png"; a missing PNG gives a null image
    // whose size comparison fails.
    QImage disegno(64, 64, QImage::Format_ARGB32);
    disegno.fill(Qt::transparent);
    QPainter p(&disegno);
    svg.render(&p);
    p.end();
    QString png = percorso;
    png.replace(QStringLiteral("/scalable/"), QStringLiteral("/64x64/"))
        .replace(QStringLiteral(".svg"), QStringLiteral(".png"));
    const QImage fisso = QImage(png).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(fisso.size(), disegno.size());
    int diversi = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb a = disegno.pixel(x, y);
            const QRgb b = fisso.pixel(x, y);
            // A pixel differs when its four channel differences sum above 96, e.g. 40 red + 40
            // green + 20 alpha = 100; smaller antialiasing differences pass.
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b)) >
                96)
                ++diversi;
        }
    // 64*64/50 is 81 in integer division, so at most 80 differing pixels out of 4096 pass, just
    // under 2%.
    QVERIFY2(diversi < 64 * 64 / 50, qPrintable(QString::number(diversi)));
}

void TestPacchetto::ilControlloDescriveIlPacchetto()
{
    // The expected architecture is the host's own as dpkg reports it, so the package must be built
    // for the machine running the test.
    const Esito architettura =
        esegui(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(m_controllo["Package"], QStringLiteral("velmora"));
    QCOMPARE(m_controllo["Version"], QStringLiteral(VELMORA_VERSIONE_PACCHETTO));
    QCOMPARE(m_controllo["Architecture"], architettura.uscita.trimmed());
    QCOMPARE(m_controllo["Section"], QStringLiteral("education"));
    // The maintainer must read "Name <local@domain>", with no angle brackets in the name and no
    // space or second @ in the address.
    QVERIFY2(QRegularExpression(QStringLiteral("^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$"))
                 .match(m_controllo["Maintainer"])
                 .hasMatch(),
             qPrintable(m_controllo["Maintainer"]));
    // A summary line, then a long description.
    const QStringList descrizione = m_controllo["Description"].split(u'\n');
    // At least three lines: a nonempty summary and two or more lines of long description.
    QVERIFY2(descrizione.size() > 2 && !descrizione.front().isEmpty(),
             qPrintable(m_controllo["Description"]));
    QFileInfo deb(m_deb);
    // The file name must follow the name_version_architecture.deb pattern built from the parsed
    // fields.
    QCOMPARE(deb.fileName(), QStringLiteral("velmora_%1_%2.deb")
                                 .arg(m_controllo["Version"], m_controllo["Architecture"]));
}

void TestPacchetto::ilControlloDichiaraLeDipendenze_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("voce");
    const QString raccomandata = QStringLiteral("Recommends: ");
    // Lines starting "Recommends: " become rows for that field without the prefix; every other
    // line is checked against Depends.
    for (const QString& riga : lista("dipendenze_attese.txt")) {
        if (riga.startsWith(raccomandata))
            QTest::newRow(qPrintable(riga))
                << QStringLiteral("Recommends") << riga.mid(raccomandata.size());
        else
            QTest::newRow(qPrintable(riga)) << QStringLiteral("Depends") << riga;
    }
}

void TestPacchetto::ilControlloDichiaraLeDipendenze()
{
    QFETCH(QString, campo);
    QFETCH(QString, voce);
    // Fields split on ", ", so a declared "libx (>= 1.2)" matches the plain expected name "libx";
    // an expected entry holding "|" must equal a whole declared alternative group such as "a | b".
    // An absent field gives one empty entry, which matches nothing.
    const QStringList dichiarate = m_controllo[campo].split(QStringLiteral(", "));
    bool trovata = false;
    for (const QString& d : dichiarate) {
        // A plain name matches its entry whatever the version; alternatives match whole.
        const QString nome = voce.contains(u'|') ? d : d.section(u' ', 0, 0);
        trovata = trovata || nome == voce;
    }
    QVERIFY2(trovata, qPrintable(m_controllo[campo]));
}

// Every version the changelog names is newer than the one below it, and the package's own is at
// the top: so a build installs over every release before it.
void TestPacchetto::ilChangelogSaleDiVersioneInVersione()
{
    const QString changelog = m_cartella.filePath(QStringLiteral("changelog"));
    // The paths reach the shell as $0 and $1 instead of being pasted into the command text, so
    // spaces in the temporary path survive.
    const Esito gzip = esegui(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$0\" > \"$1\""),
         m_radice + QStringLiteral("/usr/share/doc/velmora/changelog.Debian.gz"), changelog});
    QVERIFY2(gzip.codice == 0, qPrintable(gzip.uscita));
    const Esito voci = esegui(QStringLiteral("dpkg-parsechangelog"),
                              {QStringLiteral("-l"), changelog, QStringLiteral("--format"),
                               QStringLiteral("rfc822"), QStringLiteral("--all")});
    // Any "warning" in the merged output fails the test even when the exit code is 0.
    QVERIFY2(voci.codice == 0 && !voci.uscita.contains(QStringLiteral("warning")),
             qPrintable(voci.uscita));
    QStringList versioni;
    // With --all, each changelog entry prints as its own paragraph with a Version line, in the
    // changelog's order.
    static const QRegularExpression versione(QStringLiteral("(?m)^Version: (\\S+)$"));
    for (auto v = versione.globalMatch(voci.uscita); v.hasNext();)
        versioni << v.next().captured(1);
    QVERIFY2(versioni.size() >= 2, qPrintable(voci.uscita)); // this one and the last release
    QCOMPARE(versioni.front(), m_controllo["Version"]);
    // dpkg's ordering handles epochs and tildes that string comparison gets wrong: 1.0~rc1 is
    // below 1.0, so "1.0" over "1.0~rc1" passes.
    for (qsizetype i = 1; i < versioni.size(); ++i)
        QVERIFY2(
            esegui(QStringLiteral("dpkg"), {QStringLiteral("--compare-versions"), versioni[i - 1],
                                            QStringLiteral("gt"), versioni[i]})
                    .codice == 0,
            qPrintable(versioni[i - 1] + QStringLiteral(" is not above ") + versioni[i]));
}

// The copyright file in Debian's machine-readable format: every licence a group of files is under
// is spelled out or names its text among the system's common licences.
void TestPacchetto::ilCopyrightELeggibileDallaMacchina()
{
    QFile f(m_radice + QStringLiteral("/usr/share/doc/velmora/copyright"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList paragrafi =
        QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\n\\s*\n")));
    QVERIFY2(paragrafi.front().startsWith(QStringLiteral(
                 "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")),
             qPrintable(paragrafi.front()));
    // Only a single-token licence line matches, so "License: GPL-3+ or MIT" gives an empty name.
    static const QRegularExpression licenza(QStringLiteral("(?m)^License: (\\S+)$"));
    static const QRegularExpression comune(
        QStringLiteral("\"(/usr/share/common-licenses/[^\"]+)\""));
    std::map<QString, QString> usate; // licence -> the files under it
    QStringList definite;
    for (const QString& p : paragrafi.mid(1)) {
        const QString nome = licenza.match(p).captured(1);
        if (p.startsWith(QStringLiteral("Files: "))) {
            QVERIFY2(!nome.isEmpty() && p.contains(QStringLiteral("\nCopyright: ")), qPrintable(p));
            // Only the "Files:" line is kept, for the message; a later paragraph under the same
            // licence replaces it.
            usate[nome] = p.section(u'\n', 0, 0);
        } else if (p.startsWith(QStringLiteral("License: "))) {
            const QString testo = comune.match(p).captured(1);
            QVERIFY2(testo.isEmpty() || QFileInfo::exists(testo), qPrintable(testo));
            definite << nome;
        }
    }
    // The catch-all "Files: *" must be under GPL-3+; if nothing uses GPL-3+, operator[] inserts an
    // empty string and the comparison fails.
    QCOMPARE(usate["GPL-3+"], QStringLiteral("Files: *"));
    // Each licence used needs a standalone paragraph; a defined but unused one passes.
    for (const auto& [nome, file] : usate)
        QVERIFY2(definite.contains(nome), qPrintable(file + QStringLiteral(": ") + nome));
}

void TestPacchetto::ogniProgrammaHaLaPaginaDiManuale_data()
{
    QTest::addColumn<QString>("programma");
    QTest::addColumn<QString>("lingua"); // the folder under man/, empty for the fallback
    QTest::addColumn<QString>("nome");   // the heading of the NAME section
    // Two rows per file in usr/bin: the Italian page under man/it/ with the heading NOME, and the
    // fallback page with NAME.
    for (const QString& f : filesSotto(m_radice, QStringLiteral("usr/bin"))) {
        const QString programma = QFileInfo(f).fileName();
        QTest::newRow(qPrintable(programma + QStringLiteral(" it")))
            << programma << QStringLiteral("it/") << QStringLiteral("NOME");
        QTest::newRow(qPrintable(programma + QStringLiteral(" en")))
            << programma << QString() << QStringLiteral("NAME");
    }
}

// Each program's page in Italian and in the English read in any other language: gzipped, shown by
// man without a warning, and indexed for `man -k` under the program's name.
void TestPacchetto::ogniProgrammaHaLaPaginaDiManuale()
{
    QFETCH(QString, programma);
    QFETCH(QString, lingua);
    QFETCH(QString, nome);
    // For "it/" the pattern is usr/share/man/it/manN/prog.N.gz, for the fallback
    // usr/share/man/manN/prog.N.gz; escaping makes a dot in the name literal, and exactly one
    // match is required.
    const QRegularExpression posto(QStringLiteral("^usr/share/man/%1man[1-8]/%2\\.[1-8]\\.gz$")
                                       .arg(lingua, QRegularExpression::escape(programma)));
    const QStringList pagine = filesSotto(m_radice, QStringLiteral("usr/share/man")).filter(posto);
    QCOMPARE(pagine.size(), 1);
    const QString pagina = m_radice + u'/' + pagine.front();

    QProcess man;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // A fixed width and the C.UTF-8 locale keep the output the same whatever the user's language;
    // --warnings sends formatter complaints to stderr, which must stay empty.
    ambiente.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    man.setProcessEnvironment(ambiente);
    man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"),
                                      QStringLiteral("UTF-8"), QStringLiteral("-l"), pagina});
    QVERIFY(man.waitForFinished(60000));
    const QString errori = QString::fromUtf8(man.readAllStandardError());
    const QString testo = QString::fromUtf8(man.readAllStandardOutput());
    QVERIFY2(man.exitCode() == 0 && errori.isEmpty(), qPrintable(errori));
    // A section heading stands on its own line of the formatted text, e.g. "\nNOME\n".
    QVERIFY2(testo.contains(u'\n' + nome + u'\n'), qPrintable(testo));
    if (programma == QStringLiteral("velmora"))
        QVERIFY2(testo.contains(QStringLiteral("--verifica")), qPrintable(testo));

    // lexgrog reads the NAME section for the whatis index; its quoted line must begin with the
    // program name and " - ".
    const Esito indice = esegui(QStringLiteral("lexgrog"), {pagina});
    QVERIFY2(indice.codice == 0 && indice.uscita.contains(u'"' + programma + QStringLiteral(" - ")),
             qPrintable(indice.uscita));
}

void TestPacchetto::iProgrammiProteggonoLoStack_data()
{
    QTest::addColumn<QString>("programma");
    for (const QString& f : filesSotto(m_radice, QStringLiteral("usr/bin")))
        QTest::newRow(qPrintable(f)) << f;
}

// lintian looks for the other hardening flags; the stack protector shows as its failure handler.
void TestPacchetto::iProgrammiProteggonoLoStack()
{
    QFETCH(QString, programma);
    const Esito simboli =
        esegui(QStringLiteral("readelf"),
               {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), m_radice + u'/' + programma});
    QVERIFY2(simboli.codice == 0, qPrintable(simboli.uscita));
    // The leading space and trailing @ match the symbol whole, with its version suffix; -W keeps
    // readelf from truncating long names.
    QVERIFY(simboli.uscita.contains(QStringLiteral(" __stack_chk_fail@")));
}

void TestPacchetto::lintianNonTrovaErroriNeAvvisi()
{
    // With --fail-on none the exit code stays 0 whatever lintian finds, so nonzero means lintian
    // itself failed; errors, warnings and any hardening tag, even at info level, are picked from
    // the output.
    const Esito lintian = esegui(QStringLiteral("lintian"),
                                 {QStringLiteral("--pedantic"), QStringLiteral("--display-info"),
                                  QStringLiteral("--fail-on"), QStringLiteral("none"), m_deb});
    QVERIFY2(lintian.codice == 0, qPrintable(lintian.uscita));
    QStringList gravi;
    for (const QString& riga : lintian.uscita.split(u'\n'))
        if (riga.startsWith(QStringLiteral("E: ")) || riga.startsWith(QStringLiteral("W: ")) ||
            riga.contains(QStringLiteral(" hardening-")))
            gravi << riga;
    QVERIFY2(gravi.isEmpty(), qPrintable(gravi.join(u'\n')));
}

void TestPacchetto::voceDelDesktopEMetadatiSonoValidi()
{
    const QStringList metadati = filesSotto(m_radice, QStringLiteral("usr/share/metainfo"));
    const QStringList voci = filesSotto(m_radice, QStringLiteral("usr/share/applications"));
    // Both folders must be nonempty, so a package that ships neither fails instead of looping over
    // nothing.
    QVERIFY(!metadati.isEmpty());
    QVERIFY(!voci.isEmpty());
    for (const QString& m : metadati) {
        const Esito valida =
            esegui(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"), m_radice + u'/' + m});
        QVERIFY2(valida.codice == 0, qPrintable(valida.uscita));
        // Its newest release, first as AppStream orders them, is this version of the programs.
        QFile xml(m_radice + u'/' + m);
        QVERIFY(xml.open(QIODevice::ReadOnly));
        // Without any release element the capture is empty and the comparison fails.
        QCOMPARE(QRegularExpression(QStringLiteral("<release version=\"([^\"]+)\""))
                     .match(QString::fromUtf8(xml.readAll()))
                     .captured(1),
                 QStringLiteral(VELMORA_VERSIONE));
    }
    for (const QString& v : voci) {
        const QString percorso = m_radice + u'/' + v;
        const Esito valida = esegui(QStringLiteral("desktop-file-validate"), {percorso});
        // The validator must print nothing, so hints fail as well as errors.
        QVERIFY2(valida.codice == 0 && valida.uscita.isEmpty(), qPrintable(valida.uscita));
        // The entry starts a program of the package and shows an icon of the package.
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString testo = QString::fromUtf8(f.readAll());
        // Only the first token is taken: "prog %U" gives "prog", while an absolute Exec path
        // doubles /usr/bin and fails the executable check.
        const QString exec =
            QRegularExpression(QStringLiteral("(?m)^Exec=(\\S+)")).match(testo).captured(1);
        const QString icona =
            QRegularExpression(QStringLiteral("(?m)^Icon=(\\S+)")).match(testo).captured(1);
        QVERIFY2(QFileInfo(m_radice + QStringLiteral("/usr/bin/") + exec).isExecutable(),
                 qPrintable(exec));
        QVERIFY2(QFileInfo::exists(m_radice +
                                   QStringLiteral("/usr/share/icons/hicolor/scalable/apps/") +
                                   icona + QStringLiteral(".svg")),
                 qPrintable(icona));
        // The icon must exist as a PNG at each of the six sizes in Lati, besides the scalable SVG.
        for (int lato : Lati)
            QVERIFY2(
                QFileInfo::exists(m_radice +
                                  QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/").arg(lato) +
                                  icona + QStringLiteral(".png")),
                qPrintable(icona));
    }
}

void TestPacchetto::ilProgrammaEstrattoTrovaISuoiDati()
{
    // Running from an empty folder means any data found must come from the installed locations,
    // not the working directory.
    QTemporaryDir vuota; // a working folder without sounds, as the desktop menu gives
    const QString programma = m_radice + QStringLiteral("/usr/bin/velmora");
    // canonicalPath resolves symlinks in the temporary path, so both sides of the comparison are
    // written alike.
    const QString dati = QDir(m_radice + QStringLiteral("/usr/share/velmora")).canonicalPath();
    const Esito verifica = esegui(programma, {QStringLiteral("--verifica")}, vuota.path());
    QVERIFY2(verifica.codice == 0, qPrintable(verifica.uscita));
    std::map<QString, QString> trovati;
    // Each "name: path" line keys the map on the text before the first ": " and stores the rest as
    // the path.
    for (const QString& riga : verifica.uscita.split(u'\n', Qt::SkipEmptyParts))
        trovati[riga.section(QStringLiteral(": "), 0, 0)] = riga.section(QStringLiteral(": "), 1);
    // Each sound must resolve to the copy in the extracted tree; a missing entry gives an empty
    // canonical path and fails.
    for (const char* suono : {"CLICK.WAV", "Ping.wav", "applauso.wav", "trentatre.mid"})
        QCOMPARE(QFileInfo(trovati[QString::fromLatin1(suono)]).canonicalFilePath(),
                 dati + u'/' + QString::fromLatin1(suono));
    // The SoundFont and the Qt translations are looked for in the system, not in the package's
    // tree.
    QVERIFY2(trovati["SoundFont"].startsWith(QStringLiteral("/usr/share/sounds/sf2/")),
             qPrintable(verifica.uscita));
    QVERIFY2(trovati["Traduzioni di Qt"].endsWith(QStringLiteral("/qtbase_it.qm")),
             qPrintable(verifica.uscita));

    // The same check tells a missing file.
    const QString ping = dati + QStringLiteral("/Ping.wav");
    // The file is renamed back before any check on the result, so a failure below still leaves the
    // tree whole.
    QVERIFY(QFile::rename(ping, ping + QStringLiteral(".via")));
    const Esito manca = esegui(programma, {QStringLiteral("--verifica")}, vuota.path());
    QVERIFY(QFile::rename(ping + QStringLiteral(".via"), ping));
    // The check must exit with 1 and name the hidden file as missing.
    QCOMPARE(manca.codice, 1);
    QVERIFY2(manca.uscita.contains(QStringLiteral("Ping.wav: manca\n")), qPrintable(manca.uscita));
}

QTEST_MAIN(TestPacchetto)
#include "tst_pacchetto.moc"
