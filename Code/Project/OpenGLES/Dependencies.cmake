target_link_libraries(${name} PUBLIC PkgConfig::GLES PkgConfig::FREETYPE PkgConfig::SDL2)
