# "Put coords": the cell scan and the lookup, against one memory pass over the corners.
add_executable(grid_bench ${CMAKE_CURRENT_SOURCE_DIR}/grid_bench.cpp)
target_link_libraries(grid_bench PRIVATE ps_editing benchmark::benchmark)
