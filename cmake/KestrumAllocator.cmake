# The allocator of the programs that read large scripts: jemalloc, set up by
# src/foundation/heap_settings.cpp. Reading a script makes millions of small model objects and
# strings, which jemalloc serves faster than the C library's allocator (two 50 MB scripts
# compared: 13 s -> 9 s) and lets the comparison hand freed pages back while its tree grows.
# Without jemalloc the programs build and run with the C library's allocator.
# Off for heap profilers (heaptrack, valgrind) that watch the C library's allocator only.
option(KESTRUM_USE_JEMALLOC "Link the programs that read scripts with jemalloc when it is installed" ON)
if(KESTRUM_USE_JEMALLOC)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(JEMALLOC QUIET IMPORTED_TARGET jemalloc)
  endif()
  if(NOT JEMALLOC_FOUND)
    message(STATUS "jemalloc not found: the programs use the C library's allocator")
  endif()
endif()

function(kestrum_use_script_allocator target)
  if(KESTRUM_USE_JEMALLOC AND JEMALLOC_FOUND AND NOT KESTRUM_FUZZ)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/foundation/heap_settings.cpp)
    target_link_libraries(${target} PRIVATE PkgConfig::JEMALLOC)
  endif()
endfunction()
