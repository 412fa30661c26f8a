# Sources of src/model: the graph container, its objects and the geometry helpers.
list(APPEND KOVRA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/kovra.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovracrossroad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovraedge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovranet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovranode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovraobjectid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovraregistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kovraroute.cpp)
list(APPEND KOVRA_PUBLIC_HEADERS
    ${CMAKE_CURRENT_LIST_DIR}/kovra.h
    ${CMAKE_CURRENT_LIST_DIR}/kovracrossroad.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraedge.h
    ${CMAKE_CURRENT_LIST_DIR}/kovranet.h
    ${CMAKE_CURRENT_LIST_DIR}/kovranode.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraroute.h)
list(APPEND KOVRA_PRIVATE_HEADERS
    ${CMAKE_CURRENT_LIST_DIR}/kovraarith_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovracrossroad_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraedge_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraid_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraidmap_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraidpairs_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovranet_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovranode_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraobjectid_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraphase.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraprefetch_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraregistry_p.h
    ${CMAKE_CURRENT_LIST_DIR}/kovraroute_p.h)
