# Start-up benchmark (scripts/bench-startup): the program's start-up and a bare Qt window,
# each ended after its first frame; and the program's start-up without its journal.
add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_include_directories(bare_window PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bare_window PRIVATE Qt6::Widgets)
add_executable(startup_window ${CMAKE_CURRENT_LIST_DIR}/startup_window.cpp)
target_link_libraries(startup_window PRIVATE ui)
add_executable(startup_window_ilman ${CMAKE_CURRENT_LIST_DIR}/startup_window.cpp)
target_link_libraries(startup_window_ilman PRIVATE ui)
target_compile_definitions(startup_window_ilman PRIVATE ILMAN_PAIVAKIRJAA)
set_target_properties(bare_window startup_window startup_window_ilman
  PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/bench)
