# zlib for the Windows build, compiled here, statically, from Debian's source
# package unpacked at zlib_source: its library sources, as its own build
# compiles them. The workbook writer (WindowsXlsx.cmake) and the bank tool's
# zip reader (WindowsImport.cmake) share the one target, tester_zlib.
if(TARGET tester_zlib)
    return()
endif()
set(zlib_files adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees
               trees uncompr zutil)
list(TRANSFORM zlib_files PREPEND ${zlib_source}/)
list(TRANSFORM zlib_files APPEND .c)
add_library(tester_zlib STATIC ${zlib_files})
target_include_directories(tester_zlib SYSTEM PUBLIC ${zlib_source})
# Their code, their warnings: none of ours is in it.
target_compile_options(tester_zlib PRIVATE -w)
