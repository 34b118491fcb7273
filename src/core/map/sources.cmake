target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/flight_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geo_cut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label_space.cpp
  ${CMAKE_CURRENT_LIST_DIR}/station_plot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_choices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_projection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spatial_grid.cpp
)
