# Row lengths: 10,000 files added on the embedded engine until every row shows its length, against TagLib alone.
add_executable(lengths_bench ${CMAKE_CURRENT_LIST_DIR}/lengths_bench.cpp)
target_link_libraries(lengths_bench PRIVATE tarvika_bench_support tarvika_app tarvika_player_mpv tarvika_mci_device
  tarvika_media_support PkgConfig::TAGLIB)
