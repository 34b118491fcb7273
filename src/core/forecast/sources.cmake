target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/forecast_conditions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forecast_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forecast_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forecast_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forecast_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forecast_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forecast_weather.cpp
)
