# The UV layout picture and its PNG: Qt Gui without a display.
polyskin_test(NAME uv_layout_test SOURCES uv_layout_test.cpp LIBS ps_uvlayout LABELS core)
