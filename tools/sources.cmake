# Sources of the kovra command-line tool.
set(KOVRA_TOOL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline.h
    ${CMAKE_CURRENT_LIST_DIR}/console.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console.h
    ${CMAKE_CURRENT_LIST_DIR}/exitstatus.h
    ${CMAKE_CURRENT_LIST_DIR}/execcommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execcommand.h
    ${CMAKE_CURRENT_LIST_DIR}/fromsumocommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fromsumocommand.h
    ${CMAKE_CURRENT_LIST_DIR}/graphcommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphcommand.h
    ${CMAKE_CURRENT_LIST_DIR}/networkimport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/networkimport.h
    ${CMAKE_CURRENT_LIST_DIR}/outputfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputfile.h)
