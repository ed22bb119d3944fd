# Warnings every target of ours is built with.
function(manifiesto_advertencias objetivo)
    if(MSVC)
        target_compile_options(${objetivo} PRIVATE /W4 /permissive-)
        if(MANIFIESTO_WERROR)
            target_compile_options(${objetivo} PRIVATE /WX)
        endif()
    else()
        target_compile_options(${objetivo} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-qual -Wformat=2
            -Wimplicit-fallthrough -Wmissing-declarations)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            # GCC 12 reports std::string concatenations as overlapping copies at -O2 and above
            # (GCC bug 105329): a false alarm that would fail the optimised builds.
            target_compile_options(${objetivo} PRIVATE -Wno-restrict)
        endif()
        if(MANIFIESTO_WERROR)
            target_compile_options(${objetivo} PRIVATE -Werror)
        endif()
    endif()
endfunction()

# A static library of ours: sources, include root at the top of the tree, warnings.
function(manifiesto_biblioteca objetivo)
    add_library(${objetivo} STATIC ${ARGN})
    target_include_directories(${objetivo} PUBLIC ${PROJECT_SOURCE_DIR})
    manifiesto_advertencias(${objetivo})
endfunction()
