# How soon Start Queue puts the first sample on air, on each engine's captured output.
add_executable(start_bench ${CMAKE_CURRENT_LIST_DIR}/start_bench.cpp)
target_link_libraries(start_bench PRIVATE tarvika_bench_support tarvika_app tarvika_air_support tarvika_mci_device
  Qt6::Test)
