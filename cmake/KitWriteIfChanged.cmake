# kit_write_if_changed(<file> <content>) writes the file only when its
# content differs: a configure run that changes nothing then leaves its time
# stamp, so nothing that depends on it is built again.
function(kit_write_if_changed path content)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${path} "${content}")
  endif()
endfunction()
