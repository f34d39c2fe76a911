# Tests of the stock-in notes, the movement tables and the stock-in window.
tillora_add_test(test_stock_in_note SOURCES test_stock_in_note.cpp LIBS tl_goods tl_dbtestsupport)
tillora_add_test(test_stock_in_window SOURCES test_stock_in_window.cpp LIBS tl_goods tl_dbtestsupport)
