# "Put coords": the cell scan against the boundary lookup.
add_executable(grid_bench ${CMAKE_CURRENT_SOURCE_DIR}/grid_bench.cpp)
target_link_libraries(grid_bench PRIVATE ps_editing benchmark::benchmark)
