# The bank tool's readers' libraries for the Windows build: libxml2, minizip
# and libcsv, compiled here, statically, from Debian's source packages of this
# machine's release, the same code as the Linux build's libxml2-dev,
# libminizip-dev and libcsv-dev. scripts/debian-source.sh fetches and unpacks
# them once into the build tree (debian-sources/). Defines tester_libxml2,
# tester_minizip and tester_libcsv (cmake/ImportLibraries.cmake), and
# tester_zlib under minizip, shared with the workbook writer.
#
# What differs from the Linux build:
# - libxml2 has no iconv, so the XML it reads must be in the encodings it
#   knows itself: UTF-8, UTF-16 and ISO-8859-1 (and ASCII). Moodle XML and the
#   Office and OpenDocument files are UTF-8; a file declared in another
#   encoding (windows-1251, say) is refused as unreadable, where the Linux
#   build would read it.
# - Only the parts of libxml2 the tool calls are built: the parser with SAX2
#   and entities, the reader (xmlreader, over the push parser), the tree, and
#   the HTML parser. No HTTP or FTP, no threads (the tool parses on one
#   thread), no zlib or lzma (the zip containers are opened by minizip), no
#   catalogs, validation, XPath, schemas, writer or serialization: code that
#   calls one of these fails to link here, and its LIBXML2_WITH_ option below
#   must be turned on.
# - minizip is zlib's contrib/minizip, which Debian builds libminizip from
#   (Debian 13; Debian 12's minizip source package is the same code).

set(debian_sources ${CMAKE_BINARY_DIR}/debian-sources)
set(import_log ${CMAKE_BINARY_DIR}/debian-sources-import.log)
execute_process(
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/debian-source.sh ${debian_sources} zlib libxml2 libcsv
    RESULT_VARIABLE fetched
    OUTPUT_FILE ${import_log} ERROR_FILE ${import_log})
foreach(package zlib libxml2 libcsv)
    file(GLOB ${package}_source LIST_DIRECTORIES true ${debian_sources}/${package}-[0-9]*)
    list(FILTER ${package}_source EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
endforeach()
if(NOT fetched EQUAL 0 OR NOT zlib_source OR NOT libxml2_source OR NOT libcsv_source)
    file(READ ${import_log} fetch_log)
    string(REGEX REPLACE "\n$" "" fetch_log "${fetch_log}")
    string(REGEX REPLACE ".*\n" "" last_line "${fetch_log}")
    message(FATAL_ERROR "Debian's sources of zlib, libxml2 and libcsv, which the bank tool for Windows is built "
                        "with, could not be had: ${last_line} (see ${import_log}; "
                        "scripts/install-deps.sh windows installs what the fetch needs)")
endif()
get_filename_component(zlib_version ${zlib_source} NAME)
get_filename_component(libxml2_version ${libxml2_source} NAME)
get_filename_component(libcsv_version ${libcsv_source} NAME)
# minizip's own version is in its header's first lines.
file(STRINGS ${zlib_source}/contrib/minizip/unzip.h minizip_version REGEX "Version [0-9.]+" LIMIT_COUNT 1)
string(REGEX MATCH "[0-9]+(\\.[0-9]+)+" minizip_version "${minizip_version}")
message(STATUS "The bank tool's readers for Windows: ${libxml2_version}, minizip ${minizip_version} of ${zlib_version}, "
               "${libcsv_version}, from Debian's sources")

include(WindowsZlib)

# minizip: the unzip reader, and the zip writer that the unit tests make
# their containers with. The tool gives minizip its own file functions
# (ZipArchive.cpp), so minizip's iowin32.c is not needed. Included as
# <minizip/unzip.h>, as Debian installs it.
set(minizip_source ${zlib_source}/contrib/minizip)
add_library(tester_minizip STATIC ${minizip_source}/ioapi.c ${minizip_source}/unzip.c ${minizip_source}/zip.c)
target_include_directories(tester_minizip SYSTEM PUBLIC ${zlib_source}/contrib)
target_compile_options(tester_minizip PRIVATE -w)
target_link_libraries(tester_minizip PUBLIC tester_zlib)

# libcsv: one C file.
add_library(tester_libcsv STATIC ${libcsv_source}/libcsv.c)
target_include_directories(tester_libcsv SYSTEM PUBLIC ${libcsv_source})
target_compile_options(tester_libcsv PRIVATE -w)

# libxml2 with its own CMake build, which makes its configuration headers for
# the version at hand (Debian 12 and 13 ship 2.9.14; a later one has other
# checks and headers), cross-compiled with this build's toolchain and
# installed into the build tree. Every option is given, so that no default of
# another version brings iconv, zlib or threads back in. HAVE_PTHREAD_H is
# given too: without threads, 2.9.14's threads.c still takes MinGW's
# pthread.h for the threads to use, and does not compile.
include(ExternalProject)
set(libxml2_on HTML PUSH READER TREE)
set(libxml2_off C14N CATALOG DEBUG DOCB FTP HTTP ICONV ICU ISO8859X LEGACY LZMA MEM_DEBUG MODULES OUTPUT
                PATTERN PROGRAMS PYTHON REGEXPS RUN_DEBUG SAX1 SCHEMAS SCHEMATRON TESTS THREADS THREAD_ALLOC
                VALID WRITER XINCLUDE XPATH XPTR ZLIB)
list(TRANSFORM libxml2_on REPLACE "(.+)" "-DLIBXML2_WITH_\\1=ON")
list(TRANSFORM libxml2_off REPLACE "(.+)" "-DLIBXML2_WITH_\\1=OFF")
# The toolchain file as the sub-build finds it from its own folder.
set(toolchain ${CMAKE_TOOLCHAIN_FILE})
if(toolchain AND NOT IS_ABSOLUTE ${toolchain})
    if(EXISTS ${CMAKE_BINARY_DIR}/${toolchain})
        set(toolchain ${CMAKE_BINARY_DIR}/${toolchain})
    else()
        set(toolchain ${CMAKE_SOURCE_DIR}/${toolchain})
    endif()
endif()
set(libxml2_build_type ${CMAKE_BUILD_TYPE})
if(NOT libxml2_build_type)
    set(libxml2_build_type Release)
endif()
set(libxml2_prefix ${CMAKE_BINARY_DIR}/libxml2)
set(libxml2_library ${libxml2_prefix}/lib/${CMAKE_STATIC_LIBRARY_PREFIX}xml2${CMAKE_STATIC_LIBRARY_SUFFIX})
ExternalProject_Add(tester_libxml2_build
    SOURCE_DIR ${libxml2_source}
    PREFIX ${CMAKE_BINARY_DIR}/libxml2-build
    INSTALL_DIR ${libxml2_prefix}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=${libxml2_build_type}
               -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR> -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
               -DCMAKE_C_FLAGS=-w -DHAVE_PTHREAD_H=OFF ${libxml2_on} ${libxml2_off}
    BUILD_BYPRODUCTS ${libxml2_library}
    # Their build's output goes to log files, shown when a step fails.
    LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
# The imported library's folder must exist before the library is built.
file(MAKE_DIRECTORY ${libxml2_prefix}/include/libxml2)
add_library(tester_libxml2_static STATIC IMPORTED GLOBAL)
# LIBXML_STATIC: libxml2's headers declare its functions as a DLL's without it.
# A static library does not say which of Windows' libraries it calls; ws2_32
# and bcrypt are those that libxml2's own build links on Windows (its
# sockets, and the random seed of later versions): one not called adds no DLL.
set_target_properties(tester_libxml2_static PROPERTIES
    IMPORTED_LOCATION ${libxml2_library}
    INTERFACE_INCLUDE_DIRECTORIES ${libxml2_prefix}/include/libxml2
    INTERFACE_COMPILE_DEFINITIONS LIBXML_STATIC
    INTERFACE_LINK_LIBRARIES "ws2_32;bcrypt")
add_dependencies(tester_libxml2_static tester_libxml2_build)
add_library(tester_libxml2 INTERFACE)
target_link_libraries(tester_libxml2 INTERFACE tester_libxml2_static)
