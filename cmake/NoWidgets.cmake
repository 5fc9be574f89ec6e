# rid_forbid_link(LIB TARGETS...): stops the configuration when LIB is among
# the libraries any of TARGETS links, directly or through another target, so
# that the logic rooms stay usable without a window system.
function(rid_forbid_link lib)
    foreach(start ${ARGN})
        rid_link_closure(closure ${start})
        if(lib IN_LIST closure)
            message(FATAL_ERROR "${start} links ${lib}, which it must not; "
                "it is reached from one of: ${closure}")
        endif()
    endforeach()
endfunction()
