# Sources of src/flow: intensity propagation and balancing.
list(APPEND KOVRA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/balancegraph.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flowoutlets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flowwalk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovrabalance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovraflow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovraintensity.cpp)
list(APPEND KOVRA_PRIVATE_HEADERS
    ${CMAKE_CURRENT_LIST_DIR}/balancegraph.h
    ${CMAKE_CURRENT_LIST_DIR}/flowoutlets.h
    ${CMAKE_CURRENT_LIST_DIR}/flowwalk.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraflow.h)
