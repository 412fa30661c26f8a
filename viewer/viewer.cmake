# The HTML viewer: one page template with the viewer's own scripts inlined,
# which the kovra tool fills with a graph document.
#
# The packages that test and measure the page (playwright-core, axe-core)
# come from the npm registry at the versions pinned in package-lock.json;
# `npm ci` installs them into the build tree at build time, and build.mjs
# writes the template there. The tool embeds the template as a Qt resource
# (KOVRA_VIEWER_QRC), so the pages it writes need nothing at all when they
# are opened.
#
# Sets KOVRA_BUILD_VIEWER, and when it is on: KOVRA_NODE_EXECUTABLE,
# KOVRA_VIEWER_QRC, KOVRA_VIEWER_TEMPLATE and KOVRA_VIEWER_MODULES (the
# node_modules directory, which also holds the browser test's driver).

find_program(KOVRA_NPM_EXECUTABLE npm)
find_program(KOVRA_NODE_EXECUTABLE node)
if(KOVRA_NPM_EXECUTABLE AND KOVRA_NODE_EXECUTABLE)
    set(kovra_viewer_default ON)
else()
    set(kovra_viewer_default OFF)
endif()
option(KOVRA_BUILD_VIEWER
       "Build the HTML viewer into the kovra tool (needs Node.js and npm, and the npm registry at build time)"
       ${kovra_viewer_default})

if(KOVRA_BUILD_VIEWER)
    if(NOT KOVRA_NPM_EXECUTABLE OR NOT KOVRA_NODE_EXECUTABLE)
        message(FATAL_ERROR "KOVRA_BUILD_VIEWER needs node and npm on the PATH; "
                            "install them or configure with -DKOVRA_BUILD_VIEWER=OFF")
    endif()

    set(kovra_viewer_source ${CMAKE_CURRENT_LIST_DIR})
    set(kovra_viewer_binary ${PROJECT_BINARY_DIR}/viewer)
    # The tests' directory reads it too.
    set(KOVRA_VIEWER_MODULES ${kovra_viewer_binary}/node_modules CACHE INTERNAL
        "node_modules of the viewer's npm packages")
    set(KOVRA_VIEWER_TEMPLATE ${kovra_viewer_binary}/viewer.html)
    set(KOVRA_VIEWER_QRC ${kovra_viewer_binary}/viewer.qrc)
    file(MAKE_DIRECTORY ${kovra_viewer_binary})

    # npm writes node_modules/.package-lock.json on every install; it marks
    # the installed state for the build.
    set(kovra_viewer_installed ${KOVRA_VIEWER_MODULES}/.package-lock.json)
    add_custom_command(
        OUTPUT ${kovra_viewer_installed}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                ${kovra_viewer_source}/package.json ${kovra_viewer_source}/package-lock.json
                ${kovra_viewer_binary}
        COMMAND ${KOVRA_NPM_EXECUTABLE} ci --no-audit --no-fund --ignore-scripts
        COMMAND ${CMAKE_COMMAND} -E touch ${kovra_viewer_installed}
        WORKING_DIRECTORY ${kovra_viewer_binary}
        DEPENDS ${kovra_viewer_source}/package.json ${kovra_viewer_source}/package-lock.json
        COMMENT "Installing the viewer's npm packages"
        VERBATIM)

    file(GLOB kovra_viewer_sources CONFIGURE_DEPENDS ${kovra_viewer_source}/src/*)
    add_custom_command(
        OUTPUT ${KOVRA_VIEWER_TEMPLATE}
        COMMAND ${KOVRA_NODE_EXECUTABLE} ${kovra_viewer_source}/build.mjs
                --modules ${KOVRA_VIEWER_MODULES} --out ${KOVRA_VIEWER_TEMPLATE}
        DEPENDS ${kovra_viewer_installed} ${kovra_viewer_source}/build.mjs ${kovra_viewer_sources}
        COMMENT "Writing the viewer's page template"
        VERBATIM)
    add_custom_target(kovra-viewer DEPENDS ${KOVRA_VIEWER_TEMPLATE})

    configure_file(${kovra_viewer_source}/viewer.qrc.in ${KOVRA_VIEWER_QRC} @ONLY)
endif()
