# The browser build's libraries (emscripten). Bullet, SQLite and SDL2 come from the prefix that
# tools/web-deps.sh builds from Debian's sources; the header-only libraries are linked into the
# same prefix, because the desktop's /usr/include must never reach the wasm compiler. Audio and
# GL are emscripten's own (OpenAL over Web Audio, WebGL 2 through the GLES 3.0 headers); there
# is no epoxy, so its target stands empty for the module lines that name it. SDL2 is there
# without video or audio: its event queue and game controllers (over the Gamepad API).
set(default_prefix "$ENV{TB_WEB_DEPS}")
if(default_prefix STREQUAL "")
  set(cache_home "$ENV{XDG_CACHE_HOME}")
  if(cache_home STREQUAL "")
    set(cache_home "$ENV{HOME}/.cache")
  endif()
  set(default_prefix "${cache_home}/trailbreak-web")
endif()
set(TB_WEB_DEPS "${default_prefix}/prefix" CACHE PATH "The browser build's library prefix (tools/web-deps.sh prints it)")
if(NOT EXISTS "${TB_WEB_DEPS}/lib/pkgconfig/bullet.pc" OR NOT EXISTS "${TB_WEB_DEPS}/lib/pkgconfig/sqlite3.pc"
   OR NOT EXISTS "${TB_WEB_DEPS}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "no browser-build libraries in ${TB_WEB_DEPS}: run tools/web-deps.sh first "
                      "(or set TB_WEB_DEPS to the prefix it printed)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${TB_WEB_DEPS}")

find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} "${TB_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Without -pthread this finds emscripten's single-threaded stand-ins; nothing starts a thread.
find_package(Threads REQUIRED)

function(tb_web_interface target)
  cmake_parse_arguments(W "" "" "DEFINES;LINK" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TB_WEB_DEPS}/include"
                                             INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}"
                                             INTERFACE_LINK_OPTIONS "${W_LINK}")
endfunction()
tb_web_interface(glm::glm)
tb_web_interface(nlohmann_json::nlohmann_json)
tb_web_interface(CLI11::CLI11)
tb_web_interface(fmt::fmt DEFINES FMT_HEADER_ONLY=1)
tb_web_interface(PkgConfig::OPENAL LINK -lopenal)
tb_web_interface(PkgConfig::EPOXY LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The scenarios run the game under node for a second or two each: V8's optimising tier would
# compile the whole module on other threads and be ready only as the run ends, so its baseline
# tier alone does them in about two thirds of the CPU time (wasm computes the same in either).
# A variable over the toolchain's cached one, for the test lines that launch the game.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR} --liftoff-only)
endif()

# Stand-ins for the C++20 library parts that libc++ 13 lacks (cmake/web/include says which).
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The engine catches around every callback: C++ exceptions must be caught, which emscripten
# leaves off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# tb_web_app(target): links the game for the browser and for node. The output is a .js with
# its .wasm (the page is our own). Memory grows as scenes need it; the exit status reaches the
# shell; under node the host's files are mounted (NodeFiles.js), in a page the data folder is
# kept in IndexedDB (PageFiles.js); ccall reaches the game's exported functions (LiveScripts).
function(tb_web_app target)
  set(web ${PROJECT_SOURCE_DIR}/src/platform/app/web)
  target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=8MB
                      -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=ccall -lnodefs.js -lidbfs.js
                      "SHELL:--pre-js ${web}/NodeFiles.js" "SHELL:--pre-js ${web}/PageFiles.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/NodeFiles.js ${web}/PageFiles.js)
endfunction()

# tb_web_page(target): the static folder a web server serves (build/web/page): our page, its
# manifest and icon, the game's .js and .wasm, and the data package (assets, config and the
# two DejaVu faces the text path looks for in assets/fonts) that the page downloads first.
function(tb_web_page target)
  set(page ${PROJECT_BINARY_DIR}/page)
  set(fonts /usr/share/fonts/truetype/dejavu)
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/* ${PROJECT_SOURCE_DIR}/config/*)
  set(shell ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest
            ${PROJECT_SOURCE_DIR}/web/icon.svg)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${page}/trailbreak.data ${page}/trailbreak-data.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${page}
    COMMAND ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${page}/trailbreak.data
            --preload ${PROJECT_SOURCE_DIR}/assets@/assets ${PROJECT_SOURCE_DIR}/config@/config
            ${fonts}/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf ${fonts}/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf
            --js-output=${page}/trailbreak-data.js
    DEPENDS ${content} ${fonts}/DejaVuSans.ttf ${fonts}/DejaVuSans-Bold.ttf
    COMMENT "Packing the page's data" VERBATIM)
  add_custom_target(web_page ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/${target}.wasm
            ${shell} ${page}
    DEPENDS ${target} ${page}/trailbreak.data ${shell}
    COMMENT "Writing the page folder ${page}" VERBATIM)
endfunction()
