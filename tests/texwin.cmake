polyskin_test(NAME texture_window_test SOURCES texture_window_test.cpp LIBS ps_gui Qt6::Test LABELS gui)

# The same window on a real X server, driven by xdotool.
if(TARGET ps_gui)
  add_executable(texture_window_x11_test texture_window_x11_test.cpp)
  target_link_libraries(texture_window_x11_test PRIVATE ps_gui Qt6::Test GTest::gtest GTest::gtest_main)
  target_include_directories(texture_window_x11_test PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(texture_window_x11_test PROPERTIES AUTOMOC ON)
  add_test(NAME TextureWindowX11
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:texture_window_x11_test>)
  set_tests_properties(TextureWindowX11 PROPERTIES LABELS x11 TIMEOUT 120)
endif()
