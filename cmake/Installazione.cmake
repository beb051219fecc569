# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Install rules shared by the project's programs, and the package's run-time dependencies that
# dpkg-shlibdeps cannot see (data files, plugins, translations).

# The sizes of the desktop's icon theme every program ships, besides the scalable SVG.
set(VELMORA_DIMENSIONI_ICONE 16 32 48 64 128 256)

# velmora_installa_programma(<target> DESKTOP <file.desktop> ICONA <folder>/<icon name>
#                            [METAINFO <file.metainfo.xml>])
# The executable, its desktop entry, its icon (<folder>/<icon name>_<size>.png at every size and
# <folder>/<icon name>.svg, installed under the name the entry's Icon= key gives) and its AppStream
# metainfo.
function(velmora_installa_programma target)
  cmake_parse_arguments(P "" "DESKTOP;ICONA;METAINFO" "" ${ARGN})
  if(NOT P_DESKTOP OR NOT P_ICONA)
    message(FATAL_ERROR "velmora_installa_programma(${target}): DESKTOP and ICONA are needed")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${P_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  get_filename_component(nome ${P_ICONA} NAME)
  foreach(lato ${VELMORA_DIMENSIONI_ICONE})
    install(FILES ${P_ICONA}_${lato}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lato}x${lato}/apps RENAME ${nome}.png)
  endforeach()
  install(FILES ${P_ICONA}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # Without the theme's index the desktop finds no icon in its folders.
  velmora_dipendenza_pacchetto(hicolor-icon-theme)
  if(P_METAINFO)
    install(FILES ${P_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endif()
endfunction()

# velmora_dipendenza_pacchetto(<Debian dependency>...): what a program needs at run time that
# dpkg-shlibdeps cannot find in its libraries, e.g. "fonts-liberation".
function(velmora_dipendenza_pacchetto)
  set_property(GLOBAL APPEND PROPERTY VELMORA_DIPENDENZE ${ARGN})
endfunction()

# velmora_raccomandazione_pacchetto(<Debian package>...): what a program is better with but works
# without, installed by apt unless told --no-install-recommends.
function(velmora_raccomandazione_pacchetto)
  set_property(GLOBAL APPEND PROPERTY VELMORA_RACCOMANDAZIONI ${ARGN})
endfunction()

# velmora_installa_gzip(<file> <folder> [NOME <name>]): <file> installed in <folder> gzipped as
# <name>.gz (its own name by default), as Debian wants manual pages and changelogs: the best
# compression, and no name or time inside, so a rebuild gives the same bytes. The targets that
# make them are listed in the global property VELMORA_DOCUMENTI.
function(velmora_installa_gzip file cartella)
  cmake_parse_arguments(G "" "NOME" "" ${ARGN})
  if(NOT G_NOME)
    get_filename_component(G_NOME ${file} NAME)
  endif()
  get_filename_component(file ${file} ABSOLUTE)
  set(gz "${CMAKE_CURRENT_BINARY_DIR}/gzip/${cartella}/${G_NOME}.gz")
  get_filename_component(uscita ${gz} DIRECTORY)
  file(MAKE_DIRECTORY ${uscita})
  add_custom_command(OUTPUT ${gz}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${file} ${gz}
    DEPENDS ${file} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${cartella}_${G_NOME}" bersaglio)
  add_custom_target(${bersaglio} ALL DEPENDS ${gz})
  set_property(GLOBAL APPEND PROPERTY VELMORA_DOCUMENTI ${bersaglio})
  install(FILES ${gz} DESTINATION ${cartella})
endfunction()

# The package's changelog: its first entry is the version being built, and it must be VERSION's,
# so that no package goes out under a version its changelog does not describe. That entry's date
# dates the manual pages, so a rebuild of one version makes the same pages.
set(VELMORA_CHANGELOG "${CMAKE_SOURCE_DIR}/docs/pacchetto/changelog")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/VERSION" "${VELMORA_CHANGELOG}")
file(STRINGS "${VELMORA_CHANGELOG}" voci REGEX "^velmora \\(")
file(STRINGS "${VELMORA_CHANGELOG}" firme REGEX "^ -- ")
list(GET voci 0 voce)
list(GET firme 0 firma)
string(REGEX MATCH "^velmora \\(([^)]+)\\)" _ "${voce}")
if(NOT CMAKE_MATCH_1 STREQUAL VELMORA_VERSIONE_PACCHETTO)
  message(FATAL_ERROR "The first entry of ${VELMORA_CHANGELOG} is version \"${CMAKE_MATCH_1}\", "
    "VERSION says \"${VELMORA_VERSIONE_PACCHETTO}\": write the entry of the new version first")
endif()
if(NOT firma MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "${VELMORA_CHANGELOG}: no date in \"${firma}\"")
endif()
set(giorno ${CMAKE_MATCH_1})
set(anno ${CMAKE_MATCH_3})
set(mesi Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND mesi ${CMAKE_MATCH_2} mese)
math(EXPR mese "${mese} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" mese ${mese})
string(REGEX REPLACE "^([0-9])$" "0\\1" giorno ${giorno})
set(VELMORA_DATA_VERSIONE "${anno}-${mese}-${giorno}")
