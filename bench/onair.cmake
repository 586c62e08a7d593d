# What the listener hears at a commanded switch and at "Finish song & stop", on each engine's captured output.
add_executable(onair_bench ${CMAKE_CURRENT_LIST_DIR}/onair_bench.cpp)
target_link_libraries(onair_bench PRIVATE tarvika_bench_support tarvika_air_support Qt6::Test)
