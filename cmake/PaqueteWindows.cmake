# The Windows installer (NSIS, made with Debian's makensis) and a plain zip of the programs:
#   cmake --build --preset windows --target package
# Every program of the Windows build goes in: manifiesto-cli.exe, and the window manifiesto.exe
# where the build has it, with its Start-menu entry.

set(MANIFIESTO_PROGRAMAS manifiesto-cli)
if(TARGET manifiesto)
    list(APPEND MANIFIESTO_PROGRAMAS manifiesto)
endif()
install(TARGETS ${MANIFIESTO_PROGRAMAS} RUNTIME DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME manifiesto)
set(CPACK_PACKAGE_VENDOR Talvenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Manifiestos de carga aérea a los archivos de importación del sistema de cargas")
set(CPACK_PACKAGE_FILE_NAME manifiesto-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY manifiesto)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY manifiesto)
set(CPACK_ZIP_COMPONENT_INSTALL OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# 64-bit programs go under "Program Files", not "Program Files (x86)".
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer (Debian's makensis has the amd64 stubs): it writes the 64-bit registry,
# where Windows lists 64-bit programs, and runs where only 64-bit Windows programs run.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME manifiesto)
set(CPACK_NSIS_DISPLAY_NAME manifiesto)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# No licence page: CPack would show its own placeholder text.
set(CPACK_NSIS_LICENSE_PAGE ";")
set(CPACK_NSIS_MANIFEST_DPI_AWARE OFF)
set(CPACK_NSIS_UNINSTALL_NAME desinstalar)
set(icono ${PROJECT_SOURCE_DIR}/app-qt/recursos/manifiesto.ico)
if(EXISTS ${icono})
    set(CPACK_NSIS_MUI_ICON ${icono})
    set(CPACK_NSIS_MUI_UNIICON ${icono})
    set(CPACK_NSIS_INSTALLED_ICON_NAME manifiesto-cli.exe)
endif()
if(TARGET manifiesto)
    # The Start-menu entry; the window's icon is in its own .exe.
    set(CPACK_PACKAGE_EXECUTABLES manifiesto manifiesto)
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_NSIS_INSTALLED_ICON_NAME manifiesto.exe)
endif()
set(CPACK_NSIS_CONTACT "")
set(CPACK_NSIS_URL_INFO_ABOUT "")

include(CPack)
