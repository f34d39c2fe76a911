# The stock-in window, its product search and line entry, and the note's saves.
target_sources(tl_goods PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stock_in_note.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_in_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_in_window.cpp
)
