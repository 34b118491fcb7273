target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/report_compose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weather_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weather_sharing.cpp
)
