# The Win32 floor for the start-up benchmark under Wine (scripts/bench-startup-wine.sh).
add_executable(startup_win32_label WIN32 ${CMAKE_CURRENT_LIST_DIR}/win32_label_window.cpp)
target_compile_definitions(startup_win32_label PRIVATE UNICODE _UNICODE)
target_link_options(startup_win32_label PRIVATE -municode)
