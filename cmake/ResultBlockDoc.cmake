# The results log's block as the manual pages show it, read from the one
# place that defines it, core/ResultBlock.h: its labels in order, its closing
# line and its limits. The pages say @RESULT_BLOCK@ where the block's lines
# go, and @RESULT_TICKET_MAX@, @RESULT_SCORE_MAX@, @RESULT_PERCENT_MAX@,
# @RESULT_NAME_CHARS@, @RESULT_GROUP_CHARS@ for its limits.
#
#   tester_result_block_troff(<out-var> <value names>...)
#       the block's lines for troff, each value in italics under its name in
#       the page's language (NAME GROUP TICKET RIGHT PERCENT).

set(result_block_header ${PROJECT_SOURCE_DIR}/core/ResultBlock.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${result_block_header} ${PROJECT_SOURCE_DIR}/core/SharedTables.h)

file(STRINGS ${result_block_header} label_lines ENCODING UTF-8
     REGEX "^inline constexpr std::u16string_view [A-Za-z]+Label = u\"")
set(RESULT_BLOCK_LABELS)
foreach(line IN LISTS label_lines)
    string(REGEX REPLACE "^[^\"]*u\"([^\"]*)\".*$" "\\1" label "${line}")
    list(APPEND RESULT_BLOCK_LABELS "${label}")
endforeach()
file(STRINGS ${result_block_header} closing_line REGEX "^inline constexpr std::string_view Closing = \"")
string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" RESULT_BLOCK_CLOSING "${closing_line}")

function(tester_block_constant out file name)
    file(STRINGS ${file} line REGEX "^inline constexpr int ${name} = [A-Za-z0-9]+;")
    string(REGEX REPLACE "^.* = ([A-Za-z0-9]+).*$" "\\1" value "${line}")
    if(value MATCHES "^[A-Za-z]")  # another constant's name
        tester_block_constant(value ${PROJECT_SOURCE_DIR}/core/SharedTables.h ${value})
    endif()
    if(NOT value MATCHES "^[0-9]+$")
        message(FATAL_ERROR "${name} not found in ${file}")
    endif()
    set(${out} ${value} PARENT_SCOPE)
endfunction()
tester_block_constant(RESULT_BLOCK_LINE_COUNT ${result_block_header} LineCount)
tester_block_constant(RESULT_NAME_CHARS ${result_block_header} NameChars)
tester_block_constant(RESULT_GROUP_CHARS ${result_block_header} GroupChars)
tester_block_constant(RESULT_TICKET_MAX ${result_block_header} TicketMax)
tester_block_constant(RESULT_SCORE_MAX ${result_block_header} ScoreMax)
tester_block_constant(RESULT_PERCENT_MAX ${result_block_header} PercentMax)

list(LENGTH RESULT_BLOCK_LABELS label_count)
math(EXPR expected_labels "${RESULT_BLOCK_LINE_COUNT} - 1")
if(NOT label_count EQUAL expected_labels OR NOT RESULT_BLOCK_CLOSING)
    message(FATAL_ERROR "core/ResultBlock.h: ${label_count} labels and closing '${RESULT_BLOCK_CLOSING}' "
                        "for a block of ${RESULT_BLOCK_LINE_COUNT} lines")
endif()

function(tester_result_block_troff out)
    set(names ${ARGN})
    list(LENGTH names name_count)
    if(NOT name_count EQUAL label_count)
        message(FATAL_ERROR "the block has ${label_count} values to name, ${name_count} names given")
    endif()
    set(text "")
    foreach(i RANGE 1 ${label_count})
        math(EXPR at "${i} - 1")
        list(GET RESULT_BLOCK_LABELS ${at} label)
        list(GET names ${at} name)
        string(REPLACE "-" "\\-" label "${label}")  # a minus sign, as troff prints it
        string(APPEND text "${label}\\fI${name}\\fP\n")
    endforeach()
    string(APPEND text "${RESULT_BLOCK_CLOSING}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
