target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/awx_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weather_download.cpp
)
