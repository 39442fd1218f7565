# Layer targets whose include roots hold nothing but their own folder.
#
# Every layer gets a directory of its own under the build tree that contains
# one link, named after the layer's folder, to that folder. That directory is
# the layer's only public include root, so "core/ChatApp.h" resolves for
# velto_core and everything linking it, and nowhere below. The source tree
# itself is never an include root.

set(VELTO_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

function(velto_expose target folder)
    set(root ${VELTO_LAYER_ROOTS}/${folder})
    file(MAKE_DIRECTORY ${root})
    if(NOT EXISTS ${root}/${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

function(velto_layer target folder)
    add_library(${target} STATIC ${ARGN})
    velto_expose(${target} ${folder})
endfunction()

# A layer of data only: headers of tables and nothing compiled, so that
# whatever links it gets its include root and the layers below it.
function(velto_data_layer target folder)
    add_library(${target} INTERFACE ${ARGN})
    velto_expose(${target} ${folder})
endfunction()

# No file of the named folders may include a Qt header.
function(velto_forbid_qt)
    foreach(folder ${ARGN})
        file(GLOB_RECURSE files ${CMAKE_SOURCE_DIR}/src/${folder}/*)
        foreach(f ${files})
            file(STRINGS ${f} qt_includes REGEX "#include +<Q")
            if(qt_includes)
                message(FATAL_ERROR "${f} is below the UI layer and includes Qt: ${qt_includes}")
            endif()
        endforeach()
    endforeach()
endfunction()
