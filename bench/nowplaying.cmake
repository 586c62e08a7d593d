# From the began event to the song at a local receiver, for each now-playing output.
add_executable(nowplaying_bench ${CMAKE_CURRENT_LIST_DIR}/nowplaying_bench.cpp)
target_link_libraries(nowplaying_bench PRIVATE tarvika_bench_support tarvika_nowplaying tarvika_player_recording
  tarvika_media_support)
