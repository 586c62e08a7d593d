# The as-run log's cost on the window's thread: handing one row over, with the folder writable and hung.
add_executable(asrun_bench ${CMAKE_CURRENT_LIST_DIR}/asrun_bench.cpp)
target_link_libraries(asrun_bench PRIVATE tarvika_bench_support tarvika_asrun)
