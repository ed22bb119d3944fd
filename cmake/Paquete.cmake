# `cpack -G DEB` in a build folder: a Debian package of both programs, the desktop entry and
# the icons. Its dependencies are what dpkg-shlibdeps finds the programs linked against.
set(CPACK_PACKAGE_NAME manifiesto)
set(CPACK_PACKAGE_VENDOR "Talvenor")
set(CPACK_PACKAGE_CONTACT "Talvenor <soporte@talvenor.com.uy>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Importación de manifiestos de carga aérea para el sistema de gestión de carga")
set(CPACK_PACKAGE_DESCRIPTION "Lee el manifiesto de carga de una aerolínea (.xlsx, .xlsm, .xls), \
muestra una guía por fila para corregir y desmarcar, y escribe Manifest.txt, BL.txt y BLLine.txt \
en el directorio de importación del sistema de gestión de carga.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's plugins are loaded at run time, so shlibdeps cannot see the one that draws on X11.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
include(CPack)
