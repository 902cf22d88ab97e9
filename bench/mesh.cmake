# Reading and writing the text and MOBJ formats on a large object.
add_executable(mesh_formats_bench ${CMAKE_CURRENT_SOURCE_DIR}/mesh_formats_bench.cpp)
target_link_libraries(mesh_formats_bench PRIVATE ps_editing benchmark::benchmark)
