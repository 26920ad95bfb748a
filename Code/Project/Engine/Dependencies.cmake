target_link_libraries(${name} PUBLIC PkgConfig::ZLIB)
target_link_libraries(${name} PUBLIC PkgConfig::SDL2 Dep::DevIL)
target_link_libraries(${name} PUBLIC Dep::DetourTileCache Dep::Detour Dep::Lzf)
target_link_libraries(${name} PUBLIC PkgConfig::OPENAL PkgConfig::SNDFILE)
