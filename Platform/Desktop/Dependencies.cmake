target_link_libraries(${name} PUBLIC PkgConfig::PLIST)
target_link_libraries(${name} PUBLIC X11)
