# The UV tools: the projections, the layout picture and its PNG, and the tools in the panel and
# the texture window.
polyskin_test(NAME uv_projection_test SOURCES uv_projection_test.cpp LIBS ps_editing LABELS core)
polyskin_test(NAME uv_layout_test SOURCES uv_layout_test.cpp LIBS ps_uvlayout LABELS core)
polyskin_test(NAME uv_tools_panel_test SOURCES uv_tools_panel_test.cpp LIBS ps_app Qt6::Test LABELS gui)
# Dragging a corner on a real X server, without a window manager and under openbox.
polyskin_test(NAME texture_window_drag_x11_test SOURCES texture_window_drag_x11_test.cpp LIBS ps_app Qt6::Test
  LABELS x11 TIMEOUT 120)
# The automatic unwrap, its packing and the layout statistics.
polyskin_test(NAME unwrap_test SOURCES unwrap_test.cpp LIBS ps_editing LABELS core)
# The "UV set" chooser in the panel.
polyskin_test(NAME uv_sets_panel_test SOURCES uv_sets_panel_test.cpp LIBS ps_app Qt6::Test LABELS gui)
# The panel's "UV edit" group.
polyskin_test(NAME uv_edit_panel_test SOURCES uv_edit_panel_test.cpp LIBS ps_app Qt6::Test LABELS gui)
