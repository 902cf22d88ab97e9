# objviewer under an X server of its own per test, driven by viewer_test.
polyskin_test(NAME viewer_test SOURCES viewer_test.cpp LIBS ps_editing X11::X11 LABELS x11 TIMEOUT 120
  ENV X11_SHOTS=${CMAKE_CURRENT_BINARY_DIR}/viewer_shots)
target_compile_definitions(viewer_test PRIVATE OBJVIEWER_PATH="$<TARGET_FILE:objviewer>")
add_dependencies(viewer_test objviewer)
