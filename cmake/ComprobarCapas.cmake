cmake_minimum_required(VERSION 3.25)
# Checks that includes and links only point down the layers:
#   app-qt, app-win32 -> arranque -> ventana -> config, import, export, mail, revision -> base
#   cli -> config, import, export, revision -> base
#   platform -> base; only arranque and cli may include platform
# Run as: cmake -DRAIZ=<source folder> -P ComprobarCapas.cmake
# Fails with the offending lines listed when a folder includes a header it must not see, or
# its CMakeLists.txt links a library of a folder it must not see.
if(NOT RAIZ)
    message(FATAL_ERROR "RAIZ no definida")
endif()

# Folder -> the folders of ours it may include. Folders not listed are not checked.
set(permitidas_base base)
set(permitidas_config base config)
set(permitidas_import base config import)
set(permitidas_export base config export)
set(permitidas_mail base mail)
set(permitidas_revision base config export revision)
set(permitidas_platform base platform)
set(permitidas_ventana base config import export mail revision ventana)
set(permitidas_arranque base config import export mail revision platform ventana arranque)
set(permitidas_app-qt base config import export mail revision ventana arranque app-qt)
set(permitidas_app-win32 base config import export mail revision ventana arranque app-win32)
set(permitidas_cli base config import export mail revision platform cli)
# Folders that must build without any toolkit: Qt belongs to app-qt alone.
set(sin_toolkit base config import export mail revision platform ventana arranque app-win32 cli)
set(revisadas base config import export mail revision platform ventana arranque app-qt app-win32
    cli)
# Our libraries and the folder each stands for; manifiesto_dominio gathers the domain's.
set(carpeta_de_manifiesto_base base)
set(carpeta_de_manifiesto_config config)
set(carpeta_de_manifiesto_import import)
set(carpeta_de_manifiesto_libros import)
set(carpeta_de_manifiesto_xls import)
set(carpeta_de_manifiesto_xlsx import)
set(carpeta_de_manifiesto_cifrado import)
set(carpeta_de_manifiesto_export export)
set(carpeta_de_manifiesto_mail mail)
set(carpeta_de_manifiesto_revision revision)
set(carpeta_de_manifiesto_dominio export)
set(carpeta_de_manifiesto_plataforma platform)
set(carpeta_de_manifiesto_ventana ventana)
set(carpeta_de_manifiesto_arranque arranque)
set(carpeta_de_manifiesto_qt app-qt)
set(carpeta_de_manifiesto_win32 app-win32)
# Links known to point the wrong way, each to go with the change named beside it.
set(enlaces_pendientes "")
set(nuestras base config import export mail revision platform ventana arranque app-qt app-win32
    cli)

set(faltas "")
foreach(carpeta IN LISTS revisadas)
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


# Link edges, from every CMakeLists.txt of the folder and its subfolders.
foreach(carpeta IN LISTS revisadas)
    file(GLOB_RECURSE listas "${RAIZ}/${carpeta}/CMakeLists.txt")
    foreach(lista IN LISTS listas)
        file(READ "${lista}" texto)
        file(RELATIVE_PATH relativo "${RAIZ}" "${lista}")
        string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" enlaces "${texto}")
        foreach(enlace IN LISTS enlaces)
            string(REGEX MATCHALL "manifiesto_[a-z0-9]+" bibliotecas "${enlace}")
            foreach(biblioteca IN LISTS bibliotecas)
                set(destino "${carpeta_de_${biblioteca}}")
                if(destino AND NOT destino IN_LIST permitidas_${carpeta}
                   AND NOT "${carpeta}:${destino}" IN_LIST enlaces_pendientes)
                    string(APPEND faltas "  ${relativo}: enlaza ${biblioteca}\n")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(faltas)
    message(FATAL_ERROR "Inclusiones o enlaces que apuntan hacia arriba entre capas:\n${faltas}")
endif()
message(STATUS "Capas: ninguna inclusion ni enlace apunta hacia arriba")
