# The 3D view: frames per second of polyskin's frame against a bare vertex-buffer peer at
# 10,000, 100,000 and 1,000,000 triangles in each texture mode, every case in a fresh process;
# the geometry stage alone; start-up to the first frame.
# Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/view_bench
# The bare peer: GL and GLUT, no GUI.
add_executable(view_peer ${CMAKE_CURRENT_SOURCE_DIR}/view_peer.cpp)
target_include_directories(view_peer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(view_peer PRIVATE ps_resources GLUT::GLUT OpenGL::GL OpenGL::GLU)

# polyskin's frame after its start-up, one case per run.
add_executable(view_frame ${CMAKE_CURRENT_SOURCE_DIR}/view_frame.cpp)
target_include_directories(view_frame PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(view_frame PRIVATE ps_app ps_resources)

add_executable(view_bench ${CMAKE_CURRENT_SOURCE_DIR}/view_bench.cpp)
target_include_directories(view_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(view_bench PRIVATE X11::X11 benchmark::benchmark)
target_compile_definitions(view_bench PRIVATE POLYSKIN_PATH="$<TARGET_FILE:polyskin>"
  VIEW_FRAME_PATH="$<TARGET_FILE:view_frame>" VIEW_PEER_PATH="$<TARGET_FILE:view_peer>")
add_dependencies(view_bench polyskin start_resources view_frame view_peer)
