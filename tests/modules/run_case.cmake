# Runs the module check on one of the fixture graphs and passes when it gives the verdict the
# case expects: the sound graph passes, each faulty one fails naming every fault listed here.
#   cmake -DCASE=<graph name> -DCHECK=<CheckModules.cmake> -P run_case.cmake
set(expect_sound "")
set(expect_cycle "the module graph has a cycle: game_y -> game_z -> game_y")
set(expect_undeclared
    [[game_y: y/Y.h includes "platform/x/X.h" of platform_x, which game_y does not depend on]]
    [[game_z: z/Z.cpp includes "platform/x/detail/D.h" of platform_x, which game_z does not depend on]])
set(expect_engine_on_game "platform_x: an engine module depends on the game module game_w")
set(expect_missing_folder "game_v: its folder v does not exist")

if(NOT DEFINED expect_${CASE})
  message(FATAL_ERROR "no fixture case \"${CASE}\"")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -DGRAPH=${CMAKE_CURRENT_LIST_DIR}/graphs/${CASE}.txt
          -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/src -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
message("${output}")

set(expected ${expect_${CASE}})
if(NOT expected)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the check refused the sound graph")
  endif()
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed the faulty graph ${CASE}")
endif()
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report: ${line}")
  endif()
endforeach()
# One line per fault and nothing else wrong: a sloppy check would add stray faults.
list(LENGTH expected want)
if(NOT output MATCHES "${want} fault\\(s\\)")
  message(FATAL_ERROR "expected ${want} fault(s)")
endif()
