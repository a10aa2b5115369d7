# The parts of the build that need more than the program does: each is ON,
# OFF or AUTO (the default: on when what it needs is installed). What is off
# says so in one line, with the packages that turn it on
# (scripts/install-deps.sh installs them all for the test command).

# tester_optional(NAME DESCRIPTION FOUND PACKAGES): sets NAME to ON or OFF.
function(tester_optional name description found packages)
    set(${name} AUTO CACHE STRING "${description}: ON, OFF or AUTO (on when its packages are installed)")
    set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
    set(value "${${name}}")
    if(value STREQUAL "AUTO")
        if(found)
            set(value ON)
        else()
            set(value OFF)
            message(STATUS "${description}: off (apt-get install ${packages} turns them on)")
        endif()
    elseif(value AND NOT found)
        message(FATAL_ERROR "${name} is ON, but it needs: apt-get install ${packages}")
    endif()
    if(value)
        set(${name} ON PARENT_SCOPE)
    else()
        set(${name} OFF PARENT_SCOPE)
    endif()
endfunction()

# Benchmarks: Google Benchmark, and X11's damage and test extensions for the
# start-up and response probes.
find_package(benchmark QUIET)
find_package(X11 QUIET)
if(benchmark_FOUND AND X11_Xdamage_FOUND AND X11_Xtst_FOUND)
    set(found TRUE)
else()
    set(found FALSE)
endif()
tester_optional(TESTER_BENCHMARKS "Benchmarks" ${found} "libbenchmark-dev libxdamage-dev libxtst-dev")

# Real-window, screen-reader and package tests are Python scripts.
find_program(TESTER_PYTHON3 python3)
mark_as_advanced(TESTER_PYTHON3)

# The package tests make the package with cpack (dpkg-shlibdeps), then check
# it with lintian, desktop-file-validate and appstreamcli.
find_program(TESTER_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TESTER_LINTIAN lintian)
find_program(TESTER_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(TESTER_APPSTREAMCLI appstreamcli)
mark_as_advanced(TESTER_DPKG_SHLIBDEPS TESTER_LINTIAN TESTER_DESKTOP_FILE_VALIDATE TESTER_APPSTREAMCLI)
if(BUILD_TESTING AND TESTER_PYTHON3 AND TESTER_DPKG_SHLIBDEPS AND TESTER_LINTIAN AND TESTER_DESKTOP_FILE_VALIDATE
   AND TESTER_APPSTREAMCLI)
    set(found TRUE)
else()
    set(found FALSE)
endif()
tester_optional(TESTER_PACKAGE_TESTS "Package tests" ${found}
    "python3 dpkg-dev lintian desktop-file-utils appstream")

if(BUILD_TESTING AND NOT TESTER_PYTHON3)
    message(STATUS "Real-window tests: off (apt-get install python3 turns them on; scripts/install-deps.sh demo brings what they use)")
endif()

# The Windows edition is a build of its own, with the MinGW-w64 toolchain.
find_program(TESTER_MINGW_CXX x86_64-w64-mingw32-g++-posix)
mark_as_advanced(TESTER_MINGW_CXX)
if(TESTER_MINGW_CXX)
    message(STATUS "Windows edition: a build of its own, "
                   "cmake -S ${PROJECT_SOURCE_DIR} -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake")
else()
    message(STATUS "Windows edition: off (to build it: apt-get install g++-mingw-w64-x86-64-posix, then "
                   "cmake -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)")
endif()

# The fuzzers are a clang build of their own (scripts/fuzz.sh).
find_program(TESTER_CLANGXX clang++)
mark_as_advanced(TESTER_CLANGXX)
if(NOT TESTER_CLANGXX)
    message(STATUS "Fuzzers: off (to run them: scripts/install-deps.sh test installs clang and its runtime libclang-rt-N-dev, then scripts/fuzz.sh)")
endif()
