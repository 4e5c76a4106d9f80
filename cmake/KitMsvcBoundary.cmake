# The plug-ins' hosts are built with MSVC and call them through C++ classes,
# so the classes a host calls through are compiled for the MSVC C++ ABI with
# clang and linked into the MinGW modules as plain objects. Only plain C
# crosses between the two halves; the boundary code uses no standard library
# (there is none for this target here), no exceptions and no RTTI.
find_program(KIT_CLANG_CXX NAMES clang++ clang REQUIRED)

set(KIT_MSVC_FLAGS --target=x86_64-pc-windows-msvc -std=c++20 -O2 -fno-rtti -fno-exceptions
    -fno-threadsafe-statics -ffreestanding -nostdinc++ -Wall -Wextra -ffp-contract=off
    -Werror=unused-result)

# kit_msvc_objects(<target> SOURCES <files> [INCLUDES <dirs>] [DEFINES <defs>])
# compiles the files for the MSVC ABI and links the objects into <target>,
# with the runtime pieces that code needs (once per target).
function(kit_msvc_objects target)
  cmake_parse_arguments(MO "" "" "SOURCES;INCLUDES;DEFINES" ${ARGN})
  get_target_property(has_runtime ${target} KIT_MSVC_RUNTIME)
  set(sources ${MO_SOURCES})
  if(NOT has_runtime)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/cmake/KitMsvcRuntime.cpp)
    set_target_properties(${target} PROPERTIES KIT_MSVC_RUNTIME ON)
  endif()
  set(args ${KIT_MSVC_FLAGS})
  foreach(dir ${MO_INCLUDES})
    list(APPEND args -I${dir})
  endforeach()
  foreach(def ${MO_DEFINES})
    list(APPEND args -D${def})
  endforeach()
  set(objects "")
  foreach(src ${sources})
    get_filename_component(src ${src} ABSOLUTE)
    get_filename_component(name ${src} NAME_WE)
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}.msvc/${name}.obj)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}.msvc
      COMMAND ${KIT_CLANG_CXX} ${args} -MD -MF ${obj}.d -c ${src} -o ${obj}
      DEPENDS ${src} DEPFILE ${obj}.d
      COMMENT "Compiling ${name} for the MSVC C++ ABI"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set_source_files_properties(${objects} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  target_sources(${target} PRIVATE ${objects})
endfunction()
