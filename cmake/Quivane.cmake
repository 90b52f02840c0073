# Shared helpers for the targets of the tree.

find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)

# Links with mold, or else lld, where one is installed: the programs under the
# sanitizers are large, and GNU ld takes several times as long over them.
option(QUIVANE_FAST_LINKER "Link with mold or lld when installed" ON)
if(QUIVANE_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} QUIVANE_HAS_${linker})
    if(QUIVANE_HAS_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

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

# A target that only builds a precompiled header, for the targets of one set
# of compile flags to share (quivane_shared_pch): built once rather than once
# per target. GCC takes such a header only where the flags and the macros of
# the compiler's command line match (-Winvalid-pch then fails the build), so
# the host gets the least its users have: the given options and libraries.
function(quivane_pch_host name)
  cmake_parse_arguments(H "" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Host of a shared precompiled header.\n")
  add_library(${name} OBJECT ${src})
  target_link_libraries(${name} PRIVATE ${H_LIBS})
  target_compile_options(${name} PRIVATE ${H_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${H_HEADERS})
  quivane_sanitize(${name})
endfunction()

function(quivane_shared_pch target host)
  target_precompile_headers(${target} REUSE_FROM ${host})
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
