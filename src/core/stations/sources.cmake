target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/station_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/station_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/station_doc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winplanner.cpp
)
