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

struct Esito
{
    int codice = -1;
    QString uscita;
};

Esito esegui(const QString& programma, const QStringList& argomenti,
             const QString& cartella = QString(), int msMassimi = 600000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!cartella.isEmpty())
        p.setWorkingDirectory(cartella);
    p.start(programma, argomenti);
    if (!p.waitForFinished(msMassimi) || p.exitStatus() != QProcess::NormalExit)
        return {-1, programma + QStringLiteral(" did not finish: ") + p.errorString()};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The lines of a list kept beside this test, without comments and blank lines.
QStringList lista(const char* nome)
{
    QFile f(QStringLiteral(ELENCHI) + u'/' + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", nome);
    QStringList righe;
    for (const QByteArray& r : f.readAll().split('\n')) {
        const QString riga = QString::fromUtf8(r).trimmed();
        if (!riga.isEmpty() && !riga.startsWith(u'#'))
            righe << riga;
    }
    return righe;
}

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
    void voceDelDesktopEMetadatiSonoValidi();
    void ilProgrammaEstrattoTrovaISuoiDati();

  private:
    QTemporaryDir m_cartella;
    QString m_deb;
    QString m_radice;
    std::map<QString, QString> m_controllo;
};

void TestPacchetto::initTestCase()
{
    QVERIFY(m_cartella.isValid());
    const QString uscita = m_cartella.filePath(QStringLiteral("uscita"));
    const Esito cpack =
        esegui(QStringLiteral(CPACK_COMANDO),
               {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                QStringLiteral(CPACK_CONFIG), QStringLiteral("-B"), uscita});
    QVERIFY2(cpack.codice == 0, qPrintable(cpack.uscita));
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
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b)) >
                96)
                ++diversi;
        }
    QVERIFY2(diversi < 64 * 64 / 50, qPrintable(QString::number(diversi)));
}

void TestPacchetto::ilControlloDescriveIlPacchetto()
{
    const Esito architettura =
        esegui(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(m_controllo["Package"], QStringLiteral("velmora"));
    QCOMPARE(m_controllo["Version"], QStringLiteral(VELMORA_VERSIONE));
    QCOMPARE(m_controllo["Architecture"], architettura.uscita.trimmed());
    QCOMPARE(m_controllo["Section"], QStringLiteral("education"));
    QVERIFY2(QRegularExpression(QStringLiteral("^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$"))
                 .match(m_controllo["Maintainer"])
                 .hasMatch(),
             qPrintable(m_controllo["Maintainer"]));
    // A summary line, then a long description.
    const QStringList descrizione = m_controllo["Description"].split(u'\n');
    QVERIFY2(descrizione.size() > 2 && !descrizione.front().isEmpty(),
             qPrintable(m_controllo["Description"]));
    QFileInfo deb(m_deb);
    QCOMPARE(deb.fileName(), QStringLiteral("velmora_%1_%2.deb")
                                 .arg(m_controllo["Version"], m_controllo["Architecture"]));
}

void TestPacchetto::ilControlloDichiaraLeDipendenze_data()
{
    QTest::addColumn<QString>("voce");
    for (const QString& riga : lista("dipendenze_attese.txt"))
        QTest::newRow(qPrintable(riga)) << riga;
}

void TestPacchetto::ilControlloDichiaraLeDipendenze()
{
    QFETCH(QString, voce);
    const QStringList dichiarate = m_controllo["Depends"].split(QStringLiteral(", "));
    bool trovata = false;
    for (const QString& d : dichiarate) {
        // A plain name matches its entry whatever the version; alternatives match whole.
        const QString nome = voce.contains(u'|') ? d : d.section(u' ', 0, 0);
        trovata = trovata || nome == voce;
    }
    QVERIFY2(trovata, qPrintable(m_controllo["Depends"]));
}

void TestPacchetto::voceDelDesktopEMetadatiSonoValidi()
{
    const QStringList metadati = filesSotto(m_radice, QStringLiteral("usr/share/metainfo"));
    const QStringList voci = filesSotto(m_radice, QStringLiteral("usr/share/applications"));
    QVERIFY(!metadati.isEmpty());
    QVERIFY(!voci.isEmpty());
    for (const QString& m : metadati) {
        const Esito valida =
            esegui(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"), m_radice + u'/' + m});
        QVERIFY2(valida.codice == 0, qPrintable(valida.uscita));
    }
    for (const QString& v : voci) {
        const QString percorso = m_radice + u'/' + v;
        const Esito valida = esegui(QStringLiteral("desktop-file-validate"), {percorso});
        QVERIFY2(valida.codice == 0 && valida.uscita.isEmpty(), qPrintable(valida.uscita));
        // The entry starts a program of the package and shows an icon of the package.
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString testo = QString::fromUtf8(f.readAll());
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
    QTemporaryDir vuota; // a working folder without sounds, as the desktop menu gives
    const QString programma = m_radice + QStringLiteral("/usr/bin/velmora");
    const QString dati = QDir(m_radice + QStringLiteral("/usr/share/velmora")).canonicalPath();
    const Esito verifica = esegui(programma, {QStringLiteral("--verifica")}, vuota.path());
    QVERIFY2(verifica.codice == 0, qPrintable(verifica.uscita));
    std::map<QString, QString> trovati;
    for (const QString& riga : verifica.uscita.split(u'\n', Qt::SkipEmptyParts))
        trovati[riga.section(QStringLiteral(": "), 0, 0)] = riga.section(QStringLiteral(": "), 1);
    for (const char* suono : {"CLICK.WAV", "Ping.wav", "applauso.wav", "trentatre.mid"})
        QCOMPARE(QFileInfo(trovati[QString::fromLatin1(suono)]).canonicalFilePath(),
                 dati + u'/' + QString::fromLatin1(suono));
    QVERIFY2(trovati["SoundFont"].startsWith(QStringLiteral("/usr/share/sounds/sf2/")),
             qPrintable(verifica.uscita));
    QVERIFY2(trovati["Traduzioni di Qt"].endsWith(QStringLiteral("/qtbase_it.qm")),
             qPrintable(verifica.uscita));

    // The same check tells a missing file.
    const QString ping = dati + QStringLiteral("/Ping.wav");
    QVERIFY(QFile::rename(ping, ping + QStringLiteral(".via")));
    const Esito manca = esegui(programma, {QStringLiteral("--verifica")}, vuota.path());
    QVERIFY(QFile::rename(ping + QStringLiteral(".via"), ping));
    QCOMPARE(manca.codice, 1);
    QVERIFY2(manca.uscita.contains(QStringLiteral("Ping.wav: manca\n")), qPrintable(manca.uscita));
}

QTEST_MAIN(TestPacchetto)
#include "tst_pacchetto.moc"
