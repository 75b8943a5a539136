# Fails unless the dynamic symbol table of LIBRARY defines exactly the names in
# EXPECTED (a ;-list). Run as: cmake -DNM=... -DLIBRARY=... -DEXPECTED=... -P this file.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()

set(defined "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9A-Fa-f]* *[A-Za-z] +([^ ]+)$")
    list(APPEND defined ${CMAKE_MATCH_1})
  endif()
endforeach()

list(SORT defined)
list(SORT EXPECTED)
if(NOT defined STREQUAL EXPECTED)
  string(REPLACE ";" " " defined "${defined}")
  string(REPLACE ";" " " EXPECTED "${EXPECTED}")
  message(FATAL_ERROR "${LIBRARY} defines: ${defined}\nexpected exactly: ${EXPECTED}")
endif()
message(STATUS "exactly the expected exports: ${defined}")
