cmake_minimum_required(VERSION 3.25)
# Checks that includes only point down the layers:
#   app-qt, app-win32, cli -> ventana -> config, import, export, mail, revision -> base <- platform
# Run as: cmake -DRAIZ=<source folder> -P ComprobarCapas.cmake
# Fails with the offending lines listed when a folder includes a header it must not see.
if(NOT RAIZ)
    message(FATAL_ERROR "RAIZ no definida")
endif()

# Folder -> the folders of ours it may include. Folders not listed are not checked.
set(permitidas_base base)
set(permitidas_config base config)
set(permitidas_import base config import)
set(permitidas_export base config export)
set(permitidas_mail base config mail)
set(permitidas_revision base config export revision)
set(permitidas_platform base platform)
set(permitidas_ventana base config import export mail revision ventana)
set(permitidas_arranque base config import export mail revision platform ventana arranque)
# Folders that must build without any toolkit.
set(sin_toolkit base config import export mail revision ventana)
set(nuestras base config import export mail revision platform ventana arranque app-qt app-win32
    cli)

set(faltas "")
foreach(carpeta base config import export mail revision platform ventana arranque)
    file(GLOB_RECURSE archivos "${RAIZ}/${carpeta}/*.h" "${RAIZ}/${carpeta}/*.cpp")
    foreach(archivo IN LISTS archivos)
        file(STRINGS "${archivo}" lineas REGEX "^[ \t]*#[ \t]*include")
        file(RELATIVE_PATH relativo "${RAIZ}" "${archivo}")
        foreach(linea IN LISTS lineas)
            if(linea MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/")
                set(destino "${CMAKE_MATCH_1}")
                if(destino IN_LIST nuestras AND NOT destino IN_LIST permitidas_${carpeta})
                    string(APPEND faltas "  ${relativo}: ${linea}\n")
                endif()
            elseif(carpeta IN_LIST sin_toolkit AND linea MATCHES "#[ \t]*include[ \t]*<Q")
                string(APPEND faltas "  ${relativo}: ${linea} (toolkit)\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faltas)
    message(FATAL_ERROR "Inclusiones que apuntan hacia arriba entre capas:\n${faltas}")
endif()
message(STATUS "Capas: ninguna inclusion apunta hacia arriba")
