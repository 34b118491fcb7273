# The station window on 200,000 stations: a Qt program on the offscreen
# platform, so it is built only with the desktop program.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(station_window_bench ${CMAKE_CURRENT_LIST_DIR}/station_window_bench_qt.cpp)
target_link_libraries(station_window_bench PRIVATE nimbulon_ui benchmark::benchmark)
target_include_directories(station_window_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
