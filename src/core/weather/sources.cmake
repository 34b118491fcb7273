target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/nimbx_doc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weather_data.cpp
)
