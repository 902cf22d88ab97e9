# End-to-end scenarios: the whole polyskin program under its own X server, driven with
# xdotool as a user would, its saved files read back with the object readers.
if(NOT TARGET polyskin OR NOT TARGET ps_app)
  return()
endif()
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

# Each scenario starts its own X server (run_x11.sh: xvfb-run -a at a display of its own).
foreach(scenario edit formats prefs bad_input quit uv_tools)
  add_test(NAME e2e_${scenario}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_x11.sh ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${scenario}.py)
  set_tests_properties(e2e_${scenario} PROPERTIES
    LABELS x11
    TIMEOUT 240
    ENVIRONMENT "POLYSKIN=$<TARGET_FILE:polyskin>;E2E_OBJECTS=$<TARGET_FILE:e2e_objects>;E2E_X11=$<TARGET_FILE:e2e_x11>;E2E_OUT=${CMAKE_CURRENT_BINARY_DIR}/e2e;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan_assimp.supp")
endforeach()
