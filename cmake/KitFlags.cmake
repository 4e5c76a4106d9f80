# Results must be bit-exact and independent of the thread count, so no
# contraction into fused multiply-adds and never fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off)

if(KIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  # The DLLs and programs must run with nothing beside them.
  add_link_options(-static-libgcc -static-libstdc++ -static)
endif()
