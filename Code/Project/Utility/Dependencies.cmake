target_link_libraries(${name} PUBLIC PkgConfig::ODE)
target_link_libraries(${name} PUBLIC PkgConfig::THEORADEC PkgConfig::VORBIS PkgConfig::OGG)
