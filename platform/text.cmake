# GB18030 turned into UTF-8 by each system's own means, with no Qt: the history reader of the
# backtest needs it, in the fuzz build too.
add_library(platform_text STATIC ${CMAKE_CURRENT_LIST_DIR}/gb18030.h)
if(WIN32)
    target_sources(platform_text PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gb18030_windows.cpp)
else()
    # iconv is glibc's own.
    target_sources(platform_text PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gb18030_posix.cpp)
endif()
mosuan_expose_headers(platform_text ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(platform_text PRIVATE project_warnings)
