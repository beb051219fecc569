// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// Exercise state shared by the main window and the game window.

#include <QRgb>
#include <QString>
#include <array>

namespace velmora {

constexpr int MaxFrasiEsercizio = 36; // capacity of FrasiUsate
constexpr int MaxLettere = 100;       // capacity of ColoreLettera

// The classic 16-colour palette, by index 0..15.
QRgb colorePalette(int indice);
inline constexpr QRgb Bianco = qRgb(255, 255, 255);      // palette 15
inline constexpr QRgb BluScuro = qRgb(0, 0, 128);        // palette 1
inline constexpr QRgb Nero = qRgb(0, 0, 0);              // palette 0
inline constexpr QRgb CianoChiaro = qRgb(0, 255, 255);   // palette 11
inline constexpr QRgb GrigioScuro = qRgb(128, 128, 128); // palette 8

struct Dichiarazioni
{
    double Secondi = 0; // grows by exactly 0.25 a clock tick
    int NumErrori = 0;
    int NumBattute = 0;
    int NumFrase = 0;
    qint16 TotFrasi = 0;
    int Livello = 0;
    QString NomeAlunno;
    QString Frase;
    QString FraseRestante;
    bool FraseAttiva = false;
    bool Abbandono = false;
    qint16 SuonoAttivo = 0; // -1 on, 0 off
    std::array<QString, MaxFrasiEsercizio> FrasiUsate;
    std::array<QRgb, MaxLettere + 1> ColoreLettera{}; // index 0 unused
    QString NomeEsercizio;

    bool suonoAttivo() const { return SuonoAttivo != 0; }
};

// The line break CR LF.
QString ACapo();

// Number of repetitions of an exercise at a level: 4 + Int(level / 3).
qint16 frasiPerLivello(int livello);

} // namespace velmora
