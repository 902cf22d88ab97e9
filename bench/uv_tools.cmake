# The projections and "Fit UVs" at 1,000,000 triangles.
add_executable(uv_tools_bench ${CMAKE_CURRENT_SOURCE_DIR}/uv_tools_bench.cpp)
target_link_libraries(uv_tools_bench PRIVATE ps_editing benchmark::benchmark)
# The UV layout picture at 1,000,000 triangles.
add_executable(uv_layout_bench ${CMAKE_CURRENT_SOURCE_DIR}/uv_layout_bench.cpp)
target_link_libraries(uv_layout_bench PRIVATE ps_uvlayout benchmark::benchmark)
# The texture window's faint edges at 1,000,000 triangles.
add_executable(texture_window_layout_bench ${CMAKE_CURRENT_SOURCE_DIR}/texture_window_layout_bench.cpp)
target_link_libraries(texture_window_layout_bench PRIVATE ps_app benchmark::benchmark)
