# Sources of the report windows (sales records, reports and returns): added to tl_frontdesk.
target_sources(tl_frontdesk PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reports_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_spending_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daily_report_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sales_lines_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sale_return.cpp
  ${CMAKE_CURRENT_LIST_DIR}/return_receipt.cpp
)
