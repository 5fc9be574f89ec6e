# The audio and speech libraries. MeCab ships no pkg-config file on Debian.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
find_path(MECAB_INCLUDE_DIR mecab.h REQUIRED)
find_library(MECAB_LIBRARY mecab REQUIRED)
find_package(Threads REQUIRED)

add_library(rid_sound_backend STATIC ${RID_SOUND_BACKEND_SOURCES})
set_target_properties(rid_sound_backend PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(rid_sound_backend PRIVATE ${MECAB_INCLUDE_DIR})
target_link_libraries(rid_sound_backend PUBLIC rid_sound
    PkgConfig::SDL2 PkgConfig::SDL2_MIXER PkgConfig::FLUIDSYNTH PkgConfig::ESPEAK_NG
    ${MECAB_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS})
target_link_libraries(rid_sound PUBLIC Threads::Threads)

# The module: the back-end behind one C entry point, where the program looks
# for it (RID_SOUND_MODULE_DIR), in the build tree as once installed.
add_library(rid860-sound MODULE SoundModule.cpp)
target_link_libraries(rid860-sound PRIVATE rid_sound_backend)
set_target_properties(rid860-sound PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${RID_SOUND_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
