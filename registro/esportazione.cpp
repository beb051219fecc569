// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "registro/esportazione.h"

#include "registro/fileprovvisorio.h"
#include "results/codifica.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <memory>
#include <xlsxwriter.h>

namespace velmora::registro {

namespace {
constexpr int PrimoAnnoFoglio = 1900; // spreadsheets have no dates before it
constexpr int UltimoAnnoFoglio = 9999;
constexpr qint64 RigheTraControlli = 1024; // how often progress is told and cancelling heard

// A day whose year lies outside 1900..9999 cannot be stored as a spreadsheet date; scriviData then
// writes it as text instead.
bool dataScrivibile(qint32 giorno)
{
    const int anno = QDate::fromJulianDay(giorno).year();
    return anno >= PrimoAnnoFoglio && anno <= UltimoAnnoFoglio;
}

// Splits seconds since midnight into hours, minutes and seconds: 45296 gives 45296/3600 = 12,
// 45296/60 % 60 = 34 and 45296 % 60 = 56, so 12:34:56. Without conData the date fields stay zero,
// so the value is a time of day alone.
lxw_datetime momento(qint32 giorno, qint32 secondi, bool conData)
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

// Made once per workbook in esportaXlsx and shared by the cells of every sheet; the formats belong
// to the workbook and live until it is closed or freed.
struct Formati
{
    lxw_format* intestazione;
    lxw_format* data;
    lxw_format* ora;
    lxw_format* dataOra;
    lxw_format* decimale;
};

// Every write goes to row m_r, so riga() must be called before a table's fill function runs for
// that row; row 0 is the header, so data rows start at 1.
class CelleXlsx : public Celle
{
  public:
    CelleXlsx(lxw_worksheet* ws, const Formati& f) : m_ws(ws), m_f(f) {}
    void riga(lxw_row_t r) { m_r = r; }
    void testo(int c, const QString& t) override
    {
        worksheet_write_string(m_ws, m_r, lxw_col_t(c), t.toUtf8().constData(), nullptr);
    }
    void numero(int c, std::optional<qint64> n) override
    {
        if (n)
            worksheet_write_number(m_ws, m_r, lxw_col_t(c), double(*n), nullptr);
    }
    void data(int c, qint32 giorno) override { scriviData(c, giorno, 0, false); }
    // A date of zero makes the cell a time alone, shown through the hh:mm:ss format.
    void ora(int c, qint32 secondi) override
    {
        lxw_datetime dt = momento(0, secondi, false);
        worksheet_write_datetime(m_ws, m_r, lxw_col_t(c), &dt, m_f.ora);
    }
    void decimale(int c, double valore) override
    {
        worksheet_write_number(m_ws, m_r, lxw_col_t(c), valore, m_f.decimale);
    }
    // istante counts seconds from Julian day 0: 2460000 * 86400 + 3600 gives day 2460000 at 01:00.
    void dataOra(int c, qint64 istante) override
    {
        scriviData(c, qint32(istante / 86400), qint32(istante % 86400), true);
    }

  private:
    // A day out of range is written as dd/MM/yyyy text, so it stays readable though a spreadsheet
    // will not sort it as a date; conOra picks the date-and-time format, and data() passes no
    // time.
    void scriviData(int c, qint32 giorno, qint32 secondi, bool conOra)
    {
        if (!dataScrivibile(giorno)) {
            testo(c, QDate::fromJulianDay(giorno).toString(QStringLiteral("dd/MM/yyyy")));
            return;
        }
        lxw_datetime dt = momento(giorno, secondi, true);
        worksheet_write_datetime(m_ws, m_r, lxw_col_t(c), &dt, conOra ? m_f.dataOra : m_f.data);
    }

    lxw_worksheet* m_ws;
    Formati m_f;
    lxw_row_t m_r = 0;
};

// The name of part `n` (from 1) of a sheet, within a spreadsheet's 31 characters.
QString nomeParte(const QString& nome, qint64 n)
{
    // Part 1 keeps the bare name, cut to the limit; later parts cut the name to leave room for the
    // suffix, so a 31-character name as part 12 keeps 26 characters plus " (12)".
    if (n == 1)
        return nome.left(LXW_SHEETNAME_MAX);
    const QString suffisso = QStringLiteral(" (%1)").arg(n);
    return nome.left(LXW_SHEETNAME_MAX - suffisso.size()) + suffisso;
}

// `codice` is the errno read right after workbook_close; when the library failed without setting
// errno, the full-disk guess is given.
QString messaggio(lxw_error esito, int codice)
{
    if (esito == LXW_ERROR_MEMORY_MALLOC_FAILED)
        return motivoSistema(ENOMEM);
    if (codice != 0)
        return motivoSistema(codice);
    return QStringLiteral("errore nella scrittura del file: forse il disco è pieno");
}
} // namespace

// The fill functions run later, inside esportaXlsx, and take `registro` and `indici` by reference,
// so both must outlive every use of the returned sheets; derived tables are held through
// shared_ptr, so copies of a FoglioDati share them.
QList<FoglioDati> fogliRegistro(const Registro& registro, const std::vector<quint32>& indici,
                                const ErroriClasse* errori, const QDate& oggi,
                                const std::vector<char>& ammessi)
{
    FoglioDati righe;
    righe.nome = QStringLiteral("Registro");
    righe.intestazioni = {QStringLiteral("Alunno"),
                          QStringLiteral("Livello"),
                          QStringLiteral("Battute al minuto"),
                          QStringLiteral("Errori"),
                          QStringLiteral("Data"),
                          QStringLiteral("Ora"),
                          QStringLiteral("Frasi completate")};
    righe.larghezze = {28, 9, 18, 9, 12, 10, 17};
    righe.righe = qint64(indici.size());
    // `i` counts rows within `indici`, not register rows; indici[i] picks the register row.
    righe.riga = [&registro, &indici](qint64 i, Celle& c) {
        const Riga& x = registro.righe()[indici[size_t(i)]];
        c.testo(0, registro.nomeMostrato(x.alunno));
        c.numero(1, x.livello);
        // An unknown speed leaves the cell empty rather than writing a zero.
        c.numero(2, x.battuteSeNote());
        c.numero(3, x.errori);
        c.data(4, x.giorno);
        c.ora(5, x.secondi);
        c.numero(6, x.frasi);
    };

    // Computed once, here, so the sheet's row count is known before writing starts.
    auto voci = std::make_shared<std::vector<VoceRiepilogo>>(registro.riepilogo(indici));
    FoglioDati riepilogo;
    riepilogo.nome = QStringLiteral("Riepilogo");
    riepilogo.intestazioni = {QStringLiteral("Alunno"),
                              QStringLiteral("Livello"),
                              QStringLiteral("Esercizi"),
                              QStringLiteral("Migliore (battute al minuto)"),
                              QStringLiteral("Ultimo (battute al minuto)"),
                              QStringLiteral("Errori nell'ultimo"),
                              QStringLiteral("Ultimo esercizio")};
    riepilogo.larghezze = {28, 9, 10, 28, 26, 18, 18};
    riepilogo.righe = qint64(voci->size());
    riepilogo.riga = [&registro, voci](qint64 i, Celle& c) {
        const VoceRiepilogo& v = (*voci)[size_t(i)];
        c.testo(0, registro.nomeMostrato(v.alunno));
        c.numero(1, v.livello);
        c.numero(2, v.esercizi);
        c.numero(3, v.migliore);
        c.numero(4, v.ultimo);
        c.numero(5, v.ultimiErrori);
        c.dataOra(6, v.ultimoIstante);
    };

    auto attivita =
        std::make_shared<std::vector<AttivitaAlunno>>(registro.attivita(indici, oggi, ammessi));
    FoglioDati pratica;
    pratica.nome = QStringLiteral("Attività");
    pratica.intestazioni = {QStringLiteral("Alunno"), QStringLiteral("Nell'elenco"),
                            QStringLiteral("Esercizi"), QStringLiteral("Ultimo esercizio"),
                            QStringLiteral("Esercizi negli ultimi %1 giorni").arg(GiorniRecenti)};
    pratica.larghezze = {28, 12, 10, 18, 30};
    pratica.righe = qint64(attivita->size());
    pratica.riga = [&registro, attivita](qint64 i, Celle& c) {
        const AttivitaAlunno& a = (*attivita)[size_t(i)];
        c.testo(0, registro.alunno(a.alunno).nome); // the next column says whether listed
        // A non-negative `elencato` marks a pupil in the class list.
        c.testo(1, registro.alunno(a.alunno).elencato >= 0 ? QStringLiteral("sì")
                                                           : QStringLiteral("no"));
        c.numero(2, a.esercizi);
        // A pupil with no exercise has no instant, so the cell reads "mai".
        if (a.ultimoIstante)
            c.dataOra(3, *a.ultimoIstante);
        else
            c.testo(3, QStringLiteral("mai"));
        c.numero(4, a.ultimaSettimana);
    };
    // Without the wrong keys there are three sheets; with them, the kinds sheet comes before the
    // practice sheet.
    if (!errori)
        return {righe, riepilogo, pratica};

    auto classe = std::make_shared<std::vector<VoceErrori>>();
    FoglioDati tipi;
    tipi.nome = QStringLiteral("Errori per tipo");
    tipi.intestazioni = {QStringLiteral("Alunno"), QStringLiteral("Esercizi"),
                         QStringLiteral("Battute (stimate)")};
    tipi.larghezze = {28, 10, 18};
    // Per group, a "(tutti)" column unless the group is Altro, then each kind of the group in
    // tipiInOrdine order; the fill function below walks the same loops, so headers and values stay
    // in step only if both change together.
    for (Gruppo g : GruppiInOrdine) {
        if (g != Gruppo::Altro) {
            tipi.intestazioni << QStringLiteral("%1 (tutti)").arg(nomeGruppo(g));
            tipi.larghezze << 16;
        }
        for (TipoErrore t : tipiInOrdine())
            if (gruppoDi(t) == g) {
                tipi.intestazioni << nomeTipo(t);
                tipi.larghezze << 14;
            }
    }
    // Counted where the export runs, before its first sheet: the sheet's length must be known.
    *classe = erroriDellaClasse(registro, *errori, indici);
    tipi.righe = qint64(classe->size());
    tipi.riga = [&registro, classe](qint64 i, Celle& c) {
        const VoceErrori& v = (*classe)[size_t(i)];
        c.testo(0, registro.alunno(v.alunno).nome);
        c.numero(1, v.esercizi);
        c.numero(2, v.battute);
        // Columns 0..2 hold the pupil, exercises and keystrokes.
        int colonna = 3;
        for (Gruppo g : GruppiInOrdine) {
            // A rate per 100 keystrokes: 7 wrong keys over 350 keystrokes shows 2.00.
            if (g != Gruppo::Altro)
                c.decimale(colonna++, v.ogniCento(v.conteggi.somma(g)));
            for (TipoErrore t : tipiInOrdine())
                if (gruppoDi(t) == g)
                    c.decimale(colonna++, v.ogniCento(v.conteggi.di(t)));
        }
    };
    return {righe, riepilogo, tipi, pratica};
}

EsitoEsportazione esportaXlsx(const QList<FoglioDati>& fogli, const QString& percorso,
                              Avanzamento* avanzamento, qint64 righePerFoglio)
{
    EsitoEsportazione esito;
    // Written beside the destination, then renamed over it: never half a workbook in its place.
    FileProvvisorio provvisorio(percorso);
    if (!provvisorio.valido()) {
        esito.errore = provvisorio.errore();
        return esito;
    }
    // The rows of all sheets together, so progress runs once from 0 to the total across every
    // part.
    qint64 totale = 0;
    for (const FoglioDati& f : fogli)
        totale += f.righe;
    if (avanzamento)
        avanzamento->totale = totale;

    lxw_workbook_options opzioni{};
    // In this mode a row can no longer be written once a later one has started, so each sheet
    // writes its header and then its rows in ascending order.
    opzioni.constant_memory = LXW_TRUE; // rows go to disk as written: little memory for big classes
    const QByteArray nome = QFile::encodeName(provvisorio.percorso());
    lxw_workbook* wb = workbook_new_opt(nome.constData(), &opzioni);
    if (!wb) {
        esito.errore = motivoSistema(ENOMEM);
        return esito;
    }
    lxw_doc_properties proprieta{};
    QByteArray titolo("Registro risultati Velmora");
    proprieta.title = titolo.data();
    workbook_set_properties(wb, &proprieta);

    Formati formati{};
    formati.intestazione = workbook_add_format(wb);
    format_set_bold(formati.intestazione);
    format_set_bottom(formati.intestazione, LXW_BORDER_THIN);
    // Number formats aligned left, like the text beside them.
    const auto formatoNumero = [wb](const char* codice) {
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, codice);
        format_set_align(f, LXW_ALIGN_LEFT);
        return f;
    };
    formati.data = formatoNumero("dd/mm/yyyy");
    formati.ora = formatoNumero("hh:mm:ss");
    formati.dataOra = formatoNumero("dd/mm/yyyy hh:mm");
    formati.decimale = workbook_add_format(wb);
    format_set_num_format(formati.decimale, "0.00");

    qint64 fatte = 0;
    for (const FoglioDati& f : fogli) {
        // An empty table still has its sheet, with the header.
        const qint64 parti = std::max<qint64>(1, (f.righe + righePerFoglio - 1) / righePerFoglio);
        for (qint64 parte = 0; parte < parti; ++parte) {
            lxw_worksheet* ws =
                workbook_add_worksheet(wb, nomeParte(f.nome, parte + 1).toUtf8().constData());
            if (!ws) {
                lxw_workbook_free(wb);
                esito.errore = motivoSistema(ENOMEM);
                return esito;
            }
            ++esito.fogli;
            // The last part takes what remains: for 2,100,000 rows the third holds 2,100,000 -
            // 2,097,150 = 2,850.
            const qint64 primo = parte * righePerFoglio;
            const qint64 quante = std::min(righePerFoglio, f.righe - primo);
            CelleXlsx celle(ws, formati);
            for (int c = 0; c < f.intestazioni.size(); ++c) {
                worksheet_write_string(ws, 0, lxw_col_t(c), f.intestazioni[c].toUtf8().constData(),
                                       formati.intestazione);
                // A column with no width given gets 12 characters.
                worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), f.larghezze.value(c, 12),
                                     nullptr);
            }
            worksheet_freeze_panes(ws, 1, 0);
            // The filter spans the header and this part's rows only; an empty part filters the
            // header row alone.
            worksheet_autofilter(ws, 0, 0, lxw_row_t(std::max<qint64>(quante, 0)),
                                 lxw_col_t(f.intestazioni.size() - 1));
            for (qint64 i = 0; i < quante; ++i) {
                celle.riga(lxw_row_t(i + 1));
                f.riga(primo + i, celle);
                // Counted across all sheets, so progress and cancelling are checked every 1024
                // rows overall; on cancelling, the workbook is freed unwritten and the provisional
                // file's destructor removes it.
                if (++fatte % RigheTraControlli == 0 && avanzamento) {
                    avanzamento->fatte = fatte;
                    if (avanzamento->annulla) {
                        lxw_workbook_free(wb);
                        esito.annullata = true;
                        return esito;
                    }
                }
            }
        }
    }
    // Cleared so that a code left by an earlier call is not taken as the reason the close failed.
    errno = 0;
    const lxw_error chiusura = workbook_close(wb);
    if (chiusura != LXW_NO_ERROR) {
        qWarning("xlsx: %s", lxw_strerror(chiusura));
        esito.errore = messaggio(chiusura, errno);
        return esito;
    }
    // Set again here because the count reaches the total only when it is a multiple of 1024.
    if (avanzamento)
        avanzamento->fatte = fatte;
    // The rename happens only after the workbook has been closed without error; any earlier return
    // leaves the destination untouched.
    if (!provvisorio.conferma())
        esito.errore = provvisorio.errore();
    return esito;
}

} // namespace velmora::registro
