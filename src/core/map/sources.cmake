target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/flight_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/land_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_projection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spatial_grid.cpp
)
