# Runs the game once as a process and checks how it ends: its exit code (EXPECT_EXIT) and a text
# its output must hold (EXPECT_OUTPUT). ARGS is the command line, ";"-separated; UNSET names
# environment variables the run must not see (a display, say). Both lists come "|"-separated.
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" UNSET "${UNSET}")
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
set(env_args)
foreach(var ${UNSET})
  list(APPEND env_args --unset=${var})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env_args} ${BIN} --data-dir ${DATA} ${ARGS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
message("${out}${err}")
if(NOT rc STREQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_EXIT}")
endif()
string(FIND "${out}${err}" "${EXPECT_OUTPUT}" pos)
if(pos EQUAL -1)
  message(FATAL_ERROR "output lacks: ${EXPECT_OUTPUT}")
endif()
