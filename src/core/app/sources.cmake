target_sources(nimbulon_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/handover_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp
)
