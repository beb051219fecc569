// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/lettore.h"

#include "registro/fileprovvisorio.h"
#include "results/codifica.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::registro {

namespace {
constexpr qint64 Blocco = 1 << 20;
// Bytes kept from before the reading position: if they change, the file was rewritten in place.
constexpr qsizetype Coda = 64;
// The bytes read are remembered as one hash a segment, to check them all now and then.
constexpr qsizetype Segmento = 1 << 20;
constexpr qint64 ByteRigaCsv = 60;
constexpr qint64 ByteRigaTesto = 93;

bool soloSpazi(const QByteArray& b)
{
    for (char c : b)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

qint64 adessoMs()
{
    static const QElapsedTimer inizio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return inizio.elapsed();
}

bool stessoIstante(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
} // namespace

bool Lettura::cambiata() const
{
    return daCapo || !lotto.record.empty() || !lotto.nomi.isEmpty() || file[0].illeggibili > 0 ||
           file[1].illeggibili > 0;
}

QString trovaInQualsiasiMaiuscola(const QString& cartella, const QString& nome, QString* altra)
{
    const QDir dir(cartella);
    QStringList trovati = dir.entryList({nome}, QDir::Files | QDir::Hidden | QDir::System);
    // Name filters ignore case; the exact name first, then byte order.
    std::sort(trovati.begin(), trovati.end(), [&nome](const QString& a, const QString& b) {
        if ((a == nome) != (b == nome))
            return a == nome;
        return QFile::encodeName(a) < QFile::encodeName(b);
    });
    if (altra)
        *altra = trovati.size() > 1 ? dir.filePath(trovati[1]) : QString();
    return trovati.isEmpty() ? QString() : dir.filePath(trovati.first());
}

LettoreFile::LettoreFile(Formato formato, Nomi& nomi)
    : m_formato(formato), m_analizzatore(formato, nomi)
{
}

void LettoreFile::ricomincia()
{
    m_analizzatore.svuota();
    m_posizione = 0;
    m_righe.svuota();
    m_coda.clear();
    m_segmenti.clear();
    m_pezzo.clear();
    m_ultimoIstante = std::numeric_limits<qint64>::min();
}

void LettoreFile::chiudi()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_blocco = QByteArray();
}

LettoreFile::Apertura LettoreFile::apri(const QString& percorso, StatoFile& s,
                                        int intervalloVerificaMs)
{
    chiudi();
    bool riscritto = false;
    if (percorso != m_percorso) {
        // Another spelling of the name now wins: another file.
        riscritto = m_aperto;
        m_percorso = percorso;
    }
    s.file = percorso;
    m_fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {
    };
    const int erroreApertura = m_fd < 0 ? errno : 0;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // What was read stays known: a share that drops for a moment must not empty the register.
        // When the file is back, its identity and last bytes say whether to go on or start again.
        const int codice = erroreApertura ? erroreApertura : errno;
        if (m_fd >= 0 && S_ISDIR(st.st_mode)) {
            s.stato = StatoFile::Stato::NonLeggibile;
            s.errore = motivoSistema(EISDIR);
        } else if (codice == ENOENT) {
            s.stato = QFileInfo(QFileInfo(percorso).absolutePath()).isDir()
                          ? StatoFile::Stato::FileMancante
                          : StatoFile::Stato::CartellaMancante;
        } else {
            s.stato = StatoFile::Stato::NonLeggibile;
            s.errore = motivoSistema(codice);
        }
        chiudi();
        return Apertura::Assente;
    }
    s.stato = StatoFile::Stato::Letto;

    // Replaced, shrunk, or changed without growing (an editor saving over it).
    const bool modificato = !stessoIstante(st.st_mtim, m_modifica);
    riscritto = riscritto || (m_aperto && (st.st_dev != m_dispositivo || st.st_ino != m_inode ||
                                           st.st_size < m_posizione ||
                                           (st.st_size == m_dimensione && modificato)));
    if (m_aperto && !riscritto && !m_coda.isEmpty()) {
        QByteArray prima(m_coda.size(), Qt::Uninitialized);
        riscritto = leggiTutto(m_fd, prima.data(), prima.size(), m_posizione - m_coda.size()) !=
                        prima.size() ||
                    prima != m_coda;
    }
    // The last bytes are the same: an edit further up, with records appended since, shows only
    // when every byte read is checked, which costs a reading of the whole file.
    if (m_aperto && !riscritto && !stessoIstante(st.st_mtim, m_modificaVerificata) &&
        adessoMs() - m_ultimaVerifica >= intervalloVerificaMs) {
        m_ultimaVerifica = adessoMs();
        m_modificaVerificata = st.st_mtim;
        riscritto = !tuttoUguale();
    }
    if (!m_aperto) {
        m_ultimaVerifica = adessoMs();
        m_modificaVerificata = st.st_mtim;
    }
    if (riscritto)
        ricomincia();
    m_aperto = true;
    m_dispositivo = st.st_dev;
    m_inode = st.st_ino;
    m_modifica = st.st_mtim;
    m_dimensione = st.st_size;
    return riscritto ? Apertura::DaCapo : Apertura::Continua;
}

bool LettoreFile::tuttoUguale()
{
    QByteArray b(Segmento, Qt::Uninitialized);
    for (size_t k = 0; k < m_segmenti.size(); ++k)
        if (leggiTutto(m_fd, b.data(), Segmento, qint64(k) * Segmento) != Segmento ||
            qHashBits(b.constData(), size_t(Segmento)) != m_segmenti[k])
            return false;
    const qint64 inizio = qint64(m_segmenti.size()) * Segmento;
    return leggiTutto(m_fd, b.data(), m_pezzo.size(), inizio) == m_pezzo.size() &&
           QByteArrayView(b.constData(), m_pezzo.size()) == m_pezzo;
}

void LettoreFile::ricorda(QByteArrayView blocco)
{
    qsizetype i = 0;
    if (m_pezzo.isEmpty())
        for (; blocco.size() - i >= Segmento; i += Segmento)
            m_segmenti.push_back(qHashBits(blocco.data() + i, size_t(Segmento)));
    while (i < blocco.size()) {
        const qsizetype n = std::min(Segmento - m_pezzo.size(), blocco.size() - i);
        m_pezzo.append(blocco.data() + i, n);
        i += n;
        if (m_pezzo.size() == Segmento) {
            m_segmenti.push_back(qHashBits(m_pezzo.constData(), size_t(Segmento)));
            m_pezzo.resize(0);
        }
    }
    m_coda = blocco.size() >= Coda ? blocco.last(Coda).toByteArray()
                                   : (m_coda + blocco.toByteArray()).right(Coda);
}

bool LettoreFile::leggiBlocco(std::vector<RecordLetto>& record, StatoFile& s)
{
    if (m_fd < 0)
        return false;
    if (m_blocco.size() != Blocco)
        m_blocco = QByteArray(Blocco, Qt::Uninitialized);
    // Read to the end rather than to the size seen: the file may grow meanwhile.
    ssize_t n;
    do
        n = ::pread(m_fd, m_blocco.data(), Blocco, m_posizione);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        s.stato = StatoFile::Stato::NonLeggibile;
        s.errore = motivoSistema(errno);
        return false;
    }
    if (n == 0) {
        s.rigaInAttesa = !m_righe.inUnaRigaTroppoLunga() && !soloSpazi(m_righe.inAttesa());
        return false;
    }
    elabora(QByteArrayView(m_blocco.constData(), n), record, s);
    return true;
}

void LettoreFile::elabora(QByteArrayView blocco, std::vector<RecordLetto>& record, StatoFile& s)
{
    m_posizione += blocco.size();
    ricorda(blocco);
    RecordLetto r;
    const auto riga = [&](QByteArrayView testo) {
        switch (m_analizzatore.analizza(testo, r)) {
        case EsitoRiga::Record:
            record.push_back(r);
            m_ultimoIstante = r.istante();
            s.risalvato = s.risalvato || (r.segni & segno::DataGiornoMese);
            break;
        case EsitoRiga::Illeggibile:
            ++s.illeggibili;
            break;
        case EsitoRiga::Intestazione:
        case EsitoRiga::Vuota:
            break;
        }
    };
    // Counted once; the rest of such a line is skipped up to its end.
    s.illeggibili += m_righe.dividi(blocco, riga);
}

LettoreRisultati::LettoreRisultati(const QString& csv, const QString& testo, bool fisso)
    : m_fisso(fisso)
{
    if (fisso) {
        const Formato f = csv.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? Formato::Testo
                                                                                    : Formato::Csv;
        m_seguiti.push_back(Seguito{f, csv, LettoreFile(f, m_nomi)});
    } else {
        m_seguiti.push_back(Seguito{Formato::Csv, csv, LettoreFile(Formato::Csv, m_nomi)});
        m_seguiti.push_back(Seguito{Formato::Testo, testo, LettoreFile(Formato::Testo, m_nomi)});
    }
}

void LettoreRisultati::consegnaNomi(Lettura& l)
{
    l.lotto.nomi = m_nomi.da(m_nomiConsegnati);
    m_nomiConsegnati = m_nomi.size();
}

void LettoreRisultati::leggi(const std::function<void(Lettura&&)>& consegna)
{
    Lettura l;
    bool daCapo = m_primaLettura;
    for (Seguito& x : m_seguiti) {
        StatoFile& s = l.di(x.formato);
        s.seguito = true;
        QString percorso = x.percorso;
        if (!m_fisso) {
            const QFileInfo info(x.percorso);
            const QString trovato =
                trovaInQualsiasiMaiuscola(info.absolutePath(), info.fileName(), &s.altraGrafia);
            if (!trovato.isEmpty())
                percorso = trovato;
        }
        const bool nuovo = !x.lettore.giaLetto();
        switch (x.lettore.apri(percorso, s, m_intervalloVerifica)) {
        case LettoreFile::Apertura::DaCapo:
            daCapo = true;
            break;
        case LettoreFile::Apertura::Continua:
            // A file that appears beside one already read: both again, so each record is
            // compared with its twin.
            daCapo = daCapo ||
                     (nuovo &&
                      std::any_of(m_seguiti.begin(), m_seguiti.end(), [&x](const Seguito& altro) {
                          return &altro != &x && altro.lettore.giaLetto();
                      }));
            break;
        case LettoreFile::Apertura::Assente:
            break;
        }
    }
    m_primaLettura = false;
    if (daCapo) {
        m_nomi.svuota();
        m_nomiConsegnati = 0;
        for (Seguito& x : m_seguiti)
            x.lettore.ricomincia();
        l.daCapo = true;
    }
    std::vector<Seguito*> attivi;
    qint64 totale = 0;
    for (Seguito& x : m_seguiti)
        if (x.lettore.aperto()) {
            l.lotto.presenti |= fonte(x.formato);
            attivi.push_back(&x);
            totale += x.lettore.daLeggere();
            // A record's line is some 60 bytes in the CSV, 93 in the text file.
            l.lotto.recordAttesi = std::max(
                l.lotto.recordAttesi,
                x.lettore.daLeggere() / (x.formato == Formato::Csv ? ByteRigaCsv : ByteRigaTesto));
        }
    qint64 letti = 0;
    // Room for a part at once, as records are some 60 bytes at the least; a block may overshoot
    // the part's size by what a block holds.
    const auto spazio = [this, &totale, &letti](std::vector<RecordLetto>& v) {
        v.reserve(
            size_t(std::min<qint64>(m_lottoMassimo + Blocco / 40, (totale - letti) / 40 + 16)));
    };
    spazio(l.lotto.record);
    // In step by time: the file behind is read next, so a record's two lines come close
    // together and few wait for their twin.
    while (!attivi.empty()) {
        const auto it = std::min_element(attivi.begin(), attivi.end(), [](Seguito* a, Seguito* b) {
            return a->lettore.ultimoIstante() < b->lettore.ultimoIstante();
        });
        Seguito& x = **it;
        const qint64 prima = x.lettore.daLeggere();
        if (!x.lettore.leggiBlocco(l.lotto.record, l.di(x.formato)))
            attivi.erase(it);
        letti += prima - x.lettore.daLeggere();
        if (qsizetype(l.lotto.record.size()) >= m_lottoMassimo && !attivi.empty()) {
            Lettura parte;
            parte.file = l.file;
            parte.daCapo = l.daCapo;
            parte.finita = false;
            parte.avanzamento = totale > 0 ? double(letti) / double(totale) : 0;
            parte.lotto.presenti = l.lotto.presenti;
            parte.lotto.recordAttesi = l.lotto.recordAttesi;
            l.lotto.recordAttesi = 0; // told once
            parte.lotto.record.swap(l.lotto.record);
            consegnaNomi(parte);
            spazio(l.lotto.record);
            l.daCapo = false;
            for (StatoFile& s : l.file) {
                s.illeggibili = 0;
                s.risalvato = false;
            }
            consegna(std::move(parte));
        }
    }
    for (Seguito& x : m_seguiti)
        x.lettore.chiudi();
    consegnaNomi(l);
    consegna(std::move(l));
}

Lettura LettoreRisultati::leggi()
{
    Lettura tutto;
    bool prima = true;
    leggi([&](Lettura&& l) {
        if (prima) {
            tutto = std::move(l);
            prima = false;
            return;
        }
        for (size_t f = 0; f < tutto.file.size(); ++f) {
            const int illeggibili = tutto.file[f].illeggibili + l.file[f].illeggibili;
            const bool risalvato = tutto.file[f].risalvato || l.file[f].risalvato;
            tutto.file[f] = l.file[f];
            tutto.file[f].illeggibili = illeggibili;
            tutto.file[f].risalvato = risalvato;
        }
        tutto.lotto.nomi += l.lotto.nomi;
        tutto.lotto.record.insert(tutto.lotto.record.end(), l.lotto.record.begin(),
                                  l.lotto.record.end());
        tutto.finita = l.finita;
    });
    tutto.avanzamento = 1;
    return tutto;
}

} // namespace velmora::registro
