# The automatic unwrap on generated meshes and Debian's assimp test models (a plain binary:
# it prints one table of times and layout statistics).
add_executable(unwrap_bench ${CMAKE_CURRENT_SOURCE_DIR}/unwrap_bench.cpp)
target_link_libraries(unwrap_bench PRIVATE ps_editing Threads::Threads)
