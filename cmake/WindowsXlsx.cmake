# The workbook writer for the Windows build of the teacher's tools:
# libxlsxwriter and zlib under it, compiled here, statically, from Debian's
# source packages of the versions Debian ships. scripts/debian-source.sh
# fetches and unpacks them once into the build tree (debian-sources/). The
# Linux build links Debian's libxlsxwriter-dev itself.
#
# TESTER_WINDOWS_XLSX is ON, OFF or AUTO (the default: on when the sources can
# be had). TESTER_WINDOWS_XLSX_BUILT says whether the targets tester_zlib and
# tester_xlsxwriter exist.

set(TESTER_WINDOWS_XLSX AUTO CACHE STRING
    "Build the workbook writer for Windows from Debian's sources: ON, OFF or AUTO")
set_property(CACHE TESTER_WINDOWS_XLSX PROPERTY STRINGS AUTO ON OFF)
set(TESTER_WINDOWS_XLSX_BUILT OFF)
if(NOT TESTER_WINDOWS_XLSX STREQUAL "AUTO" AND NOT TESTER_WINDOWS_XLSX)
    return()
endif()

set(debian_sources ${CMAKE_BINARY_DIR}/debian-sources)
execute_process(
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/debian-source.sh ${debian_sources} zlib libxlsxwriter
    RESULT_VARIABLE fetched
    OUTPUT_FILE ${debian_sources}.log ERROR_FILE ${debian_sources}.log)
file(GLOB zlib_source LIST_DIRECTORIES true ${debian_sources}/zlib-[0-9]*)
file(GLOB xlsxwriter_source LIST_DIRECTORIES true ${debian_sources}/libxlsxwriter-[0-9]*)
list(FILTER zlib_source EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
list(FILTER xlsxwriter_source EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
if(NOT fetched EQUAL 0 OR NOT zlib_source OR NOT xlsxwriter_source)
    file(READ ${debian_sources}.log fetch_log)
    string(REGEX REPLACE "\n$" "" fetch_log "${fetch_log}")
    string(REGEX REPLACE ".*\n" "" last_line "${fetch_log}")
    if(TESTER_WINDOWS_XLSX STREQUAL "AUTO")
        message(STATUS "Workbook writer for Windows: off, Debian's sources could not be had: ${last_line} "
                       "(see ${debian_sources}.log)")
        return()
    endif()
    message(FATAL_ERROR "Debian's sources of zlib and libxlsxwriter could not be had: ${last_line} "
                        "(see ${debian_sources}.log)")
endif()
set(TESTER_WINDOWS_XLSX_BUILT ON)
enable_language(C)
get_filename_component(zlib_version ${zlib_source} NAME)
get_filename_component(xlsxwriter_version ${xlsxwriter_source} NAME)
message(STATUS "Workbook writer for Windows: ${xlsxwriter_version} on ${zlib_version}, from Debian's sources")

include(WindowsZlib)

# libxlsxwriter with what its own CMake build takes for a static MinGW build:
# its minizip, temporary files and MD5 from its third_party folder (Debian's
# source package carries them; Debian's Linux build uses the system's minizip
# and OpenSSL instead), 32-bit file calls in minizip, no zip encryption.
file(GLOB xlsxwriter_files ${xlsxwriter_source}/src/*.c)
list(APPEND xlsxwriter_files
     ${xlsxwriter_source}/third_party/minizip/ioapi.c
     ${xlsxwriter_source}/third_party/minizip/zip.c
     ${xlsxwriter_source}/third_party/tmpfileplus/tmpfileplus.c
     ${xlsxwriter_source}/third_party/md5/md5.c)
add_library(tester_xlsxwriter STATIC ${xlsxwriter_files})
target_include_directories(tester_xlsxwriter SYSTEM PUBLIC ${xlsxwriter_source}/include)
target_compile_definitions(tester_xlsxwriter PRIVATE USE_FILE32API NOCRYPT NOUNCRYPT)
target_compile_options(tester_xlsxwriter PRIVATE -w)
target_link_libraries(tester_xlsxwriter PUBLIC tester_zlib)
