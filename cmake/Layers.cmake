# The layers of the program: one OBJECT library per area, each naming the areas
# it may use. The same graph feeds the linker and the include check (layercheck).
#
#   tolvar_area(<name> DIRS <dir>... [USES <area>...] [LIBS <item>...])
#       An OBJECT library <name> of the .cpp files under the folders (relative to
#       the source root), linked PUBLIC to its USES areas and the LIBS items.
#       No area's folder lies inside another's, so that the tree shows the
#       layers: a folder inside an earlier area's folder, or holding one, is
#       refused. An area without sources of its own (header-only) compiles
#       src/main/Empty.cpp.
#   tolvar_write_layers()
#       Once, after the last area: checks that every USES names an area and
#       writes ${CMAKE_BINARY_DIR}/layers.txt, a line per area:
#       "<name> dirs=<d1>,<d2> uses=<a1>,<a2>" with the direct uses.
#   tolvar_layer_tests()
#       With TOLVAR_TESTS: the tests Layers.check (the real tree against
#       layers.txt), Layers.planted (the check's own test on a scratch tree),
#       Layers.nesting (folders inside another area's refused), Layers.readme
#       (README's layer list against layers.txt) and Layers.tree (includes
#       planted in a copy of the real tree, and a list short of an area),
#       Layers.link (each area's needed symbols defined within its reach, from
#       nm of its objects) and Layers.linkPlanted (that check's own test).
#       Needs the executable target layercheck.
#
# Areas are OBJECT libraries: classes that register themselves from static
# initialisers must never be dropped by the linker.

# Stands in for the sources of an area left with none, so that it still makes a target.
function(_tolvar_keep_one_source name)
    get_target_property(sources ${name} SOURCES)
    if(NOT sources)
        set_property(TARGET ${name} PROPERTY SOURCES ${CMAKE_SOURCE_DIR}/src/main/Empty.cpp)
    endif()
endfunction()

function(tolvar_area name)
    cmake_parse_arguments(PARSE_ARGV 1 AREA "" "" "DIRS;USES;LIBS")
    if(AREA_UNPARSED_ARGUMENTS OR NOT AREA_DIRS)
        message(FATAL_ERROR "tolvar_area(${name} DIRS <dir>... [USES <area>...] [LIBS <item>...]): "
                            "unexpected '${AREA_UNPARSED_ARGUMENTS}' or no DIRS")
    endif()
    get_property(areas GLOBAL PROPERTY TOLVAR_AREAS)
    if(name IN_LIST areas)
        message(FATAL_ERROR "tolvar_area: area ${name} is declared twice")
    endif()

    set(dirs "")
    set(sources "")
    foreach(dir ${AREA_DIRS})
        cmake_path(SET dir NORMALIZE "${dir}")
        string(REGEX REPLACE "/$" "" dir "${dir}")
        if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir})
            message(FATAL_ERROR "tolvar_area: folder ${dir} of area ${name} does not exist")
        endif()
        list(APPEND dirs ${dir})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()

    foreach(other ${areas})
        get_property(other_dirs GLOBAL PROPERTY TOLVAR_AREA_${other}_DIRS)
        foreach(other_dir ${other_dirs})
            foreach(dir ${dirs})
                if(dir STREQUAL other_dir)
                    message(FATAL_ERROR "tolvar_area: folder ${dir} is owned by both ${other} and ${name}")
                endif()
                cmake_path(IS_PREFIX dir "${other_dir}" NORMALIZE other_inside)
                cmake_path(IS_PREFIX other_dir "${dir}" NORMALIZE inside_other)
                if(other_inside)
                    message(FATAL_ERROR "tolvar_area: folder ${other_dir} of area ${other} lies inside "
                                        "folder ${dir} of area ${name}")
                elseif(inside_other)
                    message(FATAL_ERROR "tolvar_area: folder ${dir} of area ${name} lies inside "
                                        "folder ${other_dir} of area ${other}")
                endif()
            endforeach()
        endforeach()
    endforeach()

    add_library(${name} OBJECT ${sources})
    _tolvar_keep_one_source(${name})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${AREA_USES} ${AREA_LIBS})

    set_property(GLOBAL APPEND PROPERTY TOLVAR_AREAS ${name})
    set_property(GLOBAL PROPERTY TOLVAR_AREA_${name}_DIRS ${dirs})
    set_property(GLOBAL PROPERTY TOLVAR_AREA_${name}_USES ${AREA_USES})
endfunction()

function(tolvar_write_layers)
    get_property(areas GLOBAL PROPERTY TOLVAR_AREAS)
    set(text "")
    foreach(name ${areas})
        get_property(dirs GLOBAL PROPERTY TOLVAR_AREA_${name}_DIRS)
        get_property(uses GLOBAL PROPERTY TOLVAR_AREA_${name}_USES)
        foreach(use ${uses})
            if(NOT use IN_LIST areas)
                message(FATAL_ERROR "tolvar_area: area ${name} uses ${use}, which is no area")
            endif()
        endforeach()
        list(JOIN dirs "," dirs)
        list(JOIN uses "," uses)
        string(APPEND text "${name} dirs=${dirs} uses=${uses}\n")
    endforeach()
    # Rewritten only when the graph changes, so that nothing reruns for nothing.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${text}" @ONLY)
endfunction()

function(tolvar_layer_tests)
    if(NOT TOLVAR_TESTS)
        return()
    endif()
    add_test(NAME Layers.check
             COMMAND $<TARGET_FILE:layercheck> ${CMAKE_BINARY_DIR}/layers.txt ${CMAKE_SOURCE_DIR})
    add_test(NAME Layers.planted
             COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/layercheck/layercheck_test.sh $<TARGET_FILE:layercheck>)
    # Every file's includes in the house order, and the check on planted faults.
    add_test(NAME Layers.includes
             COMMAND $<TARGET_FILE:includeorder> ${CMAKE_SOURCE_DIR} src tests tools bench fuzz)
    add_test(NAME Layers.includesPlanted
             COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/layercheck/includeorder_test.sh $<TARGET_FILE:includeorder>)
    add_test(NAME Layers.nesting
             COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/layercheck/nesting_test.sh ${CMAKE_COMMAND}
                     ${CMAKE_SOURCE_DIR}/cmake/Layers.cmake)
    add_test(NAME Layers.readme
             COMMAND $<TARGET_FILE:layercheck> ${CMAKE_BINARY_DIR}/layers.txt --list ${CMAKE_SOURCE_DIR}/README.md)
    add_test(NAME Layers.tree
             COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/layercheck/layers_tree_test.sh $<TARGET_FILE:layercheck>
                     ${CMAKE_BINARY_DIR}/layers.txt ${CMAKE_SOURCE_DIR})
    # The same layers at link time, from the symbols of each area's objects.
    get_property(areas GLOBAL PROPERTY TOLVAR_AREAS)
    set(objects "")
    foreach(name ${areas})
        string(APPEND objects "${name} $<TARGET_OBJECTS:${name}>\n")
    endforeach()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layer_objects.txt CONTENT "${objects}")
    add_test(NAME Layers.link
             COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/layercheck/link_layers.sh
                     ${CMAKE_BINARY_DIR}/layers.txt ${CMAKE_BINARY_DIR}/layer_objects.txt)
    add_test(NAME Layers.linkPlanted
             COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/layercheck/link_layers_test.sh
                     ${CMAKE_SOURCE_DIR}/tests/tools/layercheck/link_layers.sh ${CMAKE_CXX_COMPILER})
endfunction()

# The areas reachable from the given ones through USES, the given ones included.
function(tolvar_area_closure out)
    set(closure "")
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending area)
        if(area IN_LIST closure)
            continue()
        endif()
        list(APPEND closure ${area})
        get_property(uses GLOBAL PROPERTY TOLVAR_AREA_${area}_USES)
        list(APPEND pending ${uses})
    endwhile()
    set(${out} ${closure} PARENT_SCOPE)
endfunction()

#   tolvar_link_areas(<target> <area>...)
#       Links an executable with the given areas and every area they use. An
#       OBJECT library's objects reach only the target that names it, so the
#       executable names the whole closure.
function(tolvar_link_areas target)
    tolvar_area_closure(closure ${ARGN})
    target_link_libraries(${target} PRIVATE ${closure})
endfunction()
