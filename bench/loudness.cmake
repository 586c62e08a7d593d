# Loudness analysis: per minute of audio, against a plain decode-and-measure loop with the same libraries.
add_executable(loudness_bench ${CMAKE_CURRENT_LIST_DIR}/loudness_bench.cpp)
target_link_libraries(loudness_bench PRIVATE tarvika_bench_support tarvika_loudness tarvika_media_support
  PkgConfig::EBUR128 Qt6::Test)
