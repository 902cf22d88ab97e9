# Tests of the 3D view and the program's life.

# An x11 test: like polyskin_test, but every test case runs under an X server of its own.
function(view_x11_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  foreach(lib ${T_LIBS})
    if(lib MATCHES "^ps_" AND NOT TARGET ${lib})
      return()
    endif()
  endforeach()
  if(POLYSKIN_CORE_ONLY)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/run_x11.sh)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS x11 ENVIRONMENT "${T_ENV}")
endfunction()

view_x11_test(NAME view_draw_test SOURCES view_draw_test.cpp LIBS ps_gui ps_resources)
polyskin_test(NAME view_controls_test SOURCES view_controls_test.cpp LIBS ps_gui LABELS gui)

# polyskin itself, started from a directory of its own by each test.
if(TARGET polyskin)
  view_x11_test(NAME polyskin_run_test SOURCES polyskin_run_test.cpp LIBS ps_resources X11::X11
    ENV X11_SHOTS=${CMAKE_CURRENT_BINARY_DIR}/polyskin_shots)
  target_compile_definitions(polyskin_run_test PRIVATE POLYSKIN_PATH="$<TARGET_FILE:polyskin>")
  add_dependencies(polyskin_run_test polyskin start_resources)
endif()
