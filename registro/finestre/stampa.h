// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Pages of the register for a printer or a PDF: a heading, tables with their header repeated on
// every page, pictures kept whole on one page, and the page number at the foot.

#include <QFont>
#include <QList>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <functional>
#include <memory>

namespace velmora::registro {

struct TabellaStampa
{
    QStringList intestazioni;
    QList<double> pesi;       // relative column widths
    int colonneASinistra = 1; // the first columns are aligned left, the others right
    int righe = 0;
    std::function<QStringList(int)> riga;
};

class Impaginatore
{
  public:
    // `piede` is written at the foot of every page, before the page number.
    Impaginatore(QPagedPaintDevice& dispositivo, const QString& piede);
    ~Impaginatore();
    bool pronto() const { return m_pronto; }
    void titolo(const QString& grande, const QString& piccolo);
    void paragrafo(const QString& testo);
    void tabella(const TabellaStampa& t);
    // A picture of the given height (in millimetres), on the next page if it does not fit here.
    void disegno(double altezzaMm, const std::function<void(QPainter&, const QRectF&)>& disegna);
    // Ends the last page; false when the device reported an error.
    bool fine();
    int pagine() const { return m_pagina; }

  private:
    double mm(double millimetri) const;
    void spazio(double altezza);
    void nuovaPagina();
    void piede();

    QPagedPaintDevice& m_dispositivo;
    QPainter m_p;
    QString m_piede;
    QRectF m_area;
    double m_y = 0;
    int m_pagina = 1;
    bool m_pronto = false;
    QFont m_normale;
    QFont m_grassetto;
    QFont m_titolo;
};

} // namespace velmora::registro
