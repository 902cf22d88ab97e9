# The edit history: undo and redo of Put coords, recording Put coords and a pick.
add_executable(history_bench ${CMAKE_CURRENT_SOURCE_DIR}/history_bench.cpp)
target_link_libraries(history_bench PRIVATE ps_editing benchmark::benchmark)
