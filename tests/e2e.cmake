# End-to-end scenarios: the whole polyskin program under its own X server, driven with
# xdotool as a user would, its saved files read back with the object readers.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  return()
endif()

# Fixtures, dumps of what a reader makes of a file (assimp reads the LWO2, OBJ and GLB files,
# independently of the program's readers), and the values an edit and the writers must give.
add_executable(e2e_objects e2e/objects_tool.cpp)
target_link_libraries(e2e_objects PRIVATE ps_mesh assimp::assimp)
target_include_directories(e2e_objects PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The clipboard, and where the panel's gadgets lie.
add_executable(e2e_x11 e2e/x11_tool.cpp)
target_link_libraries(e2e_x11 PRIVATE ps_app)
target_include_directories(e2e_x11 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# Each scenario starts its own X server (run_x11.sh: xvfb-run -a at a display of its own), once
# without a window manager and once under openbox; the desktop scenario also on the smallest
# screen the placement is made for.
function(e2e_scenario name script)
  cmake_parse_arguments(S "" "" "ENV" ${ARGN})
  add_test(NAME ${name}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_x11.sh ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}.py)
  set_tests_properties(${name} PROPERTIES
    LABELS x11
    TIMEOUT 240
    ENVIRONMENT "POLYSKIN=$<TARGET_FILE:polyskin>;E2E_OBJECTS=$<TARGET_FILE:e2e_objects>;E2E_X11=$<TARGET_FILE:e2e_x11>;E2E_OUT=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name};LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan_assimp.supp;${S_ENV}")
endfunction()

foreach(scenario edit formats prefs bad_input quit uv_tools uv_sets unwrap desktop messages modal windows distortion)
  e2e_scenario(e2e_${scenario} ${scenario})
  e2e_scenario(e2e_${scenario}_openbox ${scenario} ENV POLYSKIN_X11_WM=openbox)
endforeach()
e2e_scenario(e2e_desktop_1280x800 desktop ENV POLYSKIN_X11_SCREEN=1280x800)
e2e_scenario(e2e_desktop_1280x800_openbox desktop ENV POLYSKIN_X11_SCREEN=1280x800 POLYSKIN_X11_WM=openbox)
