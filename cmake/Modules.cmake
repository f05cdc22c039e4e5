# One library per subsystem folder; sources are found by glob so a new file needs no edit here.
function(tb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
  # Clang (the fuzz build) has no -Wshadow=local.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
  if(TB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# CMake knows how to link an archive whole on Linux; wasm-ld takes the same options.
if(NOT CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED)
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()

# Headers nearly every file includes, precompiled: the build is CPU-bound on a 2-core CI
# machine, and these dominate the time of a small file. With GCC one header is made for all the
# libraries and one for all the test binaries (a header per target cost minutes and gigabytes);
# clang refuses a header made under other definitions, so there each target makes its own.
set(TB_PCH_HEADERS <algorithm> <functional> <map> <memory> <string> <string_view> <vector>
    <unordered_map> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # SDL's compile flags define _REENTRANT for its users, and GCC takes a precompiled header only
  # where the same macros are set: every target defines it (it changes nothing on glibc).
  add_compile_definitions(_REENTRANT)
endif()
# tb_pch(target [header ...] [LIBS lib ...]): LIBS give the extra headers' include paths.
# OPTIONS: compile options of the target that the header must be made with too.
function(tb_pch target)
  cmake_parse_arguments(P "" "" "LIBS;OPTIONS" ${ARGN})
  # The header includes these, and a shared one must see the definitions they bring everywhere.
  target_link_libraries(${target} PRIVATE glm::glm fmt::fmt)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} PRIVATE ${TB_PCH_HEADERS} ${P_UNPARSED_ARGUMENTS})
    return()
  endif()
  string(MD5 key "${P_UNPARSED_ARGUMENTS} ${P_OPTIONS}")
  set(shared tb_pch_${key})
  if(NOT TARGET ${shared})
    add_library(${shared} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PchAnchor.cpp)
    target_link_libraries(${shared} PRIVATE glm::glm fmt::fmt ${P_LIBS})
    tb_warnings(${shared})
    target_compile_options(${shared} PRIVATE ${P_OPTIONS})
    target_precompile_headers(${shared} PRIVATE ${TB_PCH_HEADERS} ${P_UNPARSED_ARGUMENTS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${shared})
endfunction()

# tb_module(NAME DIR dir DEPS ... [DESKTOP file ...]): a static library of every .cpp below dir.
# Its include root holds only dir, so a file sees its own folder and those of the modules it
# names (through their PUBLIC roots), and an include of anything else fails to compile.
# The browser build leaves out the DESKTOP files (the SDL2 backends, paths relative to dir) and
# takes the counterparts in the module's web/ folder instead, which the desktop never compiles.
function(tb_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS;DESKTOP" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TB_MODULES ${name})
  set_property(GLOBAL PROPERTY TB_MODULE_DIR_${name} ${M_DIR})
  set_property(GLOBAL PROPERTY TB_MODULE_DEPS_${name} ${M_DEPS})
  # Written once every module is known, so a module added anywhere is in the graph.
  get_property(graph_pending GLOBAL PROPERTY TB_MODULE_GRAPH_PENDING)
  if(NOT graph_pending)
    set_property(GLOBAL PROPERTY TB_MODULE_GRAPH_PENDING ON)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tb_write_module_graph ${PROJECT_BINARY_DIR}/modules.txt)
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  # Started afresh so a folder the module no longer names does not stay visible.
  file(REMOVE_RECURSE ${root})
  get_filename_component(parent ${root}/${M_DIR} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR} ${root}/${M_DIR} SYMBOLIC)

  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR}/*.cpp)
  if(EMSCRIPTEN)
    foreach(file ${M_DESKTOP})
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR}/${file})
    endforeach()
  else()
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR}/(.*/)?web/")
  endif()
  if(NOT srcs)
    # A subsystem that has no sources yet still links, so dependants can name it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${M_DEPS} glm::glm fmt::fmt)
  tb_warnings(${name})
  list(LENGTH srcs count)
  if(count GREATER 3)
    tb_pch(${name})
  endif()
endfunction()

# Writes the module graph, one line per module: its name, its folder below src/ and the
# modules it names (other libraries left out). The module check (cmake/CheckModules.cmake,
# run by tests/modules) reads it.
function(tb_write_module_graph file)
  get_property(modules GLOBAL PROPERTY TB_MODULES)
  set(text "# module folder deps...\n")
  foreach(m ${modules})
    get_property(dir GLOBAL PROPERTY TB_MODULE_DIR_${m})
    get_property(deps GLOBAL PROPERTY TB_MODULE_DEPS_${m})
    set(line "${m} ${dir}")
    foreach(d ${deps})
      if(d IN_LIST modules)
        string(APPEND line " ${d}")
      endif()
    endforeach()
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# Component types register themselves from static initialisers, so their libraries must be
# linked whole or the linker drops the registrations.
function(tb_link_whole target)
  foreach(lib ${ARGN})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      # Spelled as linker options: CMake refuses a library linked both whole and plainly,
      # and the layers above name these libraries plainly.
      # One SHELL: group per library: CMake would fold repeated plain options into one.
      target_link_options(${target} PRIVATE
        "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
      add_dependencies(${target} ${lib})
    endif()
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# tb_unit_tests(NAME DIR dir LIBS ... [GL]): one GoogleTest binary of every .cpp below dir; GL marks
# one whose tests open GL windows.
function(tb_unit_tests name)
  cmake_parse_arguments(T "GL" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  tb_warnings(${name})
  tb_link_whole(${name} ${T_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/unit/support)
  # The sanitized test build optimises the game's code, which the tests spend their time in;
  # the tests' own code is compiled without, which builds it faster on a 2-core CI machine.
  set(options)
  if(TB_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(options -O0)
  endif()
  target_compile_options(${name} PRIVATE ${options})
  tb_pch(${name} <gtest/gtest.h> LIBS GTest::gtest GTest::gmock OPTIONS ${options})
  target_compile_definitions(${name} PRIVATE TB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TB_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  if(T_GL)
    # The GL driver's threads can crash the leak checker's stop-the-world at exit, after every
    # test has passed (as in the window scenarios); leaks are still checked by the other suites.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
