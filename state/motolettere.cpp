// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#include "state/motolettere.h"

#include <cmath>

namespace velmora {

// The floor lies a tenth of the font size above the bottom of the scale. Every letter starts at
// the same clock with Quota 0 and InCaduta false.
MotoLettere::MotoLettere(double scaleHeight, double fontSize,
                         const std::vector<double>& smorzamenti, double adesso)
    : m_scaleHeight(scaleHeight), m_pavimento(scaleHeight - fontSize / 10.0)
{
    m_lettere.resize(smorzamenti.size());
    for (size_t i = 0; i < smorzamenti.size(); ++i) {
        m_lettere[i].Smorzamento = smorzamenti[i];
        m_lettere[i].Partenza = adesso;
    }
}

void MotoLettere::muovi(double adesso)
{
    const float pavimento = static_cast<float>(m_pavimento);
    for (Lettera& l : m_lettere) {
        const double t = adesso - l.Partenza;
        double y;
        // The fall runs from the apex Quota. Arrival is judged on the previous frame's PosY,
        // compared at float precision, so a letter lands one frame after touching the floor.
        if (l.InCaduta) {
            y = l.Quota + Gravita * t * t;
            if (static_cast<float>(l.PosY) >= pavimento)
                l.Arrivata = true;
        } else {
            // The rise mirrors the fall and reaches Quota at t = TempoSalita. On the very first
            // frame PosY 0 lies within 0.1 of Quota 0, so every new letter arrives and the first
            // aggiorna turns it into a fall from the top.
            const double resto = l.TempoSalita - t;
            y = l.Quota + Gravita * resto * resto;
            if (l.Quota + 0.1 >= l.PosY)
                l.Arrivata = true;
        }
        // The position is clamped to the floor, so a late frame never draws a letter below it.
        l.PosY = y > m_pavimento ? m_pavimento : y;
    }
}

void MotoLettere::aggiorna(double adesso)
{
    for (Lettera& l : m_lettere) {
        if (!l.Arrivata)
            continue;
        if (l.InCaduta) {
            l.InCaduta = false;
            // Each bounce moves the apex towards scaleHeight by the letter's damping share of the
            // height left. Example: scaleHeight 100, Quota 0 and damping 0.3 give Quota 30 and
            // TempoSalita sqrt(70 / 4.905), about 3.78 s.
            l.Quota = l.Quota + (m_scaleHeight - l.Quota) * l.Smorzamento;
            l.TempoSalita = std::sqrt((m_scaleHeight - l.Quota) / Gravita);
        } else {
            l.InCaduta = true;
        }
        l.Partenza = adesso;
        l.Arrivata = false;
    }
}

bool MotoLettere::ferme() const
{
    for (const Lettera& l : m_lettere)
        if (l.Quota + 0.1 < m_pavimento)
            return false;
    return true;
}

bool MotoLettere::fermeEntro(double soglia) const
{
    // Between bounces a letter stays between its apex and the floor, and each apex is lower.
    for (const Lettera& l : m_lettere)
        if (m_pavimento - l.Quota >= soglia)
            return false;
    return true;
}

double MotoLettere::colonna(double scaleWidth, int n, int i, double cella)
{
    // Example: scaleWidth 100, n 5 and cella 10 give 50 - 3 x 10 + i x 10, so letter 1 sits at 30.
    return scaleWidth / 2.0 - std::floor(n / 2.0 + 1.0) * cella + i * cella;
}

double dimensioneCarattere(double scaleWidth, int n)
{
    // The result is narrowed to float precision before it is returned as a double. Example: width
    // 100 and n 10 give 100 x 0.65 / 10 x 14 = 91.
    return static_cast<float>(scaleWidth * 0.65 / n * 14.0);
}

} // namespace velmora
