// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// The licence as the sources state it: every source file names it at its head, the licence text
// is the one Debian ships, and the AppStream data says it too.

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Root of the checked-out sources, fixed at compile time by the SORGENTI definition; git runs
// there, and every path below is joined onto it with a slash.
const QString Sorgenti = QStringLiteral(SORGENTI);

// The repository's files: those it tracks and new ones it does not ignore.
QStringList fileDelDeposito()
{
    // With --cached, --others and --exclude-standard, git lists tracked files plus untracked ones
    // that are not ignored; -z ends each name with NUL, so names holding spaces or newlines come
    // through unquoted.
    QProcess git;
    git.setWorkingDirectory(Sorgenti);
    git.start(QStringLiteral("git"),
              {QStringLiteral("ls-files"), QStringLiteral("--cached"), QStringLiteral("--others"),
               QStringLiteral("--exclude-standard"), QStringLiteral("-z")});
    // If git is missing, there is no repository, the 60 s timeout passes, git crashes or it exits
    // nonzero, the result is an empty list, which the caller treats as not a checkout.
    if (!git.waitForFinished(60000) || git.exitStatus() != QProcess::NormalExit ||
        git.exitCode() != 0)
        return {};
    QStringList file;
    // The NUL after the last name leaves an empty trailing piece, which isEmpty drops; isFile
    // drops listed entries that are not files on disk, such as tracked files deleted from the
    // working tree.
    for (const QByteArray& f : git.readAllStandardOutput().split('\0'))
        if (!f.isEmpty() && QFileInfo(Sorgenti + u'/' + QString::fromUtf8(f)).isFile())
            file << QString::fromUtf8(f);
    return file;
}

} // namespace

class TestLicenza : public QObject
{
    Q_OBJECT
  private slots:
    void ogniSorgenteDichiaraLaLicenzaInTesta();
    void laLicenzaEIlTestoDiDebian();
    void iMetadatiDichiaranoLeLicenze_data();
    void iMetadatiDichiaranoLeLicenze();
};

void TestLicenza::ogniSorgenteDichiaraLaLicenzaInTesta()
{
    const QStringList file = fileDelDeposito();
    if (file.isEmpty())
        QSKIP("not a git checkout: the sources are not known");
    // Matches CMakeLists.txt in any folder plus the listed extensions; "app/x.metainfo.xml"
    // matches through the last alternative.
    static const QRegularExpression sorgente(
        QStringLiteral("(^|/)CMakeLists\\.txt$|\\.(cpp|h|cmake|sh|desktop|awk|metainfo\\.xml)$"));
    QStringList senza;
    bool visto = false;
    for (const QString& f : file) {
        QFile testo(Sorgenti + u'/' + f);
        QVERIFY2(testo.open(QIODevice::ReadOnly), qPrintable(f));
        QByteArray testa;
        // Only the first four lines count, so a tag on the fifth is reported missing; readLine
        // keeps each newline, which the exact matches below rely on.
        for (int riga = 0; riga < 4 && !testo.atEnd(); ++riga)
            testa += testo.readLine();
        // Scripts without an extension are sources too.
        if (!sorgente.match(f).hasMatch() && !testa.startsWith("#!"))
            continue;
        // Requires the root CMakeLists.txt to be among the files judged, so a file list that lacks
        // it fails instead of passing with nothing checked.
        visto = visto || f == QStringLiteral("CMakeLists.txt");
        // AppStream metadata is free of any claim, as AppStream asks.
        const QByteArray licenza = f.endsWith(QStringLiteral(".metainfo.xml"))
                                       ? QByteArrayLiteral("CC0-1.0")
                                       : QByteArrayLiteral("GPL-3.0-or-later");
        if (!testa.contains("SPDX-License-Identifier: " + licenza + '\n') &&
            !testa.contains("SPDX-License-Identifier: " + licenza + " -->\n"))
            senza << f + QStringLiteral(": no SPDX-License-Identifier: ") + licenza;
        else if (!testa.contains("SPDX-FileCopyrightText: "))
            senza << f + QStringLiteral(": no SPDX-FileCopyrightText");
    }
    QVERIFY(visto);
    QVERIFY2(senza.isEmpty(), qPrintable(senza.join(u'\n')));
}

void TestLicenza::laLicenzaEIlTestoDiDebian()
{
    QFile nostra(Sorgenti + QStringLiteral("/LICENSE"));
    // Compared byte for byte with the system's copy; if that copy is absent the test fails rather
    // than skips.
    QFile debian(QStringLiteral("/usr/share/common-licenses/GPL-3"));
    QVERIFY(nostra.open(QIODevice::ReadOnly));
    QVERIFY(debian.open(QIODevice::ReadOnly));
    QVERIFY(nostra.readAll() == debian.readAll());
}

void TestLicenza::iMetadatiDichiaranoLeLicenze_data()
{
    QTest::addColumn<QString>("file");
    QDirIterator it(Sorgenti + QStringLiteral("/app"), {QStringLiteral("*.metainfo.xml")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Rows take the bare file name, so equal names in different folders share a row tag.
        QTest::newRow(qPrintable(QFileInfo(f).fileName())) << f;
    }
}

void TestLicenza::iMetadatiDichiaranoLeLicenze()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QString metadati;
    QString progetto;
    // If a tag repeats, the last one read wins; if one is absent its string stays empty and the
    // comparison below fails.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QStringLiteral("metadata_license"))
            metadati = xml.readElementText();
        else if (xml.name() == QStringLiteral("project_license"))
            progetto = xml.readElementText();
    }
    // atEnd also turns true on a parse error, so the error is checked before trusting the values
    // read.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(metadati, QStringLiteral("CC0-1.0"));
    QCOMPARE(progetto, QStringLiteral("GPL-3.0-or-later"));
}

QTEST_GUILESS_MAIN(TestLicenza)
#include "tst_licenza.moc"
