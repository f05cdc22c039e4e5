# Runs one scenario against a fresh data directory. A script may name the exit code it
# expects on a line "# expect-exit: N" (the runner's own failure paths are tested that way).
# With GOLDEN (a file) the standard output must be that file's text, or with the environment's
# TB_GOLDEN_UPDATE set it is written there.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
# A script run once per vehicle gets its number where it says @VEHICLE@.
if(DEFINED VEHICLE)
  configure_file(${SCRIPT} ${DATA}/vehicle${VEHICLE}.scn @ONLY)
  set(SCRIPT ${DATA}/vehicle${VEHICLE}.scn)
endif()
file(STRINGS ${SCRIPT} expect_line REGEX "^# expect-exit: [0-9]+$" LIMIT_COUNT 1)
set(expected 0)
if(expect_line)
  string(REGEX REPLACE "^# expect-exit: " "" expected "${expect_line}")
endif()
file(STRINGS ${SCRIPT} expect_out REGEX "^# expect-output: .*$")
# Scripts marked "# assets: test-content" run against the engine's test scenes.
file(STRINGS ${SCRIPT} test_content REGEX "^# assets: test-content$")
set(extra)
if(test_content)
  set(extra --assets ${CONTENT})
endif()
# "# safe-area: L,T,R,B" gives the pixels a notched phone's edges cover.
file(STRINGS ${SCRIPT} safe_line REGEX "^# safe-area: [0-9]+,[0-9]+,[0-9]+,[0-9]+$" LIMIT_COUNT 1)
if(safe_line)
  string(REGEX REPLACE "^# safe-area: " "" safe "${safe_line}")
  list(APPEND extra --safe-area ${safe})
endif()
# Scripts marked "# window: gl" or "# window: gles" run in a real window on a virtual X server
# (their screenshots land in the data directory); without xvfb-run they are skipped.
file(STRINGS ${SCRIPT} window_line REGEX "^# window: (gl|gles)$" LIMIT_COUNT 1)
if(window_line)
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message("scenario skipped: xvfb-run is not installed")
    return()
  endif()
  if(window_line MATCHES "gles$")
    list(APPEND extra --gles)
  endif()
  # "# window-size: WxH" picks the window (default 1280x720; phones are about 2400x1080).
  file(STRINGS ${SCRIPT} size_line REGEX "^# window-size: [0-9]+x[0-9]+$" LIMIT_COUNT 1)
  set(size 1280x720)
  if(size_line)
    string(REGEX REPLACE "^# window-size: " "" size "${size_line}")
  endif()
  # The GL driver's own allocations confuse the leak checker at exit (and it can crash while
  # several windows close at once); leaks are still checked by every headless run.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0"
                          ${XVFB_RUN} -a -s "-screen 0 2560x1440x24"
                          ${BIN} --window ${size} --data-dir ${DATA} --script ${SCRIPT} ${extra}
                  WORKING_DIRECTORY ${DATA}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
else()
  # LAUNCHER runs a binary that is not native (node for the browser build's); empty otherwise.
  execute_process(COMMAND ${LAUNCHER} ${BIN} --headless --data-dir ${DATA} --script ${SCRIPT} ${extra}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
message("${out}${err}")
if(NOT rc STREQUAL expected)
  message(FATAL_ERROR "exit code ${rc}, expected ${expected}")
endif()
foreach(line ${expect_out})
  string(REGEX REPLACE "^# expect-output: " "" want "${line}")
  string(FIND "${out}${err}" "${want}" pos)
  if(pos EQUAL -1)
    message(FATAL_ERROR "output lacks: ${want}")
  endif()
endforeach()
if(GOLDEN)
  if("$ENV{TB_GOLDEN_UPDATE}")
    file(WRITE ${GOLDEN} "${out}")
    message("wrote ${GOLDEN}")
  else()
    file(READ ${GOLDEN} want)
    if(NOT out STREQUAL want)
      file(WRITE ${DATA}/printed.txt "${out}")
      message(FATAL_ERROR "the printed lines differ from ${GOLDEN}: compare ${DATA}/printed.txt with it")
    endif()
  endif()
endif()
