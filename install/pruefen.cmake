# Runs before anything is copied: a readings folder that cannot take readings, or an
# application folder that cannot be written, stops the install while nothing has
# changed yet. Needs only CMAKE_INSTALL_PREFIX, so it can also run on its own:
#   cmake -DCMAKE_INSTALL_PREFIX=<folder> -P pruefen.cmake

function(velmora_abbrechen)
  string(JOIN "" text ${ARGN})
  message(NOTICE "\nVelmora wird nicht installiert: ${text}\n"
                 "Es wurde nichts verändert, Ihre Legungen sind unberührt.\n")
  message(FATAL_ERROR "Installation abgebrochen.")
endfunction()

# Asks the system rather than the permission bits, so that it answers for root,
# read-only file systems and access lists alike.
function(velmora_beschreibbar pfad ergebnis)
  execute_process(COMMAND test -w "${pfad}" RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    set(${ergebnis} TRUE PARENT_SCOPE)
  else()
    set(${ergebnis} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(_ziel "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(_legungen "${_ziel}/legungen")

if(IS_SYMLINK "${_legungen}" AND NOT EXISTS "${_legungen}")
  velmora_abbrechen("„${_legungen}“ ist eine Verknüpfung, deren Ziel fehlt. "
                    "Stellen Sie das Ziel wieder her oder entfernen Sie die Verknüpfung.")
elseif(EXISTS "${_legungen}" AND NOT IS_DIRECTORY "${_legungen}")
  velmora_abbrechen("„${_legungen}“ ist eine Datei, das Programm braucht dort den Ordner "
                    "für die Legungen. Benennen Sie die Datei um oder verschieben Sie sie.")
elseif(IS_DIRECTORY "${_legungen}")
  velmora_beschreibbar("${_legungen}" _ok)
  if(NOT _ok)
    velmora_abbrechen("In den Ordner „${_legungen}“ darf nicht geschrieben werden, dort "
                      "könnte das Programm keine Legung speichern. Geben Sie sich das Schreibrecht, "
                      "zum Beispiel mit: chmod u+w \"${_legungen}\"")
  endif()
endif()

# The nearest folder that already exists is the one that has to take the new files.
set(_ordner "${_ziel}")
while(NOT EXISTS "${_ordner}")
  get_filename_component(_ordner "${_ordner}" DIRECTORY)
endwhile()
if(NOT IS_DIRECTORY "${_ordner}")
  velmora_abbrechen("„${_ordner}“ ist eine Datei, kein Ordner.")
endif()
velmora_beschreibbar("${_ordner}" _ok)
if(NOT _ok)
  velmora_abbrechen("In den Ordner „${_ordner}“ darf nicht geschrieben werden.")
endif()
