# Tests of the carry-over, the in/out ledger and the stock list.
tillora_add_test(test_ledger SOURCES test_ledger.cpp LIBS tl_goods tl_dbtestsupport)
tillora_add_test(test_stock_list SOURCES test_stock_list.cpp LIBS tl_goods tl_dbtestsupport)
tillora_add_test(test_ledger_agreement SOURCES test_ledger_agreement.cpp LIBS tl_goods tl_frontdesk tl_checkout_testsupport)
