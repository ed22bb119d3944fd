# Windows programs of a cross build run under Wine: CTest's tests, and whatever else the
# build runs. CMAKE_CROSSCOMPILING_EMULATOR given on the command line wins.
find_program(MANIFIESTO_WINE wine)
if(MANIFIESTO_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(MANIFIESTO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine.sh.in ${CMAKE_BINARY_DIR}/wine.sh
        @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine.sh)
endif()
