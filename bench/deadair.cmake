# The air watch: how long after its threshold each kind of dead air is raised, and its cost per tick.
add_executable(dead_air_bench ${CMAKE_CURRENT_LIST_DIR}/dead_air_bench.cpp)
target_link_libraries(dead_air_bench PRIVATE tarvika_bench_support tarvika_air_support tarvika_watch Qt6::Test)
