/*
 * Turns the hint records into a list of nuggets and passes the page to the game interface for
 * drawing. The constructor reads the page names and builds one of them, going from the page record
 * through its nugget names to the nugget records. Each build replaces the nuggets and takes a new
 * serial together, so a changed serial means an old layout no longer fits.
 */
#include "Game/Rules/Activities/LoadingHintPage.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>

namespace GAME {

LoadingHintPage::LoadingHintPage() {
    // Must come before BuildPage, which resolves the key names in the texts through these
    // bindings.
    keyBindings_.Load(TheEngine().GetKeyBindingsFileName());
    const LoadTable& record = ObjectManager::Instance().LoadTable(kRecordName);
    windowRecord_ = record.GetString("scrollWindow", "");
    pageWidth_ = record.GetInt("PageWidth", 0);
    record.GetStringArray("PageInstanceArray", pages_);
    // Unsigned, so the remainder cannot be negative: a draw of 17 with 5 pages picks page 2.
    const auto drawn = static_cast<uint32_t>(CRand());
    // Without pages the drawn number itself is the index, and no page is built.
    pageIndex_ = pages_.empty() ? drawn : drawn % static_cast<uint32_t>(pages_.size());
    BuildPage(pageIndex_);
}

void LoadingHintPage::BuildPage(uint32_t pageIndex) {
    if (pageIndex >= pages_.size()) {
        return;
    }
    // Shared by all pages and counted from 1, so a serial of 0 means that no page was ever built.
    // A rejected index returns earlier and leaves the serial and the nuggets as they were.
    static uint32_t lastSerial = 0;
    serial_ = ++lastSerial;
    pageIndex_ = pageIndex;
    std::vector<std::string> names;
    ObjectManager::Instance().LoadTable(pages_[pageIndex]).GetStringArray("NuggetArray", names);
    nuggets_ = ReadNuggets(names, keyBindings_);
}

std::vector<LoadingHintPage::Nugget> LoadingHintPage::ReadNuggets(const std::vector<std::string>& recordNames,
                                                                  const KeyBindings& bindings) {
    ObjectManager& objects = ObjectManager::Instance();
    std::vector<Nugget> nuggets;
    int32_t spacing = 0;
    for (const std::string& name : recordNames) {
        const LoadTable& record = objects.LoadTable(name);
        // Adds up over skipped nuggets: an empty one with spacing 10 followed by a text with
        // spacing 5 gives the text 15. Spacing of empty nuggets at the end of the list is dropped.
        spacing += record.GetInt("TopSpacing", 0);
        Nugget nugget;
        nugget.topSpacing = spacing;
        nugget.textTag = record.GetString("TextTag", "");
        nugget.textStyle = record.GetString("TextStyle", "");
        nugget.centred = record.GetBool("TextCentering", false);
        nugget.image = record.GetString("Image", "");
        if (nugget.textTag.empty() && nugget.image.empty()) {
            continue;
        }
        spacing = 0;
        if (!nugget.textTag.empty()) {
            // Action 0 counts as no action: `text` stays empty and the tag is left to be localised
            // later. With an action but no input device, the text is still formatted, with an
            // empty key name.
            const int action = KeyBindings::GetActionIndex(record.GetString("keyOperation", ""));
            if (action != 0) {
                std::wstring keyName;
                const InputDevice* input = TheEngine().GetInputDevice();
                if (input != nullptr) {
                    input->GetKeyName(static_cast<int32_t>(bindings.GetKey(action, 0)), keyName);
                }
                nugget.text = LocalizationManager::Instance().Format(nugget.textTag, keyName);
            }
        }
        nuggets.push_back(std::move(nugget));
    }
    return nuggets;
}

void LoadingHintPage::Render(GraphicsCanvas& canvas, float scaleX, float scaleY, float opacity) {
    if (TheGameEngine().GetGameUIInterface() != nullptr) {
        // One factor for both axes keeps the page's proportions: scales of 1.5 and 1.2 both become
        // 1.2.
        TheGameEngine().GetGameUIInterface()->RenderHintPage(*this, canvas, std::min(scaleX, scaleY), opacity);
    }
}

} // namespace GAME
