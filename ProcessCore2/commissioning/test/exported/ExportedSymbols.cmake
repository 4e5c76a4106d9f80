# Every symbol the shared library offers its callers must belong to
# ProcessCore, and all of ProcessCore's members must be there. ELF: the
# dynamic symbols that nm lists demangled; PE: the export table that objdump
# lists, names mangled.
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  set(entry "^[ \t]*\\[ *[0-9]+\\] (.+)$")
  set(own "^_ZN11ProcessCore")
  set(members 11ProcessCoreC1 11ProcessCoreD1 11ProcessCore12addBlemishes 11ProcessCore16convertBlemishes
              11ProcessCore14getBlemishData 11ProcessCore19searchDarkBlemishes 11ProcessCore7version)
  # Only the lines of the name pointer table are exports.
  string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table\n" "" listing "${listing}")
else()
  execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  set(entry "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
  set(own "^ProcessCore::")
  # A name is followed by its arguments or by an ABI tag.
  set(members "ProcessCore::ProcessCore\\(" "ProcessCore::~ProcessCore\\(" "ProcessCore::addBlemishes\\("
              "ProcessCore::convertBlemishes\\(" "ProcessCore::getBlemishData\\("
              "ProcessCore::searchDarkBlemishes\\(" "ProcessCore::version[[(]")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(names)
set(foreign)
foreach(line IN LISTS lines)
  if(line MATCHES "${entry}")
    set(name "${CMAKE_MATCH_1}")
    # Markers the linker adds carry no code of the library.
    if(name MATCHES "^(_init|_fini|_edata|_end|__bss_start)$")
      continue()
    endif()
    list(APPEND names "${name}")
    if(NOT name MATCHES "${own}")
      list(APPEND foreign "${name}")
    endif()
  endif()
endforeach()
if(foreign)
  list(JOIN foreign "\n  " text)
  message(FATAL_ERROR "exported beyond ProcessCore:\n  ${text}")
endif()
foreach(member IN LISTS members)
  set(found FALSE)
  foreach(name IN LISTS names)
    if(name MATCHES "${member}")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${member} is not exported")
  endif()
endforeach()
