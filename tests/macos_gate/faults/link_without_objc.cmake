# The backend's library linked into the app without -ObjC.
add_library(mt_backend STATIC shell/cocoa/dialogs.mm)
target_link_libraries(mt_backend PUBLIC "-framework AppKit" "-framework WebKit")
