polyskin_test(NAME texture_window_test SOURCES texture_window_test.cpp LIBS ps_app Qt6::Test LABELS gui)

# The same window on a real X server, driven by xdotool.
polyskin_test(NAME texture_window_x11_test SOURCES texture_window_x11_test.cpp LIBS ps_app Qt6::Test
  LABELS x11 TIMEOUT 120)

# The texture window as a UV editor: zoom, pan, selection and transforms through its input.
polyskin_test(NAME uv_editor_test SOURCES uv_editor_test.cpp LIBS ps_app Qt6::Test LABELS gui)
# The same editing on a real X server, without a window manager and under openbox.
polyskin_test(NAME uv_editor_x11_test SOURCES uv_editor_x11_test.cpp LIBS ps_app Qt6::Test
  LABELS x11 TIMEOUT 120)
