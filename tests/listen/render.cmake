# Runs a scenario with its sound on, written by OpenAL Soft's wave-file output into DATA, then
# measures the recording with CHECK (CHECK_ARGS "|"-separated).
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
set(wav ${DATA}/output.wav)
file(WRITE ${DATA}/alsoft.conf
  "drivers = wave\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n[wave]\nfile = ${wav}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ALSOFT_CONF=${DATA}/alsoft.conf ALSOFT_DRIVERS=wave
                        ${BIN} --headless --listen --data-dir ${DATA} --script ${SCRIPT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the run failed: exit code ${rc}")
endif()
if(NOT EXISTS ${wav})
  message(FATAL_ERROR "no recording: OpenAL did not write ${wav}")
endif()
string(REPLACE "|" ";" args "${CHECK_ARGS}")
execute_process(COMMAND ${CHECK} ${wav} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the recording fails its check")
endif()
