# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# The Debian package of both programs: `cpack -G DEB` in a build folder, or scripts/pacchetto.sh.
foreach(campo DIPENDENZE RACCOMANDAZIONI)
  get_property(voci GLOBAL PROPERTY VELMORA_${campo})
  list(REMOVE_DUPLICATES voci)
  list(JOIN voci ", " ${campo})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora Software")
# Who answers for the package built here: `cmake -DVELMORA_MANUTENTORE="Name <address>"`.
set(VELMORA_MANUTENTORE "Velmora Software <assistenza@velmora.invalid>"
  CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
set(CPACK_PACKAGE_CONTACT "${VELMORA_MANUTENTORE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "esercizio di dattilografia per la scuola primaria")
# Lines of the long description within 80 columns, as dpkg and apt show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Velmora di parole: le lettere di una frase cadono su una città di notte
e rimbalzano, mentre l'alunno scrive la frase esattamente, con maiuscole,
accenti e punteggiatura. Dieci livelli di ortografia italiana; alla fine
i tasti al minuto e una riga nei file dei risultati (DatiLett.txt e
DatiLett.csv) che l'insegnante legge. La cartella dei risultati si imposta
in /etc/xdg/velmora/percorso.txt per tutto il laboratorio.
Con il Registro risultati Velmora l'insegnante vede, ordina, filtra,
esporta in Excel e stampa i risultati della classe, con i progressi di
ogni alunno.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${DIPENDENZE}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${RACCOMANDAZIONI}")
# VERSION's two parts: the version of the programs and the package's revision.
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELMORA_REVISIONE})
include(CPack)
