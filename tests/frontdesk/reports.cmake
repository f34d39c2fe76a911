# Tests of the report windows and of returns.
tillora_add_test(test_report_windows SOURCES test_report_windows.cpp LIBS tl_frontdesk tl_dbtestsupport)
tillora_add_test(test_return SOURCES test_return.cpp LIBS tl_frontdesk tl_dbtestsupport)
