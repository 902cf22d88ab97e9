# The texture window: a redraw after a pick, and a picture stretched into a new size.
add_executable(texture_window_bench ${CMAKE_CURRENT_SOURCE_DIR}/texture_window_bench.cpp)
target_link_libraries(texture_window_bench PRIVATE ps_app benchmark::benchmark)
# The texture window as a UV editor: redraw at any zoom, box selection, moving a selection.
add_executable(uv_editor_bench ${CMAKE_CURRENT_SOURCE_DIR}/uv_editor_bench.cpp)
target_link_libraries(uv_editor_bench PRIVATE ps_app benchmark::benchmark Qt6::Test)
