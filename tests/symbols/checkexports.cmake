# Lists the dynamic symbols that a shared library defines and fails on any
# that is not part of its public API.
#
#   cmake -DNM=nm -DLIBRARY=libfoo.so -DPUBLIC_API="Foo|Foo::Bar|fooFunction" -P checkexports.cmake
#
# PUBLIC_API names the public classes and free functions; a symbol belongs to
# the API when it is one of them or a member of one (methods, static data,
# vtables, type information, thunks).
#
# Two kinds of symbol are left alone. Weak and unique definitions (nm types
# W, V and u) are copies of inline functions, templates and type information
# from headers: with hidden visibility only the headers that give their
# declarations default visibility themselves, the C++ library's and Qt's, can
# put one in the table, and a host has the same code from the same headers.
# The AddressSanitizer's "__odr_asan." indicators stand beside exported
# globals, which are checked themselves.
cmake_minimum_required(VERSION 3.16)

foreach(var NM LIBRARY PUBLIC_API)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "checkexports.cmake needs -D${var}=...")
    endif()
endforeach()
string(REPLACE "|" ";" public_api "${PUBLIC_API}")

execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

# The qualified name that a demangled symbol defines: without the special
# prefixes, without the parameter list and without the return type that
# function templates carry.
function(defined_name symbol out)
    foreach(prefix "vtable for " "typeinfo for " "typeinfo name for " "VTT for "
            "construction vtable for " "non-virtual thunk to " "virtual thunk to "
            "covariant return thunk to " "guard variable for ")
        string(LENGTH "${prefix}" length)
        string(SUBSTRING "${symbol}" 0 ${length} head)
        if(head STREQUAL prefix)
            string(SUBSTRING "${symbol}" ${length} -1 symbol)
        endif()
    endforeach()
    string(LENGTH "${symbol}" length)
    set(depth 0)
    set(start 0)
    set(end ${length})
    set(i 0)
    while(i LESS length)
        string(SUBSTRING "${symbol}" ${i} 1 c)
        if(c STREQUAL "<")
            math(EXPR depth "${depth} + 1")
        elseif(c STREQUAL ">")
            math(EXPR depth "${depth} - 1")
        elseif(c STREQUAL "(" AND depth EQUAL 0)
            set(end ${i})
            break()
        elseif(c STREQUAL " " AND depth EQUAL 0)
            math(EXPR start "${i} + 1")
        endif()
        math(EXPR i "${i} + 1")
    endwhile()
    math(EXPR count "${end} - ${start}")
    string(SUBSTRING "${symbol}" ${start} ${count} name)
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(starts_with text prefix out)
    string(LENGTH "${prefix}" length)
    string(SUBSTRING "${text}" 0 ${length} head)
    if(head STREQUAL prefix)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

set(outside)
set(used)
set(symbols 0)
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.+)$")
        continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    math(EXPR symbols "${symbols} + 1")
    defined_name("${symbol}" name)
    set(owner)
    foreach(entry IN LISTS public_api)
        starts_with("${name}" "${entry}::" member)
        starts_with("${name}" "${entry}<" specialisation)
        if(name STREQUAL entry OR member OR specialisation)
            set(owner "${entry}")
            break()
        endif()
    endforeach()
    if(owner)
        list(APPEND used "${owner}")
        continue()
    endif()
    starts_with("${symbol}" "__odr_asan." odr_indicator)
    if(NOT type MATCHES "^[WVu]$" AND NOT odr_indicator)
        list(APPEND outside "${symbol}")
    endif()
endforeach()

set(unused)
foreach(entry IN LISTS public_api)
    if(NOT entry IN_LIST used)
        list(APPEND unused "${entry}")
    endif()
endforeach()

get_filename_component(file "${LIBRARY}" NAME)
set(report)
if(outside)
    list(LENGTH outside count)
    string(REPLACE ";" "\n  " text "${outside}")
    string(APPEND report "${file} exports ${count} symbol(s) outside its public API "
        "(give the class its export macro and add it to the public API, or keep it internal):\n  ${text}\n")
endif()
if(unused)
    string(REPLACE ";" "\n  " text "${unused}")
    string(APPEND report "${file} exports nothing of these public classes or functions "
        "(a host cannot link against them: is the export macro missing?):\n  ${text}\n")
endif()
if(report)
    message(FATAL_ERROR "${report}")
endif()
message(STATUS "${file}: ${symbols} exported symbols, all of them public API")
