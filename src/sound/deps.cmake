# Audio device and mixing, MIDI synthesis, speech synthesis and the kana
# reading of Japanese text. MeCab ships no pkg-config file on Debian.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
find_path(MECAB_INCLUDE_DIR mecab.h REQUIRED)
find_library(MECAB_LIBRARY mecab REQUIRED)

find_package(Threads REQUIRED)
target_include_directories(rid_sound PRIVATE ${MECAB_INCLUDE_DIR})
target_link_libraries(rid_sound PUBLIC
    PkgConfig::SDL2 PkgConfig::SDL2_MIXER PkgConfig::FLUIDSYNTH PkgConfig::ESPEAK_NG
    ${MECAB_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS})
