# The Music Player Daemon binding against a private daemon (tests/support/MpdDaemon).
add_executable(mpd_bench ${CMAKE_CURRENT_LIST_DIR}/mpd_bench.cpp)
target_link_libraries(mpd_bench PRIVATE tarvika_bench_support tarvika_media_support tarvika_player_mpd
  PkgConfig::MPDCLIENT)
