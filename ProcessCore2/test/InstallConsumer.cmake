# Installs the build tree into a fresh prefix, then configures, builds and
# runs the consumer project against that prefix alone.
#   BUILD_DIR    the kit's build tree        CONFIG        its configuration
#   SOURCE_DIR   the consumer project        WORK_DIR      scratch folder
#   GENERATOR, CXX_COMPILER, CXX_FLAGS, LINKER_FLAGS   passed to the consumer
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Failed (${result}): ${ARGN}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} ${config_args} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
run(${CMAKE_COMMAND} --build ${build} ${config_args} -j 2)
run(${build}/shared_consumer)
run(${build}/static_consumer)
# The prefix holds a copy of both libraries; it stays only when a step fails.
file(REMOVE_RECURSE ${WORK_DIR})
