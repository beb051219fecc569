// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
#pragma once
// The register as a spreadsheet workbook: real numbers and real dates, so a spreadsheet sorts
// and sums them whatever its language.

#include "registro/registro.h"

#include <QString>
#include <vector>

namespace velmora::registro {

// Writes the rows `indici` (in that order) on a sheet "Registro" and the class summary of the
// same rows on a sheet "Riepilogo". The file appears only when complete: an existing file is
// replaced only by a whole workbook. Returns the reason in Italian when it fails, else empty.
QString esportaXlsx(const Registro& registro, const std::vector<quint32>& indici,
                    const QString& percorso);

} // namespace velmora::registro
