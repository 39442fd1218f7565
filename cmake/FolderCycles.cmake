# No folder of src may include a folder that includes it back, directly or
# around a longer circle: the folders stand in an order, as the layers do.
# The layers' include roots keep a lower layer from including a higher one;
# this keeps the folders inside one layer (core and core/window, the UI's
# sub-folders) apart in the same way.
#
# Included by CMakeLists.txt, it runs at configure; the test "folders" runs
# it again, for includes added since:
#   cmake -DVELTO_SOURCE_DIR=<top of the tree> -P cmake/FolderCycles.cmake
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

# Fails with every include that ties a circle of folders under src_dir.
function(velto_forbid_folder_cycles src_dir)
    file(GLOB_RECURSE files RELATIVE ${src_dir} ${src_dir}/*.h ${src_dir}/*.cpp)
    set(folders)
    foreach(file ${files})
        get_filename_component(from ${file} DIRECTORY)
        if(from STREQUAL "")
            set(from .)
        endif()
        file(STRINGS ${src_dir}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"/]+\"")
        foreach(include ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"(([^\"]+)/[^\"/]+)\".*" "\\2" to "${include}")
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${include}")
            if(to STREQUAL from OR NOT IS_DIRECTORY ${src_dir}/${to})
                continue()
            endif()
            list(APPEND folders ${from} ${to})
            list(APPEND edges_${from} ${to})
            list(APPEND why_${from}_${to} "${file} -> ${header}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES folders)

    # What each folder reaches through its includes, grown until it holds.
    foreach(folder ${folders})
        set(reach_${folder} ${edges_${folder}})
        list(REMOVE_DUPLICATES reach_${folder})
    endforeach()
    set(grew TRUE)
    while(grew)
        set(grew FALSE)
        foreach(folder ${folders})
            foreach(via ${reach_${folder}})
                foreach(to ${edges_${via}})
                    if(NOT to IN_LIST reach_${folder})
                        list(APPEND reach_${folder} ${to})
                        set(grew TRUE)
                    endif()
                endforeach()
            endforeach()
        endforeach()
    endwhile()

    # An include from a folder to one that reaches it back closes a circle.
    set(report)
    foreach(folder ${folders})
        set(seen)
        foreach(to ${edges_${folder}})
            if(folder IN_LIST reach_${to} AND NOT to IN_LIST seen)
                list(APPEND seen ${to})
                foreach(why ${why_${folder}_${to}})
                    string(APPEND report "\n  ${folder} -> ${to}: ${why}")
                endforeach()
            endif()
        endforeach()
    endforeach()
    if(report)
        message(FATAL_ERROR "Folders of ${src_dir} include each other in a circle; "
                            "move what they share below them:${report}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    velto_forbid_folder_cycles(${VELTO_SOURCE_DIR}/src)
endif()
