# tarvika_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One test program per unit; every program runs with Qt's offscreen platform
# and a QApplication (tests/support/QtTestMain.cpp).
function(tarvika_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tarvika_test_support ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARVIKA_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
