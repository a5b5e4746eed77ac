# What the component layer needs on Linux besides its _linux and _posix sources.
# The frame a window manager puts around a window, and whether an X server named is there, are
# read from the X server itself.
find_library(XCB_LIBRARY xcb REQUIRED)
target_link_libraries(platform PRIVATE ${XCB_LIBRARY})
