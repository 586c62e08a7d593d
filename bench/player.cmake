# The embedded player: rewrites of long lists and a large drop, against the engine's own appends.
add_executable(player_bench ${CMAKE_CURRENT_LIST_DIR}/player_bench.cpp)
target_link_libraries(player_bench PRIVATE tarvika_bench_support tarvika_player_mpv tarvika_media_support
  PkgConfig::MPV Qt6::Test)
