// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// What a class's shared results folder needs, as a technician checks it: that this account can
// write and lock there, and that the folder lies on a mount whose locks reach the other PCs.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmora {

// One line of /proc/self/mountinfo or of /etc/fstab.
struct Montaggio
{
    QString punto;    // where it is mounted
    QString tipo;     // file system type, as "cifs", "nfs4", "fuse.sshfs"
    QString sorgente; // what is mounted, as "//server/classe" or "server:/export"
    QStringList opzioni;
};

std::vector<Montaggio> leggiMountinfo(const QByteArray& testo);
std::vector<Montaggio> leggiFstab(const QByteArray& testo);

// What a technician must know about where `cartella` lies, in Italian, one warning a line: a
// FUSE mount (its locks stay on each PC), SMB without byte-range locks (nobrl), NFS with its
// locks kept local (local_lock, nolock), a share of /etc/fstab not mounted where the folder is.
QStringList avvisiMontaggio(const QString& cartella, const QByteArray& mountinfo,
                            const QByteArray& fstab);

// Tries what a writer of the results files does in `cartella`: make a file there and lock it.
// Empty when both work; otherwise why not, in Italian. A folder not made yet is judged by the
// nearest folder above it that exists.
QString provaScritturaEBlocco(const QString& cartella);

} // namespace velmora
