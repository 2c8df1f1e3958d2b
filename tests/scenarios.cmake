# add_scenarios(DRIVERS driver... [ENVIRONMENT var=value...] [PROPERTIES property value...])
#
# One CTest entry for each end-to-end scenario and driver, as scenarios.py
# collects them from tests/e2e/test_*.py and tests/web/play_*.py: a new
# scenario file is listed at the next configure, with no list to edit. A
# scenario with no meaning for a driver is an entry that says why and is
# reported as skipped.
set(SCENARIOS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SCENARIOS_PYTHON /usr/bin/python3)  # Debian's, which has python3-pil, -numpy and -websocket

function(add_scenarios)
  cmake_parse_arguments(A "" "" "DRIVERS;ENVIRONMENT;PROPERTIES" ${ARGN})
  # The scenario files, and the modules their classes may come from.
  file(GLOB files CONFIGURE_DEPENDS ${SCENARIOS_DIR}/e2e/*.py ${SCENARIOS_DIR}/web/*.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files} ${SCENARIOS_DIR}/scenarios.py)
  execute_process(COMMAND ${SCENARIOS_PYTHON} ${SCENARIOS_DIR}/scenarios.py list ${A_DRIVERS}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "tests/scenarios.py could not list the scenarios")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    string(REGEX MATCH "^([^\t]*)\t([^\t]*)\t([^\t]*)\t(.*)$" matched "${line}")
    set(name ${CMAKE_MATCH_1})
    set(folder ${CMAKE_MATCH_2})
    string(REPLACE "," ";" labels "${CMAKE_MATCH_3}")
    set(reason "${CMAKE_MATCH_4}")
    string(REGEX REPLACE "^([a-z]+)\\.(.*)$" "\\1" driver ${name})
    if(reason)
      add_test(NAME ${name} COMMAND ${SCENARIOS_PYTHON} ${SCENARIOS_DIR}/scenarios.py skip ${name})
      set_tests_properties(${name} PROPERTIES LABELS "${labels}" SKIP_RETURN_CODE 77)
    else()
      # unittest plays it; a skip inside it (skipTest) exits 77, a skipped entry.
      add_test(NAME ${name} COMMAND ${SCENARIOS_PYTHON} ${SCENARIOS_DIR}/scenarios.py run ${name}
               WORKING_DIRECTORY ${SCENARIOS_DIR}/${folder})
      set_tests_properties(${name} PROPERTIES LABELS "${labels}" SKIP_RETURN_CODE 77 ${A_PROPERTIES}
        ENVIRONMENT "LASTCHERRY_DRIVER=${driver};PYTHONDONTWRITEBYTECODE=1;${A_ENVIRONMENT}")
    endif()
  endforeach()
endfunction()
