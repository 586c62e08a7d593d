# The playlist control's layout on resize and its own scroll bar, against QListView.
add_executable(stdss_scroll_bench ${CMAKE_CURRENT_LIST_DIR}/stdss_scroll_bench.cpp)
target_link_libraries(stdss_scroll_bench PRIVATE tarvika_bench_support tarvika_stdss)
