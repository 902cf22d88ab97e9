# Loading large LWO2 objects: LoadLW6Obj against assimp's importer and the file read, same run.
find_package(assimp CONFIG QUIET)
if(assimp_FOUND)
  add_executable(lwo2_bench lwo2_bench.cpp)
  target_include_directories(lwo2_bench PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(lwo2_bench PRIVATE ps_mesh assimp::assimp benchmark::benchmark)
endif()
