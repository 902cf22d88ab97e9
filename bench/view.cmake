# The 3D view: frames per second at 10,000 and 100,000 triangles in each texture mode, and
# start-up to the first frame. Needs a display: xvfb-run -a build/bench/view_bench
if(TARGET ps_app AND TARGET polyskin)
  add_executable(view_bench ${CMAKE_CURRENT_SOURCE_DIR}/view_bench.cpp)
  target_include_directories(view_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(view_bench PRIVATE ps_app ps_resources X11::X11 benchmark::benchmark)
  target_compile_definitions(view_bench PRIVATE POLYSKIN_PATH="$<TARGET_FILE:polyskin>")
  add_dependencies(view_bench polyskin start_resources)
endif()

# The bare vertex-buffer peer that view_bench measures polyskin's frame against: GL and GLUT,
# no GUI.
if(TARGET ps_glstack)
  add_executable(view_peer ${CMAKE_CURRENT_SOURCE_DIR}/view_peer.cpp)
  target_include_directories(view_peer PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(view_peer PRIVATE ps_resources GLUT::GLUT OpenGL::GL OpenGL::GLU)
endif()
