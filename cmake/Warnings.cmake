# Every build warns with -Wall -Wextra. CI (CI set in the environment, as CI
# systems do) treats a warning as an error; TESTER_WERROR says so anywhere.
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
    set(tester_werror_default ON)
else()
    set(tester_werror_default OFF)
endif()
option(TESTER_WERROR "Treat compiler warnings as errors" ${tester_werror_default})

add_compile_options(-Wall -Wextra)
if(TESTER_WERROR)
    add_compile_options(-Werror)
endif()
