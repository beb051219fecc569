// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/esportazione.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <xlsxwriter.h>

namespace velmora::registro {

namespace {
constexpr int PrimoAnnoFoglio = 1900; // spreadsheets have no dates before it
constexpr int UltimoAnnoFoglio = 9999;

bool dataScrivibile(qint32 giorno)
{
    const int anno = QDate::fromJulianDay(giorno).year();
    return anno >= PrimoAnnoFoglio && anno <= UltimoAnnoFoglio;
}

lxw_datetime dataOra(qint32 giorno, qint32 secondi, bool conData)
{
    lxw_datetime d{};
    if (conData) {
        const QDate data = QDate::fromJulianDay(giorno);
        d.year = data.year();
        d.month = data.month();
        d.day = data.day();
    }
    d.hour = secondi / 3600;
    d.min = secondi / 60 % 60;
    d.sec = secondi % 60;
    return d;
}

class Foglio
{
  public:
    Foglio(lxw_worksheet* ws) : m_ws(ws) {}
    void testo(lxw_row_t r, lxw_col_t c, const QString& t, lxw_format* f = nullptr)
    {
        worksheet_write_string(m_ws, r, c, t.toUtf8().constData(), f);
    }
    void numero(lxw_row_t r, lxw_col_t c, std::optional<qint64> n, lxw_format* f = nullptr)
    {
        if (n)
            worksheet_write_number(m_ws, r, c, double(*n), f);
        else
            worksheet_write_blank(m_ws, r, c, f);
    }
    void livello(lxw_row_t r, lxw_col_t c, const Livello& l)
    {
        if (l.numero > 0)
            numero(r, c, l.numero);
        else
            testo(r, c, l.nome);
    }
    void data(lxw_row_t r, lxw_col_t c, qint32 giorno, qint32 secondi, bool conOra,
              lxw_format* formato)
    {
        if (!dataScrivibile(giorno)) {
            const QDate d = QDate::fromJulianDay(giorno);
            testo(r, c, d.toString(QStringLiteral("dd/MM/yyyy")));
            return;
        }
        lxw_datetime dt = dataOra(giorno, conOra ? secondi : 0, true);
        worksheet_write_datetime(m_ws, r, c, &dt, formato);
    }
    void ora(lxw_row_t r, lxw_col_t c, qint32 secondi, lxw_format* formato)
    {
        lxw_datetime dt = dataOra(0, secondi, false);
        worksheet_write_datetime(m_ws, r, c, &dt, formato);
    }
    void intestazione(const QStringList& nomi, const QList<double>& larghezze, lxw_format* f,
                      lxw_row_t righe)
    {
        for (int c = 0; c < nomi.size(); ++c) {
            testo(0, lxw_col_t(c), nomi[c], f);
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), larghezze[c], nullptr);
        }
        worksheet_freeze_panes(m_ws, 1, 0);
        worksheet_autofilter(m_ws, 0, 0, righe, lxw_col_t(nomi.size() - 1));
    }

  private:
    lxw_worksheet* m_ws;
};
} // namespace

QString esportaXlsx(const Registro& registro, const std::vector<quint32>& indici,
                    const QString& percorso)
{
    const QFileInfo destinazione(percorso);
    if (!QFileInfo(destinazione.absolutePath()).isDir())
        return QStringLiteral("la cartella %1 non esiste")
            .arg(QDir::toNativeSeparators(destinazione.absolutePath()));
    // Written beside the destination, then renamed over it: never half a workbook in its place.
    QTemporaryFile provvisorio(destinazione.absolutePath() +
                               QStringLiteral("/.registro-XXXXXX.xlsx"));
    if (!provvisorio.open())
        return QStringLiteral("impossibile scrivere nella cartella %1: %2")
            .arg(QDir::toNativeSeparators(destinazione.absolutePath()), provvisorio.errorString());
    provvisorio.close();

    lxw_workbook_options opzioni{};
    opzioni.constant_memory = LXW_TRUE; // rows go to disk as written: little memory for big classes
    const QByteArray nomeProvvisorio = QFile::encodeName(provvisorio.fileName());
    lxw_workbook* wb = workbook_new_opt(nomeProvvisorio.constData(), &opzioni);
    if (!wb)
        return QStringLiteral("memoria insufficiente");
    lxw_doc_properties proprieta{};
    QByteArray titolo("Registro risultati Velmora");
    proprieta.title = titolo.data();
    workbook_set_properties(wb, &proprieta);

    lxw_format* grassetto = workbook_add_format(wb);
    format_set_bold(grassetto);
    format_set_bottom(grassetto, LXW_BORDER_THIN);
    lxw_format* formatoData = workbook_add_format(wb);
    format_set_num_format(formatoData, "dd/mm/yyyy");
    format_set_align(formatoData, LXW_ALIGN_LEFT);
    lxw_format* formatoOra = workbook_add_format(wb);
    format_set_num_format(formatoOra, "hh:mm:ss");
    format_set_align(formatoOra, LXW_ALIGN_LEFT);
    lxw_format* formatoDataOra = workbook_add_format(wb);
    format_set_num_format(formatoDataOra, "dd/mm/yyyy hh:mm");
    format_set_align(formatoDataOra, LXW_ALIGN_LEFT);

    Foglio righe(workbook_add_worksheet(wb, "Registro"));
    righe.intestazione({QStringLiteral("Alunno"), QStringLiteral("Livello"),
                        QStringLiteral("Battute al minuto"), QStringLiteral("Errori"),
                        QStringLiteral("Data"), QStringLiteral("Ora"),
                        QStringLiteral("Frasi completate")},
                       {28, 9, 18, 9, 12, 10, 17}, grassetto, lxw_row_t(indici.size()));
    lxw_row_t r = 1;
    for (quint32 i : indici) {
        const Riga& x = registro.righe()[i];
        righe.testo(r, 0, registro.alunno(x.alunno).nome);
        righe.livello(r, 1, registro.livello(x.livello));
        righe.numero(r, 2, x.battuteNote ? std::optional<qint64>(x.battute) : std::nullopt);
        righe.numero(r, 3, x.errori);
        righe.data(r, 4, x.giorno, 0, false, formatoData);
        righe.ora(r, 5, x.secondi, formatoOra);
        righe.numero(r, 6, x.frasi);
        ++r;
    }

    const std::vector<VoceRiepilogo> voci = registro.riepilogo(indici);
    Foglio riepilogo(workbook_add_worksheet(wb, "Riepilogo"));
    riepilogo.intestazione(
        {QStringLiteral("Alunno"), QStringLiteral("Livello"), QStringLiteral("Esercizi"),
         QStringLiteral("Migliore (battute al minuto)"),
         QStringLiteral("Ultimo (battute al minuto)"), QStringLiteral("Errori nell'ultimo"),
         QStringLiteral("Ultimo esercizio")},
        {28, 9, 10, 28, 26, 18, 18}, grassetto, lxw_row_t(voci.size()));
    r = 1;
    for (const VoceRiepilogo& v : voci) {
        riepilogo.testo(r, 0, registro.alunno(v.alunno).nome);
        riepilogo.livello(r, 1, registro.livello(v.livello));
        riepilogo.numero(r, 2, v.esercizi);
        riepilogo.numero(r, 3, v.migliore);
        riepilogo.numero(r, 4, v.ultimo);
        riepilogo.numero(r, 5, v.ultimiErrori);
        riepilogo.data(r, 6, qint32(v.ultimoIstante / 86400), qint32(v.ultimoIstante % 86400), true,
                       formatoDataOra);
        ++r;
    }

    const lxw_error esito = workbook_close(wb);
    if (esito != LXW_NO_ERROR) {
        qWarning("xlsx: %s", lxw_strerror(esito));
        return esito == LXW_ERROR_MEMORY_MALLOC_FAILED
                   ? QStringLiteral("memoria insufficiente")
                   : QStringLiteral("errore nella scrittura del file: forse il disco è pieno o la "
                                    "cartella non è scrivibile");
    }
    // A new file is readable by others like any file the teacher saves.
    provvisorio.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(nomeProvvisorio.constData(), QFile::encodeName(percorso).constData()) != 0)
        return QStringLiteral("impossibile sostituire il file %1")
            .arg(QDir::toNativeSeparators(percorso));
    provvisorio.setAutoRemove(false);
    return {};
}

} // namespace velmora::registro
