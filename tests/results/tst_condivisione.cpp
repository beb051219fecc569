// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// What a technician is told about a class's shared folder: the mounts it lies on, and whether this
// account can write and lock there.

#include "results/condivisione.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

// Tests two checks on a class's shared folder. avvisiMontaggio takes a folder path plus the text
// of a mountinfo table and of an fstab, and returns one warning string per problem it finds.
// provaScritturaEBlocco takes a folder and returns an empty string when the probe works, or an
// error text when it does not. Data rows write the temporary folder as %T. Each test function
// swaps in the real path at run time: as text for the folder, and as encoded bytes inside
// mountinfo and fstab. Warnings are matched in order, each by a part of its text.
class TestCondivisione : public QObject
{
    Q_OBJECT
  private slots:
    void gliAvvisiDipendonoDaDoveStaLaCartella_data();
    void gliAvvisiDipendonoDaDoveStaLaCartella();
    void laProvaScriveEBloccaSenzaLasciareNulla_data();
    void laProvaScriveEBloccaSenzaLasciareNulla();
};

namespace {
// The root ext4 mount, with ID 22, which every line built by montaggio names as its parent. It
// starts each table, so the folder always lies under some mount, and a plain disk on its own gives
// no warning.
const QByteArray Radice = "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n";
// A line of mountinfo for a mount on `punto`.
QByteArray montaggio(const QByteArray& punto, const QByteArray& tipo, const QByteArray& sorgente,
                     const QByteArray& opzioni)
{
    // Fields in mountinfo order: mount ID 40, parent 22, device 0:45, root /, mount point,
    // options, the optional field shared:30, the "-" separator, then type, source and super
    // options. Every built line has ID 40, so stacked mounts on one point differ only by their
    // position in the text.
    return "40 22 0:45 / " + punto + " rw,relatime shared:30 - " + tipo + ' ' + sorgente + ' ' +
           opzioni + '\n';
}
// Super options for the SMB rows. A row appends ",nobrl" to get the nobrl warning; the plain
// string is expected to give none.
const QByteArray Smb = "rw,vers=3.1.1,cache=strict,username=lab,uid=0,gid=0,soft,nounix,"
                       "serverino,mapposix,rsize=4194304,wsize=4194304,actimeo=1";
} // namespace

void TestCondivisione::gliAvvisiDipendonoDaDoveStaLaCartella_data()
{
    // %T is the test folder, which holds the folder "classe3" and "classe 3".
    QTest::addColumn<QString>("cartella");
    QTest::addColumn<QByteArray>("mountinfo");
    QTest::addColumn<QByteArray>("fstab");
    QTest::addColumn<QStringList>("avvisi"); // a text each warning holds, in order
    QTest::newRow("disco del PC") << "%T/classe3/" << Radice << QByteArray() << QStringList{};
    // The folder is ris/ below the mount point, so the mount covers it as a parent.
    QTest::newRow("FUSE di bindfs")
        << "%T/classe3/ris/" << Radice + montaggio("%T/classe3", "fuse.bindfs", "/srv/c", "rw")
        << QByteArray() << QStringList{"file system FUSE, /srv/c (fuse.bindfs"};
    QTest::newRow("sshfs") << "%T/classe3/"
                           << Radice + montaggio("%T", "fuse.sshfs", "lab@server:/classe", "rw")
                           << QByteArray() << QStringList{"file system FUSE"};
    QTest::newRow("SMB con nobrl")
        << "%T/classe3/"
        << Radice + montaggio("%T/classe3", "cifs", "//server/classe3", Smb + ",nobrl")
        << QByteArray()
        << QStringList{"SMB //server/classe3 (cifs, montata su %T/classe3) è "
                       "montata con l'opzione nobrl"};
    QTest::newRow("SMB con i blocchi")
        << "%T/classe3/" << Radice + montaggio("%T/classe3", "smb3", "//server/classe3", Smb)
        << QByteArray() << QStringList{};
    // local_lock=all and local_lock=posix each expect a warning quoting the option, while
    // local_lock=none expects none.
    QTest::newRow("NFS con i blocchi locali")
        << "%T/classe3/"
        << Radice + montaggio("%T/classe3", "nfs4", "server:/classe3",
                              "rw,vers=4.2,hard,proto=tcp,local_lock=all,addr=10.0.0.2")
        << QByteArray()
        << QStringList{"NFS server:/classe3 (nfs4, montata su %T/classe3) tiene "
                       "i blocchi su questo PC (local_lock=all)"};
    QTest::newRow("NFS con i blocchi POSIX locali")
        << "%T/classe3/"
        << Radice + montaggio("%T/classe3", "nfs", "server:/classe3", "rw,vers=3,local_lock=posix")
        << QByteArray() << QStringList{"(local_lock=posix)"};
    QTest::newRow("NFS con il gestore dei blocchi")
        << "%T/classe3/"
        << Radice + montaggio("%T/classe3", "nfs4", "server:/classe3", "rw,local_lock=none")
        << QByteArray() << QStringList{};
    // mountinfo holds only the root, so the fstab share is not mounted. The fstab's first line is
    // a comment and must not count as an entry.
    QTest::newRow("condivisione di fstab non montata")
        << "%T/classe3/ris/" << Radice
        << QByteArray(
               "# lab\n//server/classe3  %T/classe3  cifs  credentials=/etc/c,_netdev  0 0\n")
        << QStringList{"la condivisione //server/classe3 (cifs in /etc/fstab) non è montata su "
                       "%T/classe3"};
    QTest::newRow("condivisione di fstab montata")
        << "%T/classe3/" << Radice + montaggio("%T/classe3", "cifs", "//server/classe3", Smb)
        << QByteArray("//server/classe3 %T/classe3 cifs credentials=/etc/c 0 0\n") << QStringList{};
    // Same fstab form, but the source is a block device rather than a share, so no warning is
    // expected.
    QTest::newRow("un disco di fstab non è una condivisione")
        << "%T/classe3/" << Radice << QByteArray("/dev/sdb1 %T/classe3 ext4 defaults 0 2\n")
        << QStringList{};
    // The C++ literal yields the bytes \040, mountinfo's octal escape for a space, so the mount
    // point must be read back as "classe 3".
    QTest::newRow("spazio nel nome, scritto in ottale")
        << "%T/classe 3/" << Radice + montaggio("%T/classe\\0403", "fuse.bindfs", "/srv/c", "rw")
        << QByteArray() << QStringList{"montata su %T/classe 3)"};
    // sshfs is mounted first and cifs over it on the same point. Only the later cifs line may
    // count, or a FUSE warning would appear.
    QTest::newRow("montaggi sovrapposti: vale l'ultimo")
        << "%T/classe3/"
        << Radice + montaggio("%T/classe3", "fuse.sshfs", "x:/c", "rw") +
               montaggio("%T/classe3", "cifs", "//server/classe3", Smb)
        << QByteArray() << QStringList{};
    // The FUSE mount on %T covers %T/classe3 too, but the nearer ext4 mount must win.
    QTest::newRow("vale il montaggio più vicino")
        << "%T/classe3/"
        << Radice + montaggio("%T", "fuse.sshfs", "x:/c", "rw") +
               montaggio("%T/classe3", "ext4", "/dev/sdb1", "rw")
        << QByteArray() << QStringList{};
}

void TestCondivisione::gliAvvisiDipendonoDaDoveStaLaCartella()
{
    QFETCH(QString, cartella);
    QFETCH(QByteArray, mountinfo);
    QFETCH(QByteArray, fstab);
    QFETCH(QStringList, avvisi);
    QTemporaryDir dir;
    // Both folders exist in each row, so every cartella names a real directory.
    for (const char* c : {"classe3", "classe 3"})
        QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(c)));
    // The path in the local 8-bit file-name encoding, the form it takes inside the mountinfo and
    // fstab bytes.
    const QByteArray t = QFile::encodeName(dir.path());
    const QStringList detti = avvisiMontaggio(cartella.replace(QStringLiteral("%T"), dir.path()),
                                              mountinfo.replace("%T", t), fstab.replace("%T", t));
    // Counts are compared first, so the loop never indexes past either list.
    QCOMPARE(detti.size(), avvisi.size());
    for (qsizetype i = 0; i < avvisi.size(); ++i)
        QVERIFY2(detti[i].contains(avvisi[i].replace(QStringLiteral("%T"), dir.path())),
                 qPrintable(detti[i]));
}

void TestCondivisione::laProvaScriveEBloccaSenzaLasciareNulla_data()
{
    QTest::addColumn<QString>("cartella"); // in the test folder, which holds the file "file"
    QTest::addColumn<QString>("errore");   // empty: it works
    QTest::newRow("cartella esistente") << ""
                                        << "";
    QTest::newRow("cartella da creare") << "nuova/sotto"
                                        << "";
    // This path runs through the regular file "file", so it is expected to fail.
    QTest::newRow("un file di mezzo") << "file/sotto"
                                      << "non è una cartella";
}

void TestCondivisione::laProvaScriveEBloccaSenzaLasciareNulla()
{
    QFETCH(QString, cartella);
    QFETCH(QString, errore);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString detto = provaScritturaEBlocco(dir.filePath(cartella));
    // Emptiness must agree both ways: success exactly when the row expects no error.
    QCOMPARE(detto.isEmpty(), errore.isEmpty());
    QVERIFY2(detto.contains(errore), qPrintable(detto));
    // Whatever the probe wrote, and any folders it made for nuova/sotto, must be gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("file")});
}

QTEST_GUILESS_MAIN(TestCondivisione)
#include "tst_condivisione.moc"
