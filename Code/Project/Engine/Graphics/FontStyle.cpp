/*
 * Turns record names into cached font styles. GetStyle looks a name up in styles_ and on a miss
 * runs LoadStyle, which reads the record's table, lets the language's font win over the record's,
 * asks the graphics engine for the font and stores the result. Instance builds the one registry,
 * and Clear hands the fonts back before it empties the map.
 */
#include "Engine/Graphics/FontStyle.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Utility/Threads/CriticalSection.h"

#include <cstdlib>
#include <memory>

namespace GAME {

namespace {

// Built at its first use, so it is ready even if another file's static initialiser asks for the
// registry.
CriticalSection& RegistryLock() {
    static CriticalSection lock;
    return lock;
}

std::atomic<FontStyleManager*> gRegistry{nullptr};

} // namespace

FontStyleManager& FontStyleManager::Instance() {
    FontStyleManager* registry = gRegistry.load(std::memory_order_acquire);
    if (registry == nullptr) {
        CriticalSectionLock guard(RegistryLock());
        // Another thread may have built the registry while this one waited, hence the second
        // check; relaxed is enough because the lock already orders the memory.
        registry = gRegistry.load(std::memory_order_relaxed);
        if (registry == nullptr) {
            static std::unique_ptr<FontStyleManager> owner(new FontStyleManager());
            registry = owner.get();
            gRegistry.store(registry, std::memory_order_release);
            // Registered after owner is built, so at exit Clear runs before owner is destroyed and
            // still finds a live map.
            std::atexit(&FontStyleManager::Clear);
        }
    }
    return *registry;
}

void FontStyleManager::Clear() {
    FontStyleManager* registry = gRegistry.load(std::memory_order_acquire);
    if (registry == nullptr) {
        return;
    }
    GraphicsEngine* engine = GetGraphicsEngine();
    for (auto& [name, style] : registry->styles_) {
        if (engine != nullptr && style.font != nullptr) {
            engine->UnloadFont(style.font);
        }
    }
    registry->styles_.clear();
}

bool FontStyleManager::HasStyle(std::string_view recordName) const {
    return styles_.find(recordName) != styles_.end();
}

const FontStyle& FontStyleManager::GetStyle(std::string_view recordName) {
    auto found = styles_.find(recordName);
    if (found == styles_.end()) {
        LoadStyle(recordName);
        // LoadStyle stores an entry for every name, so this find succeeds; map nodes do not move,
        // so the returned reference survives later loads.
        found = styles_.find(recordName);
    }
    return found->second;
}

void FontStyleManager::LoadStyle(std::string_view recordName) {
    // No name is the default style: every key at its default, with no record to look for.
    static const LoadTable kNoRecord;
    ObjectManager& objects = ObjectManager::Instance();
    if (!recordName.empty()) {
        objects.LoadTable(recordName);
    }
    const LoadTable& table = recordName.empty() ? kNoRecord : objects.GetLoadTable(recordName);

    FontStyle style;
    const std::string languageFont = LocalizationManager::Instance().GetLanguageFont();
    style.fontName = !languageFont.empty() ? languageFont : table.GetString("fontName", FontStyle::kDefaultFontName);
    style.size = table.GetInt("fontSize", 16);
    style.shadowDistance = table.GetInt("fontShadowDistance", 1);
    // Without an engine the font stays null, yet the style is stored, so GetStyle will not try
    // again.
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        style.font = engine->LoadFont(style.fontName);
    }
    style.colour = {table.GetFloat("fontColorRed", 1.0f), table.GetFloat("fontColorGreen", 1.0f),
                    table.GetFloat("fontColorBlue", 1.0f), 1.0f};
    style.dropShadow = table.GetBool("fontDropShadow", false);
    const bool bold = table.GetBool("fontAttribBold", false);
    const bool italic = table.GetBool("fontAttribItalic", false);
    style.attributes = (bold ? 1 : 0) | (italic ? 2 : 0);
    style.filter = table.GetBool("fontFilter", false);
    styles_.insert_or_assign(std::string(recordName), std::move(style));
}

} // namespace GAME
