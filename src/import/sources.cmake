# Sources of src/import: appended by this subsystem.
# Lane groups, portions and capacities, tram routes and the import driver.
list(APPEND KOVRA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/importdriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lanegroup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lanegroupbuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lanegrouping.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/saturationflow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tramroutes.cpp)
list(APPEND KOVRA_PRIVATE_HEADERS
    ${CMAKE_CURRENT_LIST_DIR}/controllerfiles.h
    ${CMAKE_CURRENT_LIST_DIR}/crossroadconfig.h
    ${CMAKE_CURRENT_LIST_DIR}/edgefactories.h
    ${CMAKE_CURRENT_LIST_DIR}/edgepositions.h
    ${CMAKE_CURRENT_LIST_DIR}/importdriver.h
    ${CMAKE_CURRENT_LIST_DIR}/lanegroup.h
    ${CMAKE_CURRENT_LIST_DIR}/lanegroupbuilder.h
    ${CMAKE_CURRENT_LIST_DIR}/lanegrouping.h
    ${CMAKE_CURRENT_LIST_DIR}/portions.h
    ${CMAKE_CURRENT_LIST_DIR}/saturationflow.h
    ${CMAKE_CURRENT_LIST_DIR}/tramroutes.h
    ${CMAKE_CURRENT_LIST_DIR}/vehicleclasses.h)
# Node and edge factories and the crossroad from a granule.
list(APPEND KOVRA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/controllerfiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crossroadconfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edgefactories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nodefactories.cpp)
