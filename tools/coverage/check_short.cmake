# The test coverage_sweep_short: runs `zeot_coverage --short --markdown FILE`
# and checks what holds on the code as it is and must keep holding after any
# mend of the solvers:
#   - the exit status is 0: no call broke a rule every answer keeps (return
#     value 0, every slot finite, a failure zero-filled with its code, P
#     rewritten to kPa, the given T or P reported back, L rewritten as
#     documented, no refusal of a call within the contract);
#   - the report parses: one summary line per export, every export called,
#     a non-empty set of calls where a solution exists, no more successes
#     there than calls, and the Markdown table row of each export carrying
#     the same figures;
#   - no contradiction of the self-contained kinds (trivial success, BUBTZEOT
#     outside its search interval, a pure component's bubble and dew points
#     apart): each involves one export's own answers, so no mend of another
#     export can raise them.
# The other figures (shares, contradictions between two exports) are printed,
# not asserted: a mend that lets one export succeed where it failed can
# expose another export's disagreement there. docs/coverage.md has them.
#
#   cmake -DPROGRAM=zeot_coverage -DMARKDOWN=out.md -P check_short.cmake
execute_process(COMMAND ${PROGRAM} --short --markdown ${MARKDOWN}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zeot_coverage --short exited with '${rc}' (1: invariant violations, listed above)")
endif()
if(NOT EXISTS ${MARKDOWN})
  message(FATAL_ERROR "zeot_coverage --short wrote no ${MARKDOWN}")
endif()
file(READ ${MARKDOWN} md)
foreach(e HTZEOT THZEOT TSZEOT TLZEOT PLZEOT BUBZEOT BUBTZEOT DEWZEOT)
  string(REGEX MATCH
    "coverage-summary export=${e} calls=([0-9]+) ok=([0-9]+) exists=([0-9]+) exists_ok=([0-9]+) critical=([0-9]+) outside_range=([0-9]+) other_roots=([0-9]+) contradictions=([0-9]+)"
    line "${out}")
  if(NOT line)
    message(FATAL_ERROR "no summary line for ${e}")
  endif()
  set(calls ${CMAKE_MATCH_1})
  set(ok ${CMAKE_MATCH_2})
  set(exists ${CMAKE_MATCH_3})
  set(exists_ok ${CMAKE_MATCH_4})
  if(calls EQUAL 0 OR exists EQUAL 0)
    message(FATAL_ERROR "${e}: ${calls} calls, ${exists} where a solution exists")
  endif()
  if(exists_ok GREATER exists OR ok GREATER calls OR exists GREATER calls)
    message(FATAL_ERROR "${e}: inconsistent figures: ${line}")
  endif()
  string(FIND "${md}" "| ${e} | ${calls} | ${ok} | ${exists} | ${exists_ok} |" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${MARKDOWN}: no table row for ${e} with ${calls} calls, ${ok} ok, ${exists} exists, ${exists_ok} ok there")
  endif()
endforeach()
string(REGEX MATCH "coverage-summary self-contained contradictions=([0-9]+)" line "${out}")
if(NOT line)
  message(FATAL_ERROR "no self-contained contradiction count")
endif()
if(NOT CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "${CMAKE_MATCH_1} self-contained contradictions (trivial success, outside search range, pure bubble != dew); see the worst examples above")
endif()
string(REGEX MATCH "coverage-summary total contradictions=([0-9]+) violations=([0-9]+)" line "${out}")
if(NOT line OR NOT CMAKE_MATCH_2 EQUAL 0)
  message(FATAL_ERROR "no total line, or invariant violations: ${line}")
endif()
