# Runs velbrisk-tool and checks what it did, for the tool's CTest entries.
#   TOOL      the executable
#   ARGS      its arguments, separated by '|'
#   STATUS    the exit status it must give
#   EXPECTED  optional: a file its standard output must equal exactly
#   STDERR    optional: text its standard error must contain
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${TOOL} ${arguments}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} wanted)
  if(NOT out STREQUAL wanted)
    message(FATAL_ERROR "standard output differs from ${EXPECTED}:\n${out}")
  endif()
endif()
if(DEFINED STDERR)
  string(FIND "${err}" "${STDERR}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error lacks '${STDERR}':\n${err}")
  endif()
endif()
