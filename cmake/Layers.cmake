# The layers as targets. Each library gets an include root of its own in the build tree
# (layers/<target>/), holding links to its headers under their repository paths, so
# `#include "engine/core/GameObject.h"` still reads the same. A target sees its own root and
# the roots of the targets it links (PRIVATE ones for its own files only, PUBLIC ones for its
# users too); there is no include path to the repository root. A header of a layer the target
# does not link is not found: a wrong include is a compile error.

# Every file of the layers, claimed once: globbit_layer takes the given folders' files minus
# the files some other layer claims with FILES.
set_property(GLOBAL PROPERTY GLOBBIT_CLAIMED_FILES "")

# globbit_claim(FILES <stem>...): files (repository paths without .h/.cpp) another layer takes
# out of its folder; call before the folder's own layer.
function(globbit_claim)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  foreach(stem ${ARG_FILES})
    foreach(ext h cpp)
      if(EXISTS ${GLOBBIT_ROOT}/${stem}.${ext})
        set_property(GLOBAL APPEND PROPERTY GLOBBIT_CLAIMED_FILES ${GLOBBIT_ROOT}/${stem}.${ext})
      endif()
    endforeach()
  endforeach()
endfunction()

# Links a target's headers into an include root and puts that root on the target's usage.
function(globbit_include_root target visibility)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header ${ARGN})
    file(RELATIVE_PATH rel ${GLOBBIT_ROOT} ${header})
    get_filename_component(dir ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${header} ${root}/${rel} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${root})
  target_include_directories(${target} ${visibility} ${root})
  # __FILE__ in a header names its repository path, not the link's.
  target_compile_options(${target} ${visibility} -fmacro-prefix-map=${root}/=)
endfunction()

# globbit_layer(<target> [DIRS <folder>...] [FILES <stem>...]): a static library of the folders'
# files (recursively, minus what other layers claimed) and the named files.
function(globbit_layer target)
  cmake_parse_arguments(ARG "" "" "DIRS;FILES" ${ARGN})
  get_property(claimed GLOBAL PROPERTY GLOBBIT_CLAIMED_FILES)
  set(files)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${GLOBBIT_ROOT}/${dir}/*.cpp ${GLOBBIT_ROOT}/${dir}/*.h)
    foreach(file ${found})
      if(NOT file IN_LIST claimed)
        list(APPEND files ${file})
      endif()
    endforeach()
  endforeach()
  foreach(stem ${ARG_FILES})
    foreach(ext h cpp)
      if(EXISTS ${GLOBBIT_ROOT}/${stem}.${ext})
        list(APPEND files ${GLOBBIT_ROOT}/${stem}.${ext})
      endif()
    endforeach()
  endforeach()
  # A quoted include relative to the including file ("../ui/X.h") would be found beside it,
  # past the include roots: every include names its repository path. Checked when the build is
  # configured (a fresh CI build always is).
  foreach(file ${files})
    file(STRINGS ${file} relative REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
    if(relative)
      message(FATAL_ERROR "${file}: ${relative}: name the header by its repository path")
    endif()
  endforeach()
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(headers ${files})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  if(sources)
    add_library(${target} STATIC ${sources})
    globbit_warnings(${target})
    globbit_include_root(${target} PUBLIC ${headers})
  else()
    add_library(${target} INTERFACE)
    globbit_include_root(${target} INTERFACE ${headers})
  endif()
endfunction()
