# The running program on a desktop: its CPU use while nothing moves, and frames per second with
# the automatic spin on. Needs a display: xvfb-run -a build/bench/desktop_bench
add_executable(desktop_bench ${CMAKE_CURRENT_SOURCE_DIR}/desktop_bench.cpp)
target_include_directories(desktop_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(desktop_bench PRIVATE ps_app ps_resources X11::X11 benchmark::benchmark)
target_compile_definitions(desktop_bench PRIVATE POLYSKIN_PATH="$<TARGET_FILE:polyskin>")
add_dependencies(desktop_bench polyskin start_resources)
