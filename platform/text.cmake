# GB18030 turned into UTF-8 by each system's own means, with no Qt: the history reader of the
# backtest needs it, in the fuzz build too.
add_library(platform_text STATIC ${CMAKE_CURRENT_LIST_DIR}/gb18030.h)
# iconv, which gb18030_posix.cpp uses, is glibc's own.
mosuan_system_sources(platform_text gb18030)
mosuan_expose_headers(platform_text ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(platform_text PRIVATE project_warnings)
