# The libraries of the game's Android build, from source: included by the game's
# own CMakeLists.txt at its project() call (app/build.gradle passes this file as
# CMAKE_PROJECT_TOP_LEVEL_INCLUDES), so that its find_package() calls find them.
# SDL2 is a shared library (SDLActivity loads libSDL2.so); SDL_image, SDL_mixer,
# SDL_ttf, Box2D, fmt, nlohmann_json, libpng, libjpeg-turbo and libcurl (over
# mbedTLS) go statically into the game's libmain.so. Their sources are what
# android/fetch-deps.sh put into SPRINKLE_DEPS; nothing is downloaded here: each
# is declared with its local SOURCE_DIR, and OVERRIDE_FIND_PACKAGE answers the
# game's find_package() for it.
enable_language(C)

if(NOT SPRINKLE_DEPS OR NOT EXISTS "${SPRINKLE_DEPS}/SDL/CMakeLists.txt")
  message(FATAL_ERROR "No library sources in '${SPRINKLE_DEPS}': run android/fetch-deps.sh first")
endif()

include(FetchContent)
set(FETCHCONTENT_FULLY_DISCONNECTED ON)  # local sources only, never the network
set(BUILD_SHARED_LIBS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

macro(sprinkle_dep name dir)
  FetchContent_Declare(${name} SOURCE_DIR "${SPRINKLE_DEPS}/${dir}" OVERRIDE_FIND_PACKAGE)
endmacro()

# SDL2 itself: shared, as SDLActivity loads libSDL2.so.
set(SDL_SHARED ON)
set(SDL_STATIC OFF)
set(SDL_TEST OFF)
sprinkle_dep(SDL2 SDL)
FetchContent_MakeAvailable(SDL2)

# The picture libraries the game decodes downloaded pictures with, and SDL_image reads.
set(PNG_SHARED OFF)
set(PNG_TESTS OFF)
set(PNG_TOOLS OFF)
sprinkle_dep(PNG libpng)
set(ENABLE_SHARED OFF)
set(WITH_TURBOJPEG OFF)
sprinkle_dep(JPEG libjpeg-turbo)
FetchContent_MakeAvailable(PNG JPEG)
add_library(PNG::PNG ALIAS png_static)
add_library(JPEG::JPEG INTERFACE IMPORTED)
target_link_libraries(JPEG::JPEG INTERFACE jpeg-static)
target_include_directories(JPEG::JPEG INTERFACE "${SPRINKLE_DEPS}/libjpeg-turbo" "${jpeg_BINARY_DIR}")

# SDL's add-ons, against the SDL2 above and the picture libraries above.
set(SDL2IMAGE_VENDORED OFF)
set(SDL2IMAGE_DEPS_SHARED OFF)
set(SDL2IMAGE_SAMPLES OFF)
set(SDL2IMAGE_AVIF OFF)
set(SDL2IMAGE_JXL OFF)
set(SDL2IMAGE_TIF OFF)
set(SDL2IMAGE_WEBP OFF)
sprinkle_dep(SDL2_image SDL_image)
# The game's sounds are WAVs: no codec library beyond SDL_mixer's own.
set(SDL2MIXER_VENDORED ON)
set(SDL2MIXER_DEPS_SHARED OFF)
set(SDL2MIXER_SAMPLES OFF)
foreach(codec FLAC MOD MIDI OPUS WAVPACK GME)
  set(SDL2MIXER_${codec} OFF)
endforeach()
sprinkle_dep(SDL2_mixer SDL_mixer)
# FreeType from SDL_ttf's own external/ (a git submodule), without HarfBuzz.
set(SDL2TTF_VENDORED ON)
set(SDL2TTF_HARFBUZZ OFF)
set(SDL2TTF_SAMPLES OFF)
sprinkle_dep(SDL2_ttf SDL_ttf)
FetchContent_MakeAvailable(SDL2_image SDL2_mixer SDL2_ttf)

set(BOX2D_BUILD_UNIT_TESTS OFF)
set(BOX2D_BUILD_TESTBED OFF)
sprinkle_dep(box2d box2d)
set(FMT_INSTALL OFF)
sprinkle_dep(fmt fmt)
set(JSON_BuildTests OFF)
sprinkle_dep(nlohmann_json json)
FetchContent_MakeAvailable(box2d fmt nlohmann_json)

# libcurl over mbedTLS (the HTTP client's downloads: the house-ad feed and its pictures).
set(ENABLE_PROGRAMS OFF)
set(ENABLE_TESTING OFF)
sprinkle_dep(MbedTLS mbedtls)
FetchContent_MakeAvailable(MbedTLS)
set(MBEDTLS_INCLUDE_DIRS "${SPRINKLE_DEPS}/mbedtls/include")
set(MBEDTLS_LIBRARY mbedtls)
set(MBEDX509_LIBRARY mbedx509)
set(MBEDCRYPTO_LIBRARY mbedcrypto)
set(CURL_USE_MBEDTLS ON)
set(CURL_USE_OPENSSL OFF)
set(CURL_USE_LIBPSL OFF)
set(CURL_USE_LIBSSH2 OFF)
set(USE_LIBIDN2 OFF)
set(USE_NGHTTP2 OFF)
set(CURL_ZLIB OFF)
set(BUILD_CURL_EXE OFF)
set(BUILD_LIBCURL_DOCS OFF)
set(BUILD_MISC_DOCS OFF)
set(ENABLE_CURL_MANUAL OFF)
set(BUILD_TESTING OFF)
# No CA file or folder of the build machine's baked in: the HTTP client names
# the phone's own store (CURLOPT_CAPATH, engine/runtime/runtime/services/http_client.h).
set(CURL_CA_BUNDLE none)
set(CURL_CA_PATH none)
sprinkle_dep(CURL curl)
FetchContent_MakeAvailable(CURL)

# The names the game links with, where a static build of a library names its
# target otherwise (SDL's add-ons call theirs SDL2_*::SDL2_*-static).
foreach(pair "SDL2_image;SDL2_image" "SDL2_mixer;SDL2_mixer" "SDL2_ttf;SDL2_ttf" "box2d;box2d")
  list(GET pair 0 target)
  list(GET pair 1 name)
  if(TARGET ${target} AND NOT TARGET ${name}::${name})
    add_library(${name}::${name} ALIAS ${target})
  endif()
endforeach()
