// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Motion of the falling letters: each falls from the top under constant acceleration, bounces on
// the floor losing its own share of height, and comes to rest. Pure rules on a given clock value.

#include <cstddef>
#include <vector>

namespace velmora {

constexpr double Gravita = 4.905; // half of 9.81, vertical units per second squared

struct Lettera
{
    double PosY = 0;
    double Quota = 0;
    double Partenza = 0;
    double TempoSalita = 0;
    double Smorzamento = 0;
    bool InCaduta = false;
    bool Arrivata = false;
};

class MotoLettere
{
  public:
    // smorzamenti: one damping a letter, in [0.2, 0.45). `adesso` is the clock at set-up.
    MotoLettere(double scaleHeight, double fontSize, const std::vector<double>& smorzamenti,
                double adesso);

    int numero() const { return static_cast<int>(m_lettere.size()); }
    const Lettera& lettera(int i) const { return m_lettere.at(static_cast<size_t>(i - 1)); }
    double pavimento() const { return m_pavimento; }

    // Moves every letter to its position at `adesso` (one frame's motion).
    void muovi(double adesso);
    // After the frame's events: letters that arrived switch between falling and rising.
    void aggiorna(double adesso);
    // True once every letter's apex lies within 0.1 units of the floor.
    bool ferme() const;
    // True once no letter can leave the band `soglia` units above the floor any more.
    bool fermeEntro(double soglia) const;

    // Damping from a generator value r in [0, 1).
    static double smorzamentoDa(double r) { return r * 25.0 / 100.0 + 0.2; }
    // Horizontal position of letter i of n, in character units.
    static double colonna(double scaleWidth, int n, int i, double cella);

  private:
    double m_scaleHeight;
    double m_pavimento;
    std::vector<Lettera> m_lettere;
};

// Font size for a phrase of n characters on a picture `scaleWidth` units wide.
double dimensioneCarattere(double scaleWidth, int n);

} // namespace velmora
