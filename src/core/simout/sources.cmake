target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/adventure_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/situation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/situation_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stn_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weather_area.cpp
)
