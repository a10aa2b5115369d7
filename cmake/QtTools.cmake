# Qt's translation tools (Debian's qt6-l10n-tools), looked up once, beside
# Qt's own moc: lrelease compiles the tools' message catalogues, lupdate
# checks that they are complete.
get_target_property(tester_moc Qt6::moc IMPORTED_LOCATION)
get_filename_component(tester_qt_bin "${tester_moc}" DIRECTORY)
find_program(TESTER_LRELEASE NAMES lrelease lrelease-qt6 HINTS "${tester_qt_bin}" /usr/lib/qt6/bin REQUIRED)
find_program(TESTER_LUPDATE NAMES lupdate lupdate-qt6 HINTS "${tester_qt_bin}" /usr/lib/qt6/bin)
mark_as_advanced(TESTER_LRELEASE TESTER_LUPDATE)
