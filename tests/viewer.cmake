# objviewer under an X server of its own per test (xvfb-run -a), driven by viewer_test.
if(NOT TARGET objviewer)
  return()
endif()

add_executable(viewer_test viewer_test.cpp)
target_include_directories(viewer_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(viewer_test PRIVATE ps_mesh GTest::gtest GTest::gtest_main X11::X11)
target_compile_definitions(viewer_test PRIVATE OBJVIEWER_PATH="$<TARGET_FILE:objviewer>")
add_dependencies(viewer_test objviewer)

set(viewer_cases
  SampleTextureLiesBesideTheExecutable
  DrawsTexturedObjectAndKeysMoveIt
  ClosingTheWindowEndsTheRun
  FullScreenUnlessWinIsOnTheCommandLine
  UnreadableObjectEndsBeforeTheDisplayIsOpened
  MissingDisplayEndsWithMinusOne
  UnusableTextureStillDrawsTheObject
  ObjectWithoutTextureCoordinatesIsDrawnInOneColour)
foreach(case ${viewer_cases})
  add_test(NAME Objviewer.${case}
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24"
      $<TARGET_FILE:viewer_test> --gtest_filter=Objviewer.${case})
  set_tests_properties(Objviewer.${case} PROPERTIES
    LABELS x11
    TIMEOUT 120
    ENVIRONMENT "VIEWER_SHOTS=${CMAKE_CURRENT_BINARY_DIR}/viewer_shots")
endforeach()
