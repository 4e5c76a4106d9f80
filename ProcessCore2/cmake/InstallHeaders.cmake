# Run by cmake --install: installs the public headers and every header of
# the library they include, directly or not, into one folder. A quoted
# include is looked for as the compiler looks for it: beside the including
# header first, then in the library's folders in their order.
#   PC2_PUBLIC_HEADERS     the headers to start from (full paths)
#   PC2_HEADER_DIRS        the folders the library compiles with
#   PC2_HEADER_DESTINATION the folder to install into, under the prefix
# The install script runs without the project's policies.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
function(pc2_header_closure out)
  set(pending ${PC2_PUBLIC_HEADERS})
  set(headers)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST headers)
      continue()
    endif()
    list(APPEND headers ${header})
    cmake_path(GET header PARENT_PATH own_dir)
    file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      set(found)
      foreach(dir ${own_dir} ${PC2_HEADER_DIRS})
        if(EXISTS ${dir}/${name})
          set(found ${dir}/${name})
          break()
        endif()
      endforeach()
      if(NOT found)
        # Installing without it would leave a header its users cannot compile.
        message(FATAL_ERROR "${header} includes \"${name}\", which is none of the library's headers")
      endif()
      cmake_path(NORMAL_PATH found)
      list(APPEND pending ${found})
    endforeach()
  endwhile()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()
# Outside the function, so that the install manifest lists the headers.
pc2_header_closure(pc2_headers)
cmake_path(ABSOLUTE_PATH PC2_HEADER_DESTINATION BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE pc2_header_destination)
file(INSTALL DESTINATION ${pc2_header_destination} TYPE FILE FILES ${pc2_headers})
cmake_policy(POP)
