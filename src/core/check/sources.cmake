target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/observation_age.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_check.cpp
)
