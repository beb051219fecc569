// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Pages for a printer or a PDF. A document is a list of blocks (headings, paragraphs, tables
// whose header repeats on every page, pictures kept whole on one page, page breaks); it is laid
// out and drawn one page at a time, so a long one never stops the window, and any part of the
// program can make its own pages from the same blocks.

#include <QFont>
#include <QList>
#include <QObject>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace velmora::registro {

struct TabellaStampa
{
    QStringList intestazioni;
    QList<double> pesi;       // relative column widths
    int colonneASinistra = 1; // the first columns are aligned left, the others right
    qint64 righe = 0;
    std::function<QStringList(qint64)> riga;
};

class Documento
{
  public:
    void titolo(const QString& grande, const QString& piccolo);
    void paragrafo(const QString& testo);
    void tabella(TabellaStampa t);
    // A picture of the given height (in millimetres), on the next page if it does not fit here.
    void disegno(double altezzaMm, std::function<void(QPainter&, const QRectF&)> disegna);
    void nuovaPagina();
    // The work in the document, to show how far printing is: a table row, or a block, is one.
    qint64 passi() const;

  private:
    friend class Impaginatore;
    enum class Tipo { Titolo, Paragrafo, Tabella, Disegno, NuovaPagina };
    struct Blocco
    {
        Tipo tipo;
        QString testo;
        QString sotto;
        TabellaStampa tabella;
        double altezzaMm = 0;
        std::function<void(QPainter&, const QRectF&)> disegna;
    };
    std::vector<Blocco> m_blocchi;
};

// Draws a document on a paged device one page at a time, with `piede` and the page number at the
// foot of every page.
class Impaginatore
{
  public:
    Impaginatore(QPagedPaintDevice& dispositivo, const Documento& documento, const QString& piede);
    ~Impaginatore();
    bool pronto() const { return m_pronto; }
    // Draws the next page; false when the document was already all drawn.
    bool prossimaPagina();
    bool finito() const;
    qint64 passiFatti() const { return m_passi; }
    int pagine() const { return m_pagina; }
    // Ends the last page; false when the device reported an error.
    bool fine();

  private:
    double mm(double millimetri) const;
    bool entra(double altezza) const;
    // Each draws what fits on this page; false when the rest goes on the next.
    bool titolo(const Documento::Blocco& b);
    bool paragrafo(const QString& testo);
    bool tabella(const TabellaStampa& t);
    bool disegno(const Documento::Blocco& b);
    void piede();

    QPagedPaintDevice& m_dispositivo;
    const Documento& m_documento;
    QPainter m_p;
    QString m_piede;
    QRectF m_area;
    double m_y = 0;
    int m_pagina = 0;
    size_t m_blocco = 0;
    qint64 m_riga = 0; // inside a table
    qint64 m_passi = 0;
    bool m_pronto = false;
    QFont m_normale;
    QFont m_grassetto;
    QFont m_titolo;
};

// Where the pages go: a PDF file, a printer.
class Destinazione
{
  public:
    virtual ~Destinazione() = default;
    virtual QPagedPaintDevice& dispositivo() = 0;
    // After the last page: the file saved, the job sent. The reason in Italian when it failed.
    virtual QString concludi() = 0;
    virtual void abbandona() {}
};

// A PDF written beside `percorso` and put in its place when complete; null with the reason in
// `errore` when the file cannot be made.
std::unique_ptr<Destinazione> destinazionePdf(const QString& percorso, const QString& titolo,
                                              QString* errore);
std::unique_ptr<Destinazione> destinazioneStampante(std::unique_ptr<QPrinter> stampante);

// Prints a document one page at each turn of the event loop.
class LavoroStampa : public QObject
{
    Q_OBJECT
  public:
    LavoroStampa(std::unique_ptr<Destinazione> destinazione, Documento documento,
                 const QString& piede, QObject* parent = nullptr);
    ~LavoroStampa() override;
    void avvia();
    void annulla();
    qint64 passi() const { return m_documento.passi(); }

  signals:
    void avanzato(qint64 fatti, int pagina);
    // `errore` in Italian, empty when all went well or when cancelled.
    void finito(const QString& errore, bool annullato);

  private:
    void pagina();
    void termina(const QString& errore, bool annullato);

    std::unique_ptr<Destinazione> m_destinazione;
    Documento m_documento;
    QString m_piede;
    std::unique_ptr<Impaginatore> m_impaginatore;
    QTimer m_passo;
    bool m_finito = false;
};

} // namespace velmora::registro
