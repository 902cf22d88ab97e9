# Picture readers: Sun Raster layouts, and JPEG with the fast integer DCT against libjpeg's default.
add_executable(images_bench ${CMAKE_CURRENT_SOURCE_DIR}/images_bench.cpp)
target_include_directories(images_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(images_bench PRIVATE ps_images benchmark::benchmark)

# Peak memory of loading large texture pictures, the texture window's preview included.
find_package(ZLIB REQUIRED)
add_executable(texture_memory_bench ${CMAKE_CURRENT_SOURCE_DIR}/texture_memory_bench.cpp)
target_include_directories(texture_memory_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(texture_memory_bench PRIVATE ps_texwin ZLIB::ZLIB benchmark::benchmark)
