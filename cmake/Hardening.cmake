# Debian's hardening flags for every native build, so that the tests run
# against code compiled as the Debian package ships it (scripts/package.sh
# builds with the same flags): _FORTIFY_SOURCE, the stack protector, format
# checks, a read-only relocation table bound at start.
#
# The flags come from dpkg-buildflags (hardening=+all) when dpkg-dev is
# installed; without it, from the list below, which is what it gives on
# Debian 12. The optimisation and debug flags stay the build type's own.

option(TESTER_HARDENING "Compile with Debian's hardening flags (dpkg-buildflags)" ON)
if(NOT TESTER_HARDENING OR WIN32)
    return()
endif()

set(tester_hardening_compile -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
    -Werror=format-security)
set(tester_hardening_link -Wl,-z,relro -Wl,-z,now)

find_program(TESTER_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(TESTER_DPKG_BUILDFLAGS)
if(TESTER_DPKG_BUILDFLAGS)
    set(flags)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                ${TESTER_DPKG_BUILDFLAGS} --get ${kind}
                        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(WARNING "dpkg-buildflags --get ${kind} failed; using Debian 12's hardening flags")
            set(flags)
            break()
        endif()
        separate_arguments(value UNIX_COMMAND "${value}")
        # The build type chooses optimisation and debug information; the
        # prefix map names the folder dpkg-buildflags ran in.
        list(FILTER value EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
        set(flags_${kind} ${value})
        set(flags yes)
    endforeach()
    if(flags)
        set(tester_hardening_compile ${flags_CPPFLAGS} ${flags_CXXFLAGS})
        set(tester_hardening_link ${flags_LDFLAGS})
    endif()
endif()

# _FORTIFY_SOURCE works only where the compiler optimises: a Debug build
# (-O0) gets the rest, a sanitizer build optimises a little (see TESTER_SANITIZE).
set(tester_fortify ${tester_hardening_compile})
list(FILTER tester_fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER tester_hardening_compile EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
add_compile_options(${tester_hardening_compile})
if(TESTER_SANITIZE)
    add_compile_options(${tester_fortify})
else()
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${tester_fortify}>")
endif()
add_link_options(${tester_hardening_link})
string(JOIN " " shown ${tester_hardening_compile} ${tester_fortify} ${tester_hardening_link})
message(STATUS "Hardening: ${shown}")
