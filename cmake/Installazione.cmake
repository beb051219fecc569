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
  if(P_METAINFO)
    install(FILES ${P_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endif()
endfunction()

# velmora_dipendenza_pacchetto(<Debian dependency>...): what a program needs at run time that
# dpkg-shlibdeps cannot find in its libraries, e.g. "fonts-liberation".
function(velmora_dipendenza_pacchetto)
  set_property(GLOBAL APPEND PROPERTY VELMORA_DIPENDENZE ${ARGN})
endfunction()
