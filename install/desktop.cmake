# Start-menu entry, icons and AppStream metainfo of the installing user, in
# ${XDG_DATA_HOME:-~/.local/share}. The entry starts the program by its absolute path,
# so it is written for the application folder just installed.

set(_ziel "${CMAKE_INSTALL_PREFIX}")
set(_xdg "$ENV{XDG_DATA_HOME}")
if(NOT IS_ABSOLUTE "${_xdg}")
  # The base directory rules ignore a relative or empty value.
  set(_xdg "$ENV{HOME}/.local/share")
endif()

# Every size the card generator drew.
file(GLOB _icons "${VELMORA_GENERATED_DIR}/icon-*.png")
foreach(_icon IN LISTS _icons)
  if(NOT _icon MATCHES "/icon-([0-9]+)\\.png$")
    continue()
  endif()
  set(_groesse "${CMAKE_MATCH_1}")
  file(INSTALL DESTINATION "${_xdg}/icons/hicolor/${_groesse}x${_groesse}/apps" TYPE FILE MESSAGE_LAZY
       RENAME "${VELMORA_ID}.png" FILES "${_icon}")
endforeach()

file(INSTALL DESTINATION "${_xdg}/metainfo" TYPE FILE MESSAGE_LAZY FILES "${VELMORA_METAINFO}")

# Exec needs the path quoted when it holds anything beyond plain characters, with
# the quoting rules of the desktop entry format on top of its string escapes.
set(_programm "${_ziel}/velmora")
if(_programm MATCHES "^[A-Za-z0-9_./+@,:-]+$")
  set(VELMORA_EXEC "${_programm}")
else()
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _zitiert "${_programm}")
  string(REPLACE "\\" "\\\\" _zitiert "${_zitiert}")
  set(VELMORA_EXEC "\"${_zitiert}\"")
endif()
string(REPLACE "%" "%%" VELMORA_EXEC "${VELMORA_EXEC}")
# TryExec is a plain string, not a command line.
string(REPLACE "\\" "\\\\" VELMORA_TRYEXEC "${_programm}")

# Written only when it changed, so that an install with nothing new does not make
# the desktop reload its menu.
set(_eintrag "$ENV{DESTDIR}${_xdg}/applications/${VELMORA_ID}.desktop")
file(READ "${VELMORA_INSTALL_DIR}/velmora.desktop.in" _vorlage)
string(CONFIGURE "${_vorlage}" _neu @ONLY)
set(_alt "")
if(EXISTS "${_eintrag}")
  file(READ "${_eintrag}" _alt)
endif()
if(NOT _alt STREQUAL _neu)
  message(STATUS "Installing: ${_eintrag}")
  file(WRITE "${_eintrag}" "${_neu}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_eintrag}")
