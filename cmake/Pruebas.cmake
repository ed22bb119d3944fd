include(GoogleTest)
find_package(GTest REQUIRED)

# Paths the tests are handed at build time. A Windows test under Wine sees the Linux file
# system as drive Z:, and a path without a drive would be taken on whatever drive is current.
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(MANIFIESTO_UNIDAD_PRUEBAS "Z:")
else()
    set(MANIFIESTO_UNIDAD_PRUEBAS "")
endif()

# A GoogleTest executable of ours.
# manifiesto_prueba(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value])
# MANIFIESTO_FUENTES is defined as the source folder, for tests that use the samples.
# Natively CTest lists its tests one by one. Cross-compiled, CTest runs each executable once
# through CMAKE_CROSSCOMPILING_EMULATOR (Wine): starting Wine for every test of a few hundred
# would cost minutes, running each executable whole costs seconds.
function(manifiesto_prueba nombre)
    cmake_parse_arguments(P "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${nombre} ${P_SOURCES})
    target_link_libraries(${nombre} PRIVATE ${P_LIBS} manifiesto_apoyo GTest::gtest GTest::gmock
        GTest::gtest_main)
    target_include_directories(${nombre} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    manifiesto_advertencias(${nombre})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        # GCC 12 at -O3 (the Windows build's Release) sees vectors of string pairs in the
        # fixtures written out of bounds: a false alarm in the inlined std::vector.
        target_compile_options(${nombre} PRIVATE -Wno-array-bounds)
    endif()
    target_compile_definitions(${nombre} PRIVATE
        MANIFIESTO_FUENTES="${MANIFIESTO_UNIDAD_PRUEBAS}${PROJECT_SOURCE_DIR}")
    # gtest_discover_tests flattens its property list, so a list-valued ENVIRONMENT would lose
    # every item after the first (and the properties after it): one variable at most.
    list(LENGTH P_ENV variables)
    if(variables GREATER 1)
        message(FATAL_ERROR "${nombre}: manifiesto_prueba takes one ENV variable at most")
    endif()
    set(propiedades TIMEOUT 300)
    if(variables EQUAL 1)
        list(APPEND propiedades ENVIRONMENT "${P_ENV}")
    endif()
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${nombre} COMMAND ${nombre} --gtest_brief=1)
        set_tests_properties(${nombre} PROPERTIES ${propiedades})
    else()
        gtest_discover_tests(${nombre}
            DISCOVERY_MODE PRE_TEST
            PROPERTIES ${propiedades})
    endif()
endfunction()
