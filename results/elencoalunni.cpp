// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "results/elencoalunni.h"

#include "results/codifica.h"
#include "results/risultati.h"

#include <QFile>
#include <QHash>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {
bool segno(QChar c)
{
    const auto cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
           cat == QChar::Mark_Enclosing;
}

bool vocale(QChar c)
{
    return QStringView(u"aeiouy").contains(c);
}

const QString Intestazione = QStringLiteral(
    "# Alunni della classe: uno per riga, prima il Cognome e poi il Nome. Dopo un \";\" si "
    "possono aggiungere altri modi in cui l'alunno ha scritto il suo nome.");

// The end of the last whole line of a file cut at some byte, by the file's encoding; 0 for none.
qsizetype fineUltimaRiga(const QByteArray& byte)
{
    const bool le = byte.startsWith("\xFF\xFE");
    const bool be = byte.startsWith("\xFE\xFF");
    if (le || be) {
        for (qsizetype i = (byte.size() - 2) & ~qsizetype(1); i >= 2; i -= 2) {
            const char basso = le ? byte[i] : byte[i + 1];
            const char alto = le ? byte[i + 1] : byte[i];
            if (alto == 0 && (basso == '\n' || basso == '\r'))
                return i + 2;
        }
        return 0;
    }
    for (qsizetype i = byte.size() - 1; i >= 0; --i)
        if (byte[i] == '\n' || byte[i] == '\r')
            return i + 1;
    return 0;
}

QString pulito(QString nome)
{
    // A ";" would split the name in two when read back; a line break would start a pupil. Double
    // spaces stay: they are how the name was met.
    for (QChar& c : nome)
        if (c == u';' || c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return nome.trimmed();
}
} // namespace

QString chiaveAlunno(const QString& nome)
{
    // Compatibility decomposition also unfolds ligatures and wide forms; then the accents go.
    const QString scomposto = nome.normalized(QString::NormalizationForm_KD);
    QString s;
    s.reserve(scomposto.size());
    for (QChar c : scomposto) {
        if (segno(c))
            continue;
        // Typographic apostrophes and accents typed as apostrophes: "D’Amico" is "D'Amico".
        if (c == QChar(0x2019) || c == QChar(0x2018) || c == QChar(0x00B4) || c == QChar(0x60))
            c = QLatin1Char('\'');
        // Letters with a stroke have no accent to drop, and no Italian keyboard types them:
        // "Łucja" is typed "Lucja".
        static const QString conTratto = QStringLiteral("łŁøØđĐħĦı");
        static const QString senza = QStringLiteral("lLoOdDhHi");
        if (const qsizetype k = conTratto.indexOf(c); k >= 0)
            c = senza.at(k);
        s += c;
    }
    s = s.toCaseFolded().simplified();
    QString chiave;
    chiave.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\'') {
            // Spaces before an apostrophe do not count: "D 'Amico".
            if (s[i] == u' ' && i + 1 < s.size() && s[i + 1] == u'\'')
                continue;
            chiave += s[i];
            continue;
        }
        const bool fineParola = i + 1 == s.size() || s[i + 1] == u' ';
        // "Niccolo'": the accent of the vowel, which the key drops anyway.
        if (fineParola && !chiave.isEmpty() && vocale(chiave.back()))
            continue;
        chiave += s[i];
        // Nor spaces after it: "D' Amico".
        while (i + 1 < s.size() && s[i + 1] == u' ')
            ++i;
    }
    return chiave.trimmed();
}

QStringList rotazioniChiave(const QString& chiave)
{
    const QStringList parole = chiave.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList r;
    for (qsizetype k = 0; k < parole.size(); ++k)
        r << (parole.mid(k) + parole.mid(0, k)).join(QLatin1Char(' '));
    return r;
}

QStringList paroleDiRicerca(const QString& testo)
{
    return chiaveAlunno(testo)
        .remove(QLatin1Char('\''))
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

ElencoAlunni analizzaElencoAlunni(const QByteArray& byte)
{
    ElencoAlunni e;
    e.presente = true;
    const TestoScritto t = decodificaTestoScritto(byte);
    QHash<QString, qsizetype> gia;
    for (const RigaScritta& r : t.righe) {
        // A damaged line loses that pupil only.
        if (!r.decodificata || r.testo.startsWith(QLatin1Char('#')))
            continue;
        QStringList parti;
        for (const QString& p : r.testo.split(QLatin1Char(';'))) {
            const QString n = p.trimmed();
            if (!n.isEmpty() && !parti.contains(n))
                parti << n;
        }
        if (parti.isEmpty())
            continue;
        const QString chiave = chiaveAlunno(parti.front());
        const auto g = gia.constFind(chiave);
        if (g == gia.constEnd()) {
            gia.insert(chiave, e.alunni.size());
            e.alunni.append(AlunnoElencato{parti.front(), parti.mid(1)});
            continue;
        }
        AlunnoElencato& primo = e.alunni[*g];
        for (const QString& p : parti)
            if (p != primo.nome && !primo.grafie.contains(p))
                primo.grafie << p;
    }
    return e;
}

ElencoAlunni leggiElencoAlunni(const QString& percorso, qint64 massimo)
{
    ElencoAlunni e;
    int codice = 0;
    QByteArray byte = leggiInizioFile(percorso, massimo, e.errore, codice);
    if (codice == ENOENT) {
        e.errore.clear(); // no list: everything as without one
        return e;
    }
    if (!e.errore.isEmpty()) {
        e.presente = true;
        return e;
    }
    const bool troncato = byte.size() > massimo;
    if (troncato) {
        byte.truncate(qsizetype(massimo));
        byte.truncate(fineUltimaRiga(byte));
    }
    e = analizzaElencoAlunni(byte);
    e.troncato = troncato;
    return e;
}

QByteArray testoElencoAlunni(const QList<AlunnoElencato>& alunni)
{
    QString t = Intestazione + QStringLiteral("\r\n");
    for (const AlunnoElencato& a : alunni) {
        const QString nome = pulito(a.nome);
        if (nome.isEmpty())
            continue;
        t += nome;
        for (const QString& g : a.grafie) {
            const QString grafia = pulito(g);
            if (!grafia.isEmpty() && grafia != nome)
                t += QStringLiteral("; ") + grafia;
        }
        t += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + t.toUtf8();
}

bool scriviElencoAlunni(const QString& percorso, const QList<AlunnoElencato>& alunni,
                        QString* errore)
{
    return sostituisciFile(percorso, testoElencoAlunni(alunni), errore);
}

bool trovaNome(const QStringList& paroleCercate, const QStringList& paroleNome)
{
    if (paroleCercate.isEmpty())
        return false;
    for (const QString& c : paroleCercate) {
        const bool trovata = std::any_of(paroleNome.begin(), paroleNome.end(),
                                         [&c](const QString& p) { return p.contains(c); });
        if (!trovata)
            return false;
    }
    return true;
}

QList<qsizetype> proposteAlunni(const QString& digitato, const QList<AlunnoElencato>& alunni)
{
    const QStringList cercate = paroleDiRicerca(digitato);
    QList<qsizetype> r;
    for (qsizetype i = 0; i < alunni.size(); ++i)
        if (trovaNome(cercate, paroleDiRicerca(alunni[i].nome)))
            r << i;
    return r;
}

} // namespace velmora
