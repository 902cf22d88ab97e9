polyskin_test(NAME panel_test SOURCES panel_test.cpp LIBS ps_app Qt6::Test LABELS gui)
polyskin_test(NAME file_commands_test SOURCES file_commands_test.cpp LIBS ps_app Qt6::Test LABELS gui)
polyskin_test(NAME config_test SOURCES config_test.cpp LIBS ps_app Qt6::Test LABELS gui)
polyskin_test(NAME panel_headless_test SOURCES panel_headless_test.cpp LIBS ps_app LABELS gui)

# The whole program under an X server of its own, driven by keys: windows, requester, and the
# configuration surviving a run.
add_test(NAME panel_x11_test
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/panel_x11_test.sh $<TARGET_FILE:polyskin> ${POLYSKIN_PROGRAM_DIR})
set_tests_properties(panel_x11_test PROPERTIES LABELS x11 TIMEOUT 120)
polyskin_test(NAME edit_commands_test SOURCES edit_commands_test.cpp LIBS ps_app Qt6::Test LABELS gui)
polyskin_test(NAME panel_state_test SOURCES panel_state_test.cpp LIBS ps_app Qt6::Test LABELS gui)
