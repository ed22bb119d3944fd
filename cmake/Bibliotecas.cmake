# The C libraries we build on, under one name each whatever the platform:
#   manifiesto::zip, manifiesto::expat (the workbook readers)
#   manifiesto::xlsxwriter (the tests' independent workbook writer)
# Linux: Debian's packages through pkg-config. Windows: the static libraries that
# scripts/dependencias-windows builds from Debian's sources, over Debian's mingw-w64 zlib.
if(WIN32)
    set(ZLIB_USE_STATIC_LIBS ON)
    find_package(ZLIB REQUIRED)
    find_package(libzip CONFIG REQUIRED)
    find_package(expat CONFIG REQUIRED)
    find_library(MANIFIESTO_XLSXWRITER_LIB xlsxwriter REQUIRED)
    find_path(MANIFIESTO_XLSXWRITER_INCLUDE xlsxwriter.h REQUIRED)
    add_library(manifiesto::zip ALIAS libzip::zip)
    add_library(manifiesto::expat ALIAS expat::expat)
    add_library(manifiesto_xlsxwriter INTERFACE)
    target_include_directories(manifiesto_xlsxwriter SYSTEM INTERFACE
        ${MANIFIESTO_XLSXWRITER_INCLUDE})
    target_link_libraries(manifiesto_xlsxwriter INTERFACE ${MANIFIESTO_XLSXWRITER_LIB}
        ZLIB::ZLIB)
    add_library(manifiesto::xlsxwriter ALIAS manifiesto_xlsxwriter)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(MANIFIESTO_LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
    pkg_check_modules(MANIFIESTO_EXPAT REQUIRED IMPORTED_TARGET GLOBAL expat)
    pkg_check_modules(MANIFIESTO_XLSXWRITER REQUIRED IMPORTED_TARGET GLOBAL xlsxwriter)
    add_library(manifiesto::zip ALIAS PkgConfig::MANIFIESTO_LIBZIP)
    add_library(manifiesto::expat ALIAS PkgConfig::MANIFIESTO_EXPAT)
    add_library(manifiesto::xlsxwriter ALIAS PkgConfig::MANIFIESTO_XLSXWRITER)
endif()
