# Every library of the project is built the same way, by one call:
#
#   kovra_add_library(<name>
#       [SHARED]                      also build and install the shared library <name>
#       [OUTPUT_NAME <file>]          file name of the shared library (default: <name>)
#       [EXPORT_BASE_NAME <NAME>]     prefix of the export macro (default: upper-case <name>)
#       SOURCES <file>...             sources and internal headers
#       [PUBLIC_HEADERS <file>...]    the API a host includes; installed with the shared library
#       [PUBLIC_INCLUDE_DIRS <dir>...]   where the public headers are (default: this directory)
#       [INTERNAL_INCLUDE_DIRS <dir>...] further directories of internal headers
#       [LIBS <lib>...]               what the public headers need (Qt5::Core, other libraries)
#       [PRIVATE_LIBS <lib>...])      what only the sources need (internal modules)
#
# It makes these targets:
#   <name>_objects   the sources, compiled once, with hidden visibility: only
#                    what carries <NAME>_EXPORT (from the generated header
#                    <name>_export.h) leaves a shared library;
#   <name>_internal  a static archive of the same objects, with every internal
#                    header on its include path, for the tests;
#   <name>           with SHARED: the installed shared library (Kovra::<name>),
#                    exporting the public API only, with its public headers.
#
# A library named in LIBS or PRIVATE_LIBS that was made by this function is
# linked as the same flavour: the internal archive links the other internal
# archives, so that a test holds one copy of each library; the shared library
# links the other shared libraries, and takes in the objects of an internal
# module (one without SHARED) with the module's own dependencies in their
# shared flavour, so that a process never holds two copies of a shared
# library's code. Such a library must be added before the ones that use it.
#
#   kovra_embed(<target> <lib>...)
#
# does for any target (a tool or a benchmark) what a shared library does with
# its PRIVATE_LIBS: links the shared libraries among <lib>, and takes in the
# objects of the internal modules with their own dependencies in the shared
# flavour.
include(GenerateExportHeader)

function(kovra_embed target)
    set(embedded)
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending dep)
        if(TARGET ${dep}_internal AND NOT TARGET ${dep})
            if(NOT dep IN_LIST embedded)
                list(APPEND embedded ${dep})
                target_sources(${target} PRIVATE $<TARGET_OBJECTS:${dep}_objects>)
                get_target_property(more ${dep}_objects KOVRA_DEPENDENCIES)
                list(APPEND pending ${more})
            endif()
        elseif(dep)
            target_link_libraries(${target} PRIVATE ${dep})
        endif()
    endwhile()
endfunction()

function(kovra_add_library name)
    cmake_parse_arguments(L "SHARED" "OUTPUT_NAME;EXPORT_BASE_NAME"
        "SOURCES;PUBLIC_HEADERS;PUBLIC_INCLUDE_DIRS;INTERNAL_INCLUDE_DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
    if(L_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kovra_add_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT L_EXPORT_BASE_NAME)
        string(TOUPPER ${name} L_EXPORT_BASE_NAME)
    endif()
    if(NOT L_PUBLIC_INCLUDE_DIRS)
        set(L_PUBLIC_INCLUDE_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    string(TOLOWER ${L_EXPORT_BASE_NAME} header_base)
    set(generated_dir ${CMAKE_CURRENT_BINARY_DIR}/include)
    set(export_header ${generated_dir}/${header_base}_export.h)

    # Each dependency in the flavour of the target that links it.
    set(internal_libs)
    foreach(dep IN LISTS L_LIBS L_PRIVATE_LIBS)
        if(TARGET ${dep}_internal)
            list(APPEND internal_libs ${dep}_internal)
        else()
            list(APPEND internal_libs ${dep})
        endif()
    endforeach()
    foreach(dep IN LISTS L_LIBS)
        if(TARGET ${dep}_internal AND NOT TARGET ${dep})
            message(FATAL_ERROR "kovra_add_library(${name}): ${dep} has no shared library, "
                "so it can only be one of the PRIVATE_LIBS")
        endif()
    endforeach()

    add_library(${name}_objects OBJECT ${L_SOURCES} ${L_PUBLIC_HEADERS})
    set_target_properties(${name}_objects PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON
        DEFINE_SYMBOL ${L_EXPORT_BASE_NAME}_BUILDING)
    generate_export_header(${name}_objects
        BASE_NAME ${L_EXPORT_BASE_NAME}
        EXPORT_FILE_NAME ${export_header})
    target_compile_definitions(${name}_objects PRIVATE ${L_EXPORT_BASE_NAME}_BUILDING)
    target_include_directories(${name}_objects PUBLIC
        ${L_PUBLIC_INCLUDE_DIRS} ${L_INTERNAL_INCLUDE_DIRS} ${generated_dir})
    target_link_libraries(${name}_objects PUBLIC ${internal_libs})
    set_target_properties(${name}_objects PROPERTIES KOVRA_DEPENDENCIES "${L_LIBS};${L_PRIVATE_LIBS}")

    add_library(${name}_internal STATIC $<TARGET_OBJECTS:${name}_objects>)
    set_target_properties(${name}_internal PROPERTIES AUTOMOC OFF)
    target_include_directories(${name}_internal PUBLIC
        ${L_PUBLIC_INCLUDE_DIRS} ${L_INTERNAL_INCLUDE_DIRS} ${generated_dir})
    target_link_libraries(${name}_internal PUBLIC ${internal_libs})

    if(NOT L_SHARED)
        return()
    endif()
    if(NOT L_OUTPUT_NAME)
        set(L_OUTPUT_NAME ${name})
    endif()
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
    add_library(Kovra::${name} ALIAS ${name})
    set_target_properties(${name} PROPERTIES
        AUTOMOC OFF
        OUTPUT_NAME ${L_OUTPUT_NAME}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        EXPORT_NAME ${name}
        PUBLIC_HEADER "${L_PUBLIC_HEADERS};${export_header}")
    set(build_include_dirs)
    foreach(dir IN LISTS L_PUBLIC_INCLUDE_DIRS generated_dir)
        list(APPEND build_include_dirs $<BUILD_INTERFACE:${dir}>)
    endforeach()
    target_include_directories(${name} PUBLIC
        ${build_include_dirs}
        $<INSTALL_INTERFACE:${KOVRA_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    kovra_embed(${name} ${L_PRIVATE_LIBS})
    install(TARGETS ${name} EXPORT KovraTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        PUBLIC_HEADER DESTINATION ${KOVRA_INSTALL_INCLUDEDIR})
    # The exported-symbol test checks every shared library made here.
    set_property(GLOBAL APPEND PROPERTY KOVRA_SHARED_LIBRARIES ${name})
endfunction()
