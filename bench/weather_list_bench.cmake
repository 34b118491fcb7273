# The weather list shown with 20,000 reports: a Qt program on the
# offscreen platform, so it is built only with the desktop program.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(weather_list_bench ${CMAKE_CURRENT_LIST_DIR}/weather_list_bench_qt.cpp)
target_link_libraries(weather_list_bench PRIVATE nimbulon_ui benchmark::benchmark)
target_include_directories(weather_list_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
