# One static library per subsystem, built from every source file in its folder.
# New files are picked up without editing the lists (CONFIGURE_DEPENDS).
function(kestrum_subsystem name)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${excluded}$")
  endforeach()
  add_library(kestrum_${name} STATIC ${sources})
  target_include_directories(kestrum_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kestrum_${name} PUBLIC ${ARG_LINKS})
endfunction()

# One GoogleTest program per subsystem, built from every test source in its folder.
# Fixture files live next to the tests; KESTRUM_FIXTURES points at the folder.
function(kestrum_test_suite name)
  cmake_parse_arguments(ARG "GUI" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${sources})
  if(ARG_GUI)
    set(test_main kestrum_testmain_gui)
  else()
    set(test_main kestrum_testmain)
  endif()
  target_link_libraries(test_${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock kestrum_testsupport ${test_main})
  target_compile_definitions(test_${name} PRIVATE
      KESTRUM_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
      KESTRUM_CORPUS="${PROJECT_SOURCE_DIR}/../shared/corpus"
      KESTRUM_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${name}
      TEST_PREFIX "${name}."
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
endfunction()
