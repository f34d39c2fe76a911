# Sources of the report windows (sales records, reports and returns): added to tl_frontdesk.
target_sources(tl_frontdesk PRIVATE ${CMAKE_CURRENT_LIST_DIR}/reports_entry.cpp)
