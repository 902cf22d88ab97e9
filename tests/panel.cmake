polyskin_test(NAME panel_test SOURCES panel_test.cpp LIBS ps_gui Qt6::Test LABELS gui)
polyskin_test(NAME file_commands_test SOURCES file_commands_test.cpp LIBS ps_gui Qt6::Test LABELS gui)
polyskin_test(NAME config_test SOURCES config_test.cpp LIBS ps_gui Qt6::Test LABELS gui)
polyskin_test(NAME panel_headless_test SOURCES panel_headless_test.cpp LIBS ps_gui LABELS gui)
