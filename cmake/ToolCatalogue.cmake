cmake_minimum_required(VERSION 3.19)
# Makes a C++ table of a Qt Linguist catalogue (.ts), for the teacher's
# tools' messages (tools/common/ToolText.h): each message's source text and
# its translation, or its plural forms in the catalogue's order. As lrelease
# does, translations marked obsolete or vanished and empty ones are left out.
#   cmake -DTS=file.ts -DOUT=file.cpp -DNAME=BankRussianCatalogue -P ToolCatalogue.cmake
# The catalogue is read with string searches only: its text holds the ';' and
# '[' that CMake's lists would split at.
#
# Included by a build instead, it gives the rule that runs it:
#   tester_catalogues(<out-var> <name> <ts-base>)
#       the tables <name>RussianCatalogue and <name>EnglishCatalogue of the
#       catalogues <ts-base>_ru.ts and <ts-base>_en.ts (where that one
#       exists), made in the current binary folder as <name>Catalogue_ru.cpp
#       and <name>Catalogue_en.cpp.

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(TESTER_CATALOGUE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
    function(tester_catalogues out name ts_base)
        set(tables)
        foreach(lang ru en)
            if(lang STREQUAL ru)
                set(table_name ${name}RussianCatalogue)
            else()
                set(table_name ${name}EnglishCatalogue)
            endif()
            set(ts ${ts_base}_${lang}.ts)
            if(NOT EXISTS ${ts})
                continue()
            endif()
            set(table ${CMAKE_CURRENT_BINARY_DIR}/${name}Catalogue_${lang}.cpp)
            add_custom_command(OUTPUT ${table}
                COMMAND ${CMAKE_COMMAND} -DTS=${ts} -DOUT=${table} -DNAME=${table_name} -P ${TESTER_CATALOGUE_SCRIPT}
                DEPENDS ${ts} ${TESTER_CATALOGUE_SCRIPT}
                VERBATIM)
            list(APPEND tables ${table})
        endforeach()
        set(${out} ${tables} PARENT_SCOPE)
    endfunction()
    return()
endif()

function(ts_unescape var text)
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\"" text "${text}")
    string(REPLACE "&apos;" "'" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

# A C++ string literal of `text`.
function(cpp_literal var text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    set(${var} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The text between `open` and `close` in `text`, from the first `open`:
# found is FALSE when there is none.
function(between var found text open close)
    string(FIND "${text}" "${open}" at)
    if(at EQUAL -1)
        set(${found} FALSE PARENT_SCOPE)
        return()
    endif()
    string(LENGTH "${open}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${text}" ${at} -1 rest)
    string(FIND "${rest}" "${close}" end)
    if(end EQUAL -1)
        set(${found} FALSE PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${rest}" 0 ${end} inner)
    set(${var} "${inner}" PARENT_SCOPE)
    set(${found} TRUE PARENT_SCOPE)
endfunction()

file(READ "${TS}" rest)
set(entries "")
set(count 0)
while(TRUE)
    string(FIND "${rest}" "<message" at)
    if(at EQUAL -1)
        break()
    endif()
    string(SUBSTRING "${rest}" ${at} -1 rest)
    string(FIND "${rest}" "</message>" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "${TS}: a message is not closed")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} block)
    math(EXPR end "${end} + 10")
    string(SUBSTRING "${rest}" ${end} -1 rest)

    between(source has_source "${block}" "<source>" "</source>")
    between(translation_tag has_tag "${block}" "<translation" ">")
    if(NOT has_source OR NOT has_tag)
        continue()
    endif()
    if(translation_tag MATCHES "type=\"(obsolete|vanished)\"")
        continue()
    endif()
    between(translation has_translation "${block}" "<translation${translation_tag}>" "</translation>")
    if(NOT has_translation)
        continue()
    endif()

    set(forms "")
    set(form_count 0)
    if(block MATCHES "numerus=\"yes\"")
        while(TRUE)
            between(form has_form "${translation}" "<numerusform>" "</numerusform>")
            if(NOT has_form)
                break()
            endif()
            ts_unescape(form "${form}")
            cpp_literal(form "${form}")
            string(APPEND forms "${form}, ")
            math(EXPR form_count "${form_count} + 1")
            string(FIND "${translation}" "</numerusform>" done)
            math(EXPR done "${done} + 14")
            string(SUBSTRING "${translation}" ${done} -1 translation)
        endwhile()
    else()
        if(NOT translation STREQUAL "")
            ts_unescape(form "${translation}")
            cpp_literal(form "${form}")
            set(forms "${form}, ")
            set(form_count 1)
        endif()
    endif()
    if(form_count EQUAL 0)
        continue()
    endif()
    ts_unescape(source "${source}")
    cpp_literal(source "${source}")
    string(APPEND entries "    {${source}, {${forms}}, ${form_count}},\n")
    math(EXPR count "${count} + 1")
endwhile()

if(count EQUAL 0)
    message(FATAL_ERROR "${TS}: no translated message")
endif()
get_filename_component(ts_name "${TS}" NAME)
file(WRITE "${OUT}.new"
    "// Made by cmake/ToolCatalogue.cmake of ${ts_name}; edit the catalogue, not this file.\n"
    "#include \"Catalogue.h\"\n\n"
    "namespace {\n\n"
    "const CatalogueEntry entries[] = {\n${entries}};\n\n"
    "}  // namespace\n\n"
    "extern const Catalogue ${NAME};\n"
    "const Catalogue ${NAME} = {entries, sizeof entries / sizeof entries[0]};\n")
file(RENAME "${OUT}.new" "${OUT}")
