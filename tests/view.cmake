# Tests of the 3D view and the program's life.

polyskin_test(NAME view_draw_test SOURCES view_draw_test.cpp LIBS ps_app ps_resources LABELS x11)
polyskin_test(NAME view_controls_test SOURCES view_controls_test.cpp LIBS ps_app ps_resources LABELS gui)
# The frame ticks in the view's own main loop: frames only for a change.
polyskin_test(NAME view_pace_test SOURCES view_pace_test.cpp LIBS ps_view ps_resources LABELS x11)
# Escape with the 3D library open: a display of its own.
polyskin_test(NAME view_library_test SOURCES view_library_test.cpp LIBS ps_view LABELS x11)

# polyskin itself, started from a directory of its own by each test.
polyskin_test(NAME polyskin_run_test SOURCES polyskin_run_test.cpp LIBS ps_resources X11::X11 LABELS x11
  ENV X11_SHOTS=${CMAKE_CURRENT_BINARY_DIR}/polyskin_shots)
target_compile_definitions(polyskin_run_test PRIVATE POLYSKIN_PATH="$<TARGET_FILE:polyskin>")
add_dependencies(polyskin_run_test polyskin start_resources)

# The command line run as processes, and an installed copy.
polyskin_test(NAME command_line_test SOURCES command_line_test.cpp LIBS ps_resources X11::X11 LABELS x11 TIMEOUT 300
  ENV X11_SHOTS=${CMAKE_CURRENT_BINARY_DIR}/command_line_shots)
target_compile_definitions(command_line_test PRIVATE POLYSKIN_PATH="$<TARGET_FILE:polyskin>"
  POLYSKIN_BUILD_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(command_line_test polyskin start_resources objviewer polyskin-batch)

# Framing arithmetic, without a display.
polyskin_test(NAME framing_test SOURCES framing_test.cpp LIBS ps_editing ps_resources LABELS core)
# Picking in the 3D view with the pointer, without a window manager and under openbox.
polyskin_test(NAME view_pick_x11_test SOURCES view_pick_x11_test.cpp LIBS ps_app Qt6::Test LABELS x11 TIMEOUT 120)
