# The weather map painted with 20,000 reports over 200,000 stations: a Qt
# GUI program on the offscreen platform, built beside the command-line tool.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(map_paint_bench ${CMAKE_CURRENT_LIST_DIR}/map_paint_bench_qt.cpp)
target_link_libraries(map_paint_bench PRIVATE nimbulon_paint benchmark::benchmark)
target_include_directories(map_paint_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
