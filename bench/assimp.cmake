# Importing a 1,000,000-triangle OBJ and PLY: load_assimp against assimp's ReadFile and `assimp info`.
add_executable(assimp_bench assimp_bench.cpp)
target_include_directories(assimp_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(assimp_bench PRIVATE ps_mesh assimp::assimp benchmark::benchmark)
