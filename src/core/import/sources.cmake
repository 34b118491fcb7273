target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/awx_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_import.cpp
)
