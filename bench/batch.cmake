# polyskin-batch info on a 1,000,000-triangle LWO2 against assimp info -r, as processes.
add_executable(batch_bench batch_bench.cpp)
target_link_libraries(batch_bench PRIVATE ps_resources benchmark::benchmark)
target_compile_definitions(batch_bench PRIVATE POLYSKIN_BATCH_PATH="$<TARGET_FILE:polyskin-batch>")
add_dependencies(batch_bench polyskin-batch)
