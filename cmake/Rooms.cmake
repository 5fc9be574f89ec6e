# How the tree is put together: a room per folder of src/, each naming the
# rooms it links, and the include check derived from those same names.

# rid_add_subfolders([DIR]): adds every subfolder of DIR (default: the calling
# folder) that has a CMakeLists.txt.
function(rid_add_subfolders)
    set(root ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARGC GREATER 0)
        set(root ${ARGV0})
    endif()
    file(GLOB subdirs LIST_DIRECTORIES true ${root}/*)
    foreach(dir ${subdirs})
        if(EXISTS ${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# rid_room(NAME [ONLY stems...] [PUBLIC_DEPENDS targets...] [DEPENDS targets...]
#          [EXCLUDE files...]): a room library of the calling folder. Without
# ONLY it is made of every *.cpp and *.qrc of the folder that an earlier ONLY
# part has not taken, so that a new file needs no edit here; with ONLY it is
# the part of the folder named by those file stems (X for X.h and X.cpp).
# The room names each room and library it uses itself: PUBLIC_DEPENDS those
# its own headers include (its users get them too), DEPENDS those only its
# .cpp files use. A folder's deps.cmake may add more. What a room names, and
# nothing it reaches only through another, is what its files may include
# (cmake/Rooms.cmake's check): its headers the public ones alone.
function(rid_room name)
    cmake_parse_arguments(R "" "" "PUBLIC_DEPENDS;DEPENDS;EXCLUDE;ONLY" ${ARGN})
    if(R_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "rid_room(${name}): unknown arguments ${R_UNPARSED_ARGUMENTS}")
    endif()
    if(R_ONLY)
        set(sources "")
        foreach(stem ${R_ONLY})
            foreach(ext cpp qrc)
                if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.${ext})
                    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.${ext})
                endif()
            endforeach()
        endforeach()
        set_property(DIRECTORY APPEND PROPERTY RID_TAKEN ${sources})
        set(files ${R_ONLY})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
        get_property(taken DIRECTORY PROPERTY RID_TAKEN)
        foreach(x ${taken})
            list(REMOVE_ITEM sources ${x})
        endforeach()
        set(files "*")
    endif()
    foreach(x ${R_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${x})
    endforeach()
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES RID_FILES "${files}")
    target_include_directories(${name} PUBLIC ${RID_SRC})
    target_link_libraries(${name} PUBLIC ${R_PUBLIC_DEPENDS} PRIVATE ${R_DEPENDS})
    # Text inside the program is QString from UTF-8 literals or decoded at the
    # edge; a bare char* turning into a QString is a mistake here.
    target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/deps.cmake)
        include(${CMAKE_CURRENT_SOURCE_DIR}/deps.cmake)
    endif()
endfunction()

# rid_link_closure(OUT START): every target START links, directly or through
# another target, START included, aliases resolved.
function(rid_link_closure out start)
    set(seen "")
    set(todo ${start})
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        get_target_property(aliased ${t} ALIASED_TARGET)
        if(aliased)
            list(APPEND todo ${aliased})
        endif()
        get_target_property(type ${t} TYPE)
        set(props INTERFACE_LINK_LIBRARIES)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND props LINK_LIBRARIES)
        endif()
        foreach(p ${props})
            get_target_property(deps ${t} ${p})
            if(deps)
                list(APPEND todo ${deps})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Every library and command defined in DIR and below it.
function(rid_targets_below out dir)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        rid_targets_below(more ${sub})
        list(APPEND found ${more})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# rid_check_layers(): call once, after every folder is added. Writes the
# rooms' table, build/layers.table, from the targets of src/ and tools/ as
# they are, and makes the check of each target's files a step of that
# target's own build, so that no target builds with a wrong include, tests on
# or off. A target's files are the ones its rid_room names, or its sources;
# each may include the files of the targets it names itself (its link
# libraries, PUBLIC or PRIVATE), a header only those it names PUBLIC, and none
# that it reaches only through another.
function(rid_check_layers)
    set(script ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh)
    set(table ${CMAKE_BINARY_DIR}/layers.table)
    get_target_property(qt_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
    set(widgets_dir "")
    foreach(d ${qt_dirs})
        if(d MATCHES "/QtWidgets$")
            set(widgets_dir ${d})
        endif()
    endforeach()
    if(NOT widgets_dir)
        message(FATAL_ERROR "Qt Widgets' header folder not found; the rooms' check needs it")
    endif()

    set(units "")
    get_property(subdirs DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        if(NOT sub MATCHES "^${CMAKE_SOURCE_DIR}/(src|tools)(/|$)")
            continue()
        endif()
        rid_targets_below(found ${sub})
        foreach(t ${found})
            get_target_property(type ${t} TYPE)
            if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE|INTERFACE_LIBRARY)$")
                list(APPEND units ${t})
            endif()
        endforeach()
    endforeach()

    set(lines "widgets-dir ${widgets_dir}\n")
    foreach(t ${units})
        get_target_property(dir ${t} SOURCE_DIR)
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
        get_target_property(files ${t} RID_FILES)
        if(NOT files)
            get_target_property(sources ${t} SOURCES)
            set(files "")
            foreach(s ${sources})
                get_filename_component(stem ${s} NAME_WE)
                list(APPEND files ${stem})
            endforeach()
            list(REMOVE_DUPLICATES files)
        endif()
        # What the target names itself: all it links, and of that what its
        # users get too (a static library's private links come to them as
        # $<LINK_ONLY:...>, which names no target of ours).
        get_target_property(type ${t} TYPE)
        get_target_property(public ${t} INTERFACE_LINK_LIBRARIES)
        set(named ${public})
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(named ${t} LINK_LIBRARIES)
        endif()
        foreach(v named public)
            set(kept "")
            foreach(l ${${v}})
                if(l IN_LIST units AND NOT l STREQUAL t)
                    list(APPEND kept ${l})
                endif()
            endforeach()
            set(${v} ${kept})
        endforeach()
        rid_link_closure(closure ${t})
        set(widgets no)
        if(Qt6::Widgets IN_LIST closure OR Qt::Widgets IN_LIST closure)
            set(widgets yes)
        endif()
        foreach(v files named public)
            list(JOIN ${v} "," ${v})
            if(NOT ${v})
                set(${v} "-")
            endif()
        endforeach()
        string(APPEND lines "unit ${t} ${folder} ${widgets} ${files} ${named} ${public}\n")
    endforeach()
    file(GENERATE OUTPUT ${table} CONTENT "${lines}")
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/layers)

    foreach(t ${units})
        get_target_property(dir ${t} SOURCE_DIR)
        file(GLOB inputs CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
        set(stamp ${CMAKE_BINARY_DIR}/layers/${t}.checked)
        add_custom_command(OUTPUT ${stamp}
            COMMAND bash ${script} --table ${table} --unit ${t} ${CMAKE_SOURCE_DIR}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${inputs} ${script} ${table}
            COMMENT "Checking the includes of ${t}"
            VERBATIM)
        add_custom_target(check_layers_${t} DEPENDS ${stamp})
        add_dependencies(${t} check_layers_${t})
    endforeach()

    # The whole tree once more, for what belongs to no target: tests/, bench/
    # and fuzz/, and a folder of src/ that no room builds.
    add_custom_target(check_layers ALL
        COMMAND bash ${script} --table ${table} ${CMAKE_SOURCE_DIR}
        COMMENT "Checking the rooms' includes"
        VERBATIM)
endfunction()
