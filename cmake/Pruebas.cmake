include(GoogleTest)
find_package(GTest REQUIRED)

# A GoogleTest executable whose tests CTest lists one by one.
# manifiesto_prueba(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...])
function(manifiesto_prueba nombre)
    cmake_parse_arguments(P "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${nombre} ${P_SOURCES})
    target_link_libraries(${nombre} PRIVATE ${P_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${nombre} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    manifiesto_advertencias(${nombre})
    set(entorno "MANIFIESTO_FUENTES=${PROJECT_SOURCE_DIR}" ${P_ENV})
    gtest_discover_tests(${nombre}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "${entorno}" TIMEOUT 300)
endfunction()
