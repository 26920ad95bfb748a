/*
 * Answers the resource and documents folders by passing on the platform layer's paths.
 */
#include "Utility/Platform/Device.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

std::string GetResourceFolder() {
    return PlatformResourcePath();
}

std::string GetDocumentsFolder() {
    return PlatformDocumentsPath();
}

} // namespace GAME
