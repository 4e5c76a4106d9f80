# The Wine prefix of a cross build's tests (cmake -DPREFIX=<dir> -DACTION=...
# -P KitWinePrefix.cmake). Each build tree has a prefix of its own, so a
# user's other Wine programs, their wineserver and their desktop never meet
# the tests.
#   start    creates the prefix on first use and waits until its server has
#            ended; parallel tests creating it at once would race.
#   end      ends the prefix's server and whatever still runs in it, so no
#            desktop or server outlives the tests.
#   display  runs the program after -- under Wine on the display it was given
#            (the test runs alone): the server goes first, since a desktop
#            left by an earlier test would take the program's windows to
#            that test's display; and goes again before the display does.
set(ENV{WINEPREFIX} "${PREFIX}")
if(ACTION STREQUAL "start")
  if(NOT EXISTS "${PREFIX}/system.reg")
    file(MAKE_DIRECTORY "${PREFIX}")
    execute_process(COMMAND wineboot -i OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND wineserver -w)
  endif()
  if(NOT EXISTS "${PREFIX}/system.reg")
    message(FATAL_ERROR "wineboot -i made no Wine prefix in ${PREFIX}")
  endif()
elseif(ACTION STREQUAL "end")
  execute_process(COMMAND wineserver -k OUTPUT_QUIET ERROR_QUIET)
elseif(ACTION STREQUAL "display")
  set(program)
  set(seen_separator FALSE)
  math(EXPR last "${CMAKE_ARGC} - 1")
  foreach(i RANGE 1 ${last})
    if(seen_separator)
      list(APPEND program "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
      set(seen_separator TRUE)
    endif()
  endforeach()
  execute_process(COMMAND wineserver -k OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND wineserver -w)
  execute_process(COMMAND ${program} RESULT_VARIABLE result)
  execute_process(COMMAND wineserver -k OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program}: ${result}")
  endif()
else()
  message(FATAL_ERROR "ACTION must be start, end or display, not '${ACTION}'")
endif()
