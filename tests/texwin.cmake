polyskin_test(NAME texture_window_test SOURCES texture_window_test.cpp LIBS ps_gui Qt6::Test LABELS gui)
