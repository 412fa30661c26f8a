# Sources of src/export: the element writers and the two documents.
list(APPEND KOVRA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/crossroadelement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edgeelement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/elementenvelope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execdocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exportlog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphdocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jsonobjectsink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nodeelement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/routeelement.cpp)
list(APPEND KOVRA_PRIVATE_HEADERS
    ${CMAKE_CURRENT_LIST_DIR}/elementenvelope.h
    ${CMAKE_CURRENT_LIST_DIR}/elementwriters.h
    ${CMAKE_CURRENT_LIST_DIR}/execdocument.h
    ${CMAKE_CURRENT_LIST_DIR}/exportlog.h
    ${CMAKE_CURRENT_LIST_DIR}/graphdocument.h
    ${CMAKE_CURRENT_LIST_DIR}/jsonobjectsink.h)
