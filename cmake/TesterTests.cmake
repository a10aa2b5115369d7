# How a test is added: one function per kind of test. Every test lives in
# tests/<what it tests>/; a C++ test is test_<name>.cpp and runs as the ctest
# test <folder>_<name> (core_testsession, app_startwindow, tool_banktool...).
#
#   tester_doctest(<name> [LIBS ...])
#       test_<name>.cpp on doctest, with the core's test support: plain C++
#       for every platform, run under Wine by a Windows cross build.
#   tester_qttest(<name> [SOURCES ...] [LIBS ...] [DEFINITIONS ...] [NEEDS <target>...])
#       test_<name>.cpp on QtTest, widgets on the offscreen platform. NEEDS
#       names the programs the test starts, built before it.
#   tester_check(<name> COMMAND ... [PROPERTIES ...])
#       a script that checks the build as a whole (bash or Python).
#   tester_scenarios(PREFIX <prefix> SCRIPT <runner> CLASSES <class>... [FROM <file>...]
#                    [AS <class>] [ARGS ...] [PROPERTIES ...])
#       one test, <prefix>_<scenario>, per `def test_<scenario>(self):` of the
#       classes in the runner (or in the FROM files), run by the runner as
#       <class>.test_<scenario>, or as AS's when one class takes them all in.
#
# Every test that runs one of the programs shares the sanitizers' leak
# suppressions for the system's libraries (quoted: their option parser splits
# at spaces).

set(TESTER_LSAN_SUPPRESSIONS "'${PROJECT_SOURCE_DIR}/tests/lsan.supp'")
set(TESTER_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${TESTER_LSAN_SUPPRESSIONS}" "ASAN_OPTIONS=detect_leaks=1")
set(TESTER_GUI_PYTHON /usr/bin/python3 CACHE FILEPATH "Python used by the tests that drive real windows")
# A Windows cross build runs its tests under Wine, in a prefix of its own.
set(TESTER_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# The folder's name, the first part of its tests' names.
function(tester_test_prefix out)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(tester_doctest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS")
    tester_test_prefix(prefix)
    add_executable(test_${name} test_${name}.cpp)
    target_link_libraries(test_${name} PRIVATE core_test_support ${arg_LIBS})
    add_test(NAME ${prefix}_${name} COMMAND test_${name})
    set_tests_properties(${prefix}_${name} PROPERTIES ENVIRONMENT "${TESTER_TEST_ENVIRONMENT}")
    if(CMAKE_CROSSCOMPILING AND WIN32)
        # Under Wine: the build tree's prefix, with one wineserver for the run.
        set_property(TEST ${prefix}_${name} APPEND PROPERTY ENVIRONMENT "WINEPREFIX=${TESTER_WINE_PREFIX}")
        set_tests_properties(${prefix}_${name} PROPERTIES FIXTURES_REQUIRED wine)
        set_property(GLOBAL APPEND PROPERTY TESTER_WINE_CORE_TESTS ${prefix}_${name})
    endif()
endfunction()

function(tester_qttest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS;DEFINITIONS;NEEDS")
    tester_test_prefix(prefix)
    add_executable(test_${name} test_${name}.cpp ${arg_SOURCES})
    set_target_properties(test_${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(test_${name} PRIVATE Qt6::Test ${arg_LIBS})
    target_compile_definitions(test_${name} PRIVATE ${arg_DEFINITIONS})
    if(arg_NEEDS)
        add_dependencies(test_${name} ${arg_NEEDS})
    endif()
    add_test(NAME ${prefix}_${name} COMMAND test_${name})
    set_tests_properties(${prefix}_${name} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;${TESTER_TEST_ENVIRONMENT}")
endfunction()

function(tester_check name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND;PROPERTIES")
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TESTER_TEST_ENVIRONMENT}" ${arg_PROPERTIES})
endfunction()

function(tester_scenarios)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX;SCRIPT;AS" "CLASSES;FROM;ARGS;PROPERTIES")
    if(NOT arg_FROM)
        set(arg_FROM ${arg_SCRIPT})
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_SCRIPT} ${arg_FROM})
    set(scenarios)  # class.test_name, in the files' order
    foreach(file IN LISTS arg_FROM)
        file(STRINGS ${file} lines REGEX "^class [A-Za-z0-9_]+|^    def test_[a-z0-9_]+\\(self\\):")
        set(class "")
        foreach(line IN LISTS lines)
            if(line MATCHES "^class ([A-Za-z0-9_]+)")
                set(class ${CMAKE_MATCH_1})
            elseif(line MATCHES "^    def (test_[a-z0-9_]+)" AND class IN_LIST arg_CLASSES)
                if(arg_AS)
                    set(class ${arg_AS})
                endif()
                list(APPEND scenarios ${class}.${CMAKE_MATCH_1})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES scenarios)
    foreach(scenario IN LISTS scenarios)
        string(REGEX REPLACE "^.*\\.test_" "${arg_PREFIX}_" name ${scenario})
        add_test(NAME ${name} COMMAND ${TESTER_GUI_PYTHON} ${arg_SCRIPT} ${arg_ARGS} ${scenario})
        set_tests_properties(${name} PROPERTIES
            TIMEOUT 180 SKIP_RETURN_CODE 77 ENVIRONMENT "${TESTER_TEST_ENVIRONMENT}" ${arg_PROPERTIES})
    endforeach()
endfunction()
