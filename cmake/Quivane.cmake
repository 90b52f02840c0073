# Shared helpers for the targets of the tree.

find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)

# Sources of a folder and its subfolders, collected so that adding a file needs no edit here.
function(quivane_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The engine and its tests run under the sanitizers in the test build; the
# link flags travel to everything that links the target.
function(quivane_sanitize target)
  if(QUIVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    else()
      target_link_options(${target} INTERFACE -fsanitize=address,undefined)
    endif()
  endif()
endfunction()

# Precompiles the given headers for a target, only where that pays: the
# header is compiled once per target, so a target of a few files builds
# faster by parsing the headers in each of them.
function(quivane_precompile target)
  get_target_property(src ${target} SOURCES)
  list(FILTER src INCLUDE REGEX "\\.cpp$")
  list(LENGTH src count)
  if(count GREATER_EQUAL 4)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
