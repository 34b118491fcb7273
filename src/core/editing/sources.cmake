target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/random_weather.cpp
)
