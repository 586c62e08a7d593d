# Keeping a 10,000-row list on disk after one edit, and how soon a killed console's song is back on air.
add_executable(playlist_bench ${CMAKE_CURRENT_LIST_DIR}/playlist_bench.cpp)
target_link_libraries(playlist_bench PRIVATE tarvika_bench_support tarvika_broadcast tarvika_player_recording
  tarvika_air_support Qt6::Test)
add_dependencies(playlist_bench tarvika)
target_compile_definitions(playlist_bench PRIVATE TARVIKA_PROGRAM="$<TARGET_FILE:tarvika>")
