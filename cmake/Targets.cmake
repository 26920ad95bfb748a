# Helpers that make the layer libraries, the test folders and the programs.

set(OSKA_PCH ${CMAKE_SOURCE_DIR}/Code/Project/Utility/Pch.h)

# Settings every target of ours gets: include roots, warnings, the precompiled standard library.
# With REUSE_PCH, the target takes the precompiled header of that target instead of making its
# own (a header of the standard library is some 70 MB precompiled).
function(oska_common target)
    cmake_parse_arguments(C "" "REUSE_PCH" "" ${ARGN})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/Code/Project ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${OSKA_WARNINGS})
    if(C_REUSE_PCH)
        target_precompile_headers(${target} REUSE_FROM ${C_REUSE_PCH})
    else()
        target_precompile_headers(${target} PRIVATE ${OSKA_PCH})
    endif()
endfunction()

# A layer library from every .cpp below DIR. Layers register their classes from static
# initialisers, so programs link them whole (see oska_link_layers); a shared layer is whole anyway.
function(oska_layer name dir)
    cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    foreach(sub ${L_EXCLUDE})
        list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/${sub}/")
    endforeach()
    if(NOT srcs)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/Code/Project ${CMAKE_SOURCE_DIR})
        oska_link(${name} INTERFACE ${L_DEPS})
        return()
    endif()
    if(OSKA_SHARED_LAYERS)
        add_library(${name} SHARED ${srcs})
        # Nothing here exports by macro, and the define would keep other targets from sharing
        # this library's precompiled header.
        set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    else()
        add_library(${name} STATIC ${srcs})
    endif()
    oska_common(${name})
    oska_link(${name} PUBLIC ${L_DEPS})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/Dependencies.cmake)
        include(${CMAKE_SOURCE_DIR}/${dir}/Dependencies.cmake)
    endif()
endfunction()

# Links libraries with the given scope; our layer libraries always go in whole, so that their
# static registrations survive, and every link of one layer must use the same feature.
function(oska_link target scope)
    foreach(lib ${ARGN})
        set(item ${lib})
        if(lib MATCHES "^oska_" AND TARGET ${lib})
            get_target_property(type ${lib} TYPE)
            if(type STREQUAL "STATIC_LIBRARY")
                set(item "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
            endif()
        endif()
        target_link_libraries(${target} ${scope} ${item})
    endforeach()
endfunction()

function(oska_link_layers target)
    oska_link(${target} PRIVATE ${ARGN})
endfunction()


# One test program for the folder it is called from: every .cpp in it, linked against the
# given layers, its tests labelled with LABELS.
function(oska_test_folder)
    cmake_parse_arguments(T "" "" "LABELS;LAYERS;LIBS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/Tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" name ${rel})
    string(TOLOWER "test_${name}" name)
    add_executable(${name} ${srcs})
    oska_common(${name} REUSE_PCH oska_test_support)
    oska_link_layers(${name} ${T_LAYERS})
    # The support library goes in whole: it sets the tests' environment from a static initialiser.
    oska_link(${name} PRIVATE oska_test_support ${T_LIBS} GTest::gmock GTest::gtest_main)
    # The folder's labels go on the directory: as a property of the discovered tests a list of
    # labels would be split into further property names, and only the first label would stick.
    set_property(DIRECTORY PROPERTY LABELS ${T_LABELS})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
