# Unity builds: a target's sources compiled in batches, one translation unit
# each, so that a header is parsed once a batch instead of once a source.
# What a source keeps to itself (anonymous namespaces, statics, namespace-scope
# constants, macros left defined, file-scope using-directives) must not reach
# another source of its batch, nor may a header that only another source
# includes meet a name a source keeps to itself. KitUnityCheck.py packs the
# batches so that no two such sources share one, and a test checks the batches
# the build compiles again (a source edited since configuring may have
# changed).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KIT_UNITY_CHECK ${CMAKE_CURRENT_LIST_DIR}/KitUnityCheck.py)

# kit_unity_batches(<target> SIZE <n> [ALONE <source>...])
# ALONE: sources to compile on their own. Those with compiler pragmas or
# target attributes (the script finds them) and those with compile options,
# definitions or include directories of their own are compiled alone anyway.
# The include directories a target compiles with: its own and those the
# targets it links bring (generator expressions left out, but for the build
# tree's side of BUILD_INTERFACE).
function(_kit_include_dirs target out)
  set(dirs)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${t} ${property})
      if(NOT values)
        continue()
      endif()
      # What the build tree sees of a target that is also installed.
      list(TRANSFORM values REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1")
      if(property MATCHES "LINK")
        list(APPEND pending ${values})
      else()
        list(APPEND dirs ${values})
      endif()
    endforeach()
  endwhile()
  list(FILTER dirs EXCLUDE REGEX "\\$<")
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

function(kit_unity_batches target)
  cmake_parse_arguments(KU "" "SIZE" "ALONE" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  _kit_include_dirs(${target} dirs)
  list(TRANSFORM dirs PREPEND -I OUTPUT_VARIABLE include_args)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched)
  set(paths)
  foreach(src ${sources})
    get_source_file_property(own_options ${src} COMPILE_OPTIONS)
    get_source_file_property(own_definitions ${src} COMPILE_DEFINITIONS)
    get_source_file_property(own_includes ${src} INCLUDE_DIRECTORIES)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    if(src MATCHES "\\.(cpp|cc|cxx)$" AND NOT path IN_LIST KU_ALONE
       AND NOT own_options AND NOT own_definitions AND NOT own_includes)
      list(APPEND batched ${src})
      list(APPEND paths ${path})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${KIT_UNITY_CHECK} ${include_args} --group ${KU_SIZE} ${paths}
                  OUTPUT_VARIABLE groups OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  foreach(src group IN ZIP_LISTS batched groups)
    set_property(SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${target}_${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC warns of a class with a base or member from an anonymous namespace
  # when the class is not in the file compiled, as in every batch: a test
  # fixture in an anonymous namespace is such a base.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(KIT_TESTS)
    # The batch files CMake writes for these groups, not whatever else an
    # earlier configuration left in the folder.
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(batch_files ${groups})
    list(REMOVE_DUPLICATES batch_files)
    list(TRANSFORM batch_files REPLACE "(.+)" "${binary_dir}/CMakeFiles/${target}.dir/Unity/unity_${target}_\\1_cxx.cxx")
    add_test(NAME ${target}_unity_batches
             COMMAND Python3::Interpreter ${KIT_UNITY_CHECK} ${include_args} ${batch_files})
  endif()
endfunction()

# The check itself, on small batches of two sources: each fault it must find,
# and a pair it must let through. The native build runs them.
if(KIT_TESTS AND NOT CMAKE_CROSSCOMPILING)
  set(cases overload "both keep Runden"
            attribute "both keep Runden"
            header "keeps GleicheGroesse, declared by a header of"
            macro "leaves macro BREITE defined, spelled in"
            using "has 'using namespace std' at file scope"
            pragma "has compiler pragmas or target attributes"
            clean "1 batches checked, 0 problems")
  while(cases)
    list(POP_FRONT cases case expected)
    set(dir ${CMAKE_CURRENT_LIST_DIR}/test/unity/${case})
    add_test(NAME kit_unity_check.${case}
             COMMAND Python3::Interpreter ${KIT_UNITY_CHECK} -I${dir} --batch ${dir}/a.cpp ${dir}/b.cpp)
    set_tests_properties(kit_unity_check.${case} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
  endwhile()
endif()
