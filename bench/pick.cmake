# Picking a triangle in the 3D view at 1,000,000 triangles: building the hierarchy and one pick.
add_executable(pick_bench ${CMAKE_CURRENT_SOURCE_DIR}/pick_bench.cpp)
target_link_libraries(pick_bench PRIVATE ps_editing benchmark::benchmark)
