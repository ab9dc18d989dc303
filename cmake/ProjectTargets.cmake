# Warning flags for the project's own targets (never for third-party code).
function(project_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
    if(WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # GCC 12's optimiser reports overlapping copies inside std::string's own
    # operator+ (a known false report, gone in GCC 13) wherever a literal and a
    # string are joined: dozens of correct lines would have to be bent round it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
    endif()
endfunction()

# project_library(name STATIC|SHARED SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A module library whose public headers are in include/ beside its CMakeLists.txt.
function(project_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    if(kind STREQUAL "SHARED")
        # Nothing replaces a library's functions from outside, so its own calls can be direct.
        # Calls between its own files too, rather than through the PLT.
        target_compile_options(${name} PRIVATE -fno-semantic-interposition)
        target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
    endif()
    project_warnings(${name})
endfunction()

# project_test(name SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
# Tests run from the module's folder, so fixtures are named tests/...
function(project_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    project_warnings(${name})
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        DISCOVERY_MODE PRE_TEST
        # Listing the tests of a sanitized build on a loaded machine can take
        # far longer than the default few seconds, and a listing cut short
        # fails the whole run: a deadline only a hung program reaches.
        DISCOVERY_TIMEOUT 600
        # No test reaches the system's printers: a print server of the system
        # is named where none is; the tests that print on a server of their own
        # name it themselves.
        PROPERTIES ENVIRONMENT "TEST_OUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR}"
                   ENVIRONMENT_MODIFICATION "HOST_DISPLAY=set:headless;CUPS_SERVER=set:${CMAKE_BINARY_DIR}/no-print-server/cups.sock"
                   SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# project_test_cost(target REGEX regex COST seconds): the tests of a GoogleTest
# executable whose names match start before the others. CTest starts the
# costliest first, but a fresh build has no costs measured yet: a test of
# minutes started late would run on alone at the end of the run.
function(project_test_cost target)
    cmake_parse_arguments(ARG "" "REGEX;COST" "" ${ARGN})
    string(MAKE_C_IDENTIFIER "${ARG_REGEX}" tag)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_cost_${tag}.cmake")
    # Read by CTest after the tests were listed, which sets ${target}_TESTS.
    file(WRITE "${file}"
        "foreach(t IN LISTS ${target}_TESTS)\n"
        "    if(t MATCHES [==[${ARG_REGEX}]==])\n"
        "        set_tests_properties(\"\${t}\" PROPERTIES COST ${ARG_COST})\n"
        "    endif()\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
