# One library per subsystem folder; sources are found by glob so a new file needs no edit here.
function(tb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
  if(TB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Headers nearly every file includes, compiled once per target: the build is CPU-bound on a
# 2-core CI machine, and these dominate the time of a small file.
set(TB_PCH_HEADERS <algorithm> <functional> <map> <memory> <string> <string_view> <vector>
    <unordered_map> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>)
function(tb_pch target)
  target_precompile_headers(${target} PRIVATE ${TB_PCH_HEADERS} ${ARGN})
endfunction()

# tb_module(NAME DIR dir DEPS ...): a static library of every .cpp below dir.
function(tb_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR}/*.cpp)
  if(NOT srcs)
    # A subsystem that has no sources yet still links, so dependants can name it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_DEPS} glm::glm fmt::fmt)
  tb_warnings(${name})
  list(LENGTH srcs count)
  if(count GREATER 3)
    tb_pch(${name})
  endif()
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

# tb_unit_tests(NAME DIR dir LIBS ...): one GoogleTest binary of every .cpp below dir.
function(tb_unit_tests name)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  tb_warnings(${name})
  tb_link_whole(${name} ${T_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  tb_pch(${name} <gtest/gtest.h>)
  target_compile_definitions(${name} PRIVATE TB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TB_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
