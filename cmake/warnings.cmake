# Warnings are errors on both compilers; floating point stays reproducible (no contraction, no fast-math).
add_library(zentrip_warnings INTERFACE)
target_compile_options(zentrip_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  -ffp-contract=off)
# GCC 12 reports std::string appends as overlapping copies at -O2 and above (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(zentrip_warnings INTERFACE -Wno-restrict)
endif()
function(zentrip_target name)
  target_link_libraries(${name} PRIVATE zentrip_warnings)
endfunction()

# A static library from every .cpp under the given folders; one that has no sources yet still links,
# so the tree builds at every step.
function(zentrip_glob_library name)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${srcs} "// generated: empty library\n")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  zentrip_target(${name})
endfunction()
