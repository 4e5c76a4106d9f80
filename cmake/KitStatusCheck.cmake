# GCC (MinGW's too) does not diagnose a [[nodiscard]] virtual function whose
# result is dropped when it is called through a pointer, a reference or
# `this`; clang does. The plug-ins are built of interfaces, so clang parses
# every source the cross build compiles for them, for the same target and
# with the same definitions, include directories and options, and a dropped
# status fails the build. Clang only parses: nothing it makes is linked.
# Sources are parsed in batches, packed as the unity batches are, so that
# <windows.h> and GoogleTest's header are parsed once a batch, not once a
# source.
include_guard(GLOBAL)
find_program(KIT_CLANG_CXX NAMES clang++ clang REQUIRED)
if(NOT COMMAND kit_unity_batches)
  include(${CMAKE_CURRENT_LIST_DIR}/KitUnity.cmake)
endif()

# MinGW's own C++ library headers, as its GCC finds them: clang does not
# find this toolchain's on its own. The C headers come from the sysroot; the
# compiler's own intrinsics headers stay clang's.
set(kit_mingw_cxx_headers ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
list(FILTER kit_mingw_cxx_headers INCLUDE REGEX "/include/c\\+\\+")
set(kit_mingw_sysroot ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
list(FILTER kit_mingw_sysroot INCLUDE REGEX "-mingw32/include$")
list(GET kit_mingw_sysroot 0 kit_mingw_sysroot)
cmake_path(GET kit_mingw_sysroot PARENT_PATH kit_mingw_sysroot)
list(TRANSFORM kit_mingw_cxx_headers PREPEND -isystem)

string(TOUPPER "${CMAKE_BUILD_TYPE}" kit_config)
separate_arguments(kit_config_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${kit_config}}")
set(KIT_STATUS_CHECK_COMMAND ${KIT_CLANG_CXX} --target=x86_64-w64-mingw32 --sysroot=${kit_mingw_sysroot}
    -nostdinc++ ${kit_mingw_cxx_headers} -std=c++20 -fsyntax-only ${kit_config_flags})
# After the target's own options. The classes over two interfaces override
# each one's overloads of a name separately, on purpose; GCC, which compiles
# them, does not warn of that, nor know clang's warnings.
set(kit_status_check_last -Wno-overloaded-virtual -Wno-unknown-warning-option -Werror=unused-result)

set(KIT_STATUS_CHECK_BATCH 8 CACHE STRING "Sources parsed together in one batch by the dropped-status check")

# kit_status_check(<directory>...) parses the C++ sources of every target
# defined in the directories (and below them).
function(kit_status_check)
  set(targets)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(dir_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${dir_targets})
  endwhile()
  set(stamps)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(paths)
    foreach(src ${sources})
      if(NOT src MATCHES "\\.(cpp|cc|cxx)$" OR src MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
      get_source_file_property(generated ${path} TARGET_DIRECTORY ${target} GENERATED)
      if(NOT generated)
        list(APPEND paths ${path})
      endif()
    endforeach()
    if(NOT paths)
      continue()
    endif()
    _kit_include_dirs(${target} dirs)
    list(TRANSFORM dirs PREPEND -I OUTPUT_VARIABLE include_args)
    list(LENGTH paths count)
    if(count GREATER 1)
      execute_process(COMMAND ${Python3_EXECUTABLE} ${KIT_UNITY_CHECK} ${include_args}
                              --group ${KIT_STATUS_CHECK_BATCH} ${paths}
                      OUTPUT_VARIABLE groups OUTPUT_STRIP_TRAILING_WHITESPACE
                      COMMAND_ERROR_IS_FATAL ANY)
    else()
      set(groups 0)
    endif()
    set(defs $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    set(incs $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    set(work ${CMAKE_BINARY_DIR}/kit-status-check/${target})
    set(batch_ids ${groups})
    list(REMOVE_DUPLICATES batch_ids)
    foreach(id ${batch_ids})
      set(content "")
      set(members)
      foreach(path group IN ZIP_LISTS paths groups)
        if(group STREQUAL id)
          string(APPEND content "#include \"${path}\"\n")
          list(APPEND members ${path})
        endif()
      endforeach()
      set(batch ${work}/batch${id}.cpp)
      # Rewritten only when it changes, so a configure run parses nothing again.
      kit_write_if_changed(${batch} "${content}")
      set(stamp ${work}/batch${id}.stamp)
      add_custom_command(OUTPUT ${stamp}
        COMMAND ${KIT_STATUS_CHECK_COMMAND}
                "$<$<BOOL:${defs}>:-D$<JOIN:${defs},;-D>>" "$<$<BOOL:${incs}>:-I$<JOIN:${incs},;-I>>"
                $<TARGET_PROPERTY:${target},COMPILE_OPTIONS> ${kit_status_check_last} -MD -MF ${stamp}.d -MT ${stamp} ${batch}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${batch} ${members} DEPFILE ${stamp}.d
        COMMENT "Checking ${target}'s statuses (batch ${id})"
        COMMAND_EXPAND_LISTS VERBATIM)
      list(APPEND stamps ${stamp})
    endforeach()
  endforeach()
  add_custom_target(kit_status_check ALL DEPENDS ${stamps})
endfunction()
