# The libraries the bank tool reads other programs' files with: libxml2 (XML
# read as a stream, and HTML made into text), minizip (the zip containers of
# .docx, .xlsx, .odt and .ods) and libcsv (CSV). Each is a target of ours,
# tester_libxml2, tester_minizip and tester_libcsv, whatever builds it: on
# Linux Debian's packages (libxml2-dev, libminizip-dev, libcsv-dev); for
# Windows they are compiled here, statically, from Debian's sources of the
# same libraries (cmake/WindowsImport.cmake).
if(TARGET tester_libxml2)
    return()
endif()

if(WIN32)
    include(WindowsImport)
    return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(TESTER_XML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(TESTER_MINIZIP REQUIRED IMPORTED_TARGET minizip)
add_library(tester_libxml2 INTERFACE)
target_link_libraries(tester_libxml2 INTERFACE PkgConfig::TESTER_XML2)
add_library(tester_minizip INTERFACE)
target_link_libraries(tester_minizip INTERFACE PkgConfig::TESTER_MINIZIP)

# libcsv has no pkg-config file.
find_path(TESTER_CSV_INCLUDE csv.h)
find_library(TESTER_CSV_LIBRARY csv)
if(NOT TESTER_CSV_INCLUDE OR NOT TESTER_CSV_LIBRARY)
    message(FATAL_ERROR "libcsv is missing: apt-get install libcsv-dev (or scripts/install-deps.sh run)")
endif()
add_library(tester_libcsv INTERFACE)
target_include_directories(tester_libcsv SYSTEM INTERFACE ${TESTER_CSV_INCLUDE})
target_link_libraries(tester_libcsv INTERFACE ${TESTER_CSV_LIBRARY})
