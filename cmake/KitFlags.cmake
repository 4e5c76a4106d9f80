# Results must be bit-exact and independent of the thread count, so no
# contraction into fused multiply-adds and never fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off)
# A status answered and then dropped is a failure reported as success: every
# status function is [[nodiscard]], and ignoring one does not compile.
add_compile_options(-Werror=unused-result)

if(KIT_SANITIZE)
  # Kept in variables: a program built elsewhere against this build's
  # libraries needs the same sanitizer runtime.
  set(KIT_SANITIZE_COMPILE_OPTIONS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  set(KIT_SANITIZE_LINK_OPTIONS -fsanitize=address,undefined)
  add_compile_options(${KIT_SANITIZE_COMPILE_OPTIONS})
  add_link_options(${KIT_SANITIZE_LINK_OPTIONS})
  # A sanitizer's report and a backtrace need file and line of each frame,
  # which the line tables give; full debug information (types, variables)
  # only makes the objects larger and every test program's link longer.
  # GCC takes the last -g it is given, so this outranks the configuration's.
  add_compile_options($<$<CONFIG:Debug>:-g1>)
endif()

if(WIN32)
  # The DLLs and programs must run with nothing beside them.
  add_link_options(-static-libgcc -static-libstdc++ -static)
endif()

if(NOT WIN32)
  # Each test program links the whole library, under the sanitizers a large
  # one: LLVM's linker links them in under half the time of the default.
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld KIT_HAVE_LLD)
  if(KIT_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
