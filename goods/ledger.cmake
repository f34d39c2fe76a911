# The year-end carry-over, the in/out ledger and the stock list.
target_sources(tl_goods PRIVATE
  carry_over.cpp
  ledger.cpp
  list_window_support.cpp
  ledger_window.cpp
  stock_list_window.cpp
)
