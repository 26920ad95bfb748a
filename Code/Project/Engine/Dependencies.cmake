target_link_libraries(${name} PUBLIC PkgConfig::ZLIB)
target_link_libraries(${name} PUBLIC PkgConfig::SDL2 Dep::DevIL)
