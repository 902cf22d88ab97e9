# Splitting polygons into triangles: many small concave polygons, and single large ones by size.
add_executable(triangulate_bench ${CMAKE_CURRENT_SOURCE_DIR}/triangulate_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/triangulate_before.cpp)
target_include_directories(triangulate_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(triangulate_bench PRIVATE ps_mesh benchmark::benchmark)
