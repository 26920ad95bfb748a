#include "Game/Rules/Activities/LoadingHintPage.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"

#include <cstdlib>

namespace GAME {

LoadingHintPage::LoadingHintPage() {
    if (gEngine != nullptr) {
        keyBindings_.Load(gEngine->GetKeyBindingsFileName());
    }
    const LoadTable& record = ObjectManager::Instance().LoadTable(kRecordName);
    windowRecord_ = record.GetString("scrollWindow", "");
    pageWidth_ = record.GetInt("PageWidth", 0);
    record.GetStringArray("PageInstanceArray", pages_);
    const auto drawn = static_cast<uint32_t>(std::rand());
    // Without pages the drawn number itself is the index, and no page is built.
    pageIndex_ = pages_.empty() ? drawn : drawn % static_cast<uint32_t>(pages_.size());
    BuildPage(pageIndex_);
}

void LoadingHintPage::BuildPage(uint32_t pageIndex) {
    if (pageIndex >= pages_.size()) {
        return;
    }
    pageIndex_ = pageIndex;
    ObjectManager& objects = ObjectManager::Instance();
    std::vector<std::string> names;
    objects.LoadTable(pages_[pageIndex]).GetStringArray("NuggetArray", names);
    nuggets_.clear();

    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    int32_t y = 0;
    for (const std::string& name : names) {
        const LoadTable& record = objects.LoadTable(name);
        y += record.GetInt("TopSpacing", 0);
        Nugget nugget;
        nugget.top = y;
        nugget.textTag = record.GetString("TextTag", "");
        nugget.textStyle = record.GetString("TextStyle", "");
        nugget.centred = record.GetBool("TextCentering", false);
        nugget.image = record.GetString("Image", "");
        if (nugget.textTag.empty() && nugget.image.empty()) {
            continue;
        }
        int32_t height = 0;
        if (!nugget.textTag.empty()) {
            const int action = KeyBindings::GetActionIndex(record.GetString("keyOperation", ""));
            if (action != 0) {
                std::wstring keyName;
                const InputDevice* input = gEngine != nullptr ? gEngine->GetInputDevice() : nullptr;
                if (input != nullptr) {
                    input->GetKeyName(static_cast<int32_t>(keyBindings_.GetKey(action, 0)), keyName);
                }
                nugget.text = LocalizationManager::Instance().Format(nugget.textTag, keyName);
            }
            // TODO(frontend): the wrapped text's height at the page width in its style.
        }
        if (!nugget.image.empty() && graphics != nullptr) {
            if (GraphicsTexture* picture = graphics->LoadTexture(nugget.image); picture != nullptr) {
                nugget.imageX = static_cast<float>(pageWidth_ - picture->GetWidth()) / 2.0f;
                height = picture->GetHeight();
                graphics->UnloadTexture(picture);
            }
        }
        nuggets_.push_back(std::move(nugget));
        y = nuggets_.back().top + height;
    }
}

void LoadingHintPage::Render(GraphicsCanvas& /*canvas*/, float /*scaleX*/, float /*scaleY*/, float /*opacity*/) {
    // TODO(frontend): the scrollable window of the nuggets at the canvas centre, scaled by the
    // smaller of the two factors, at the opacity.
}

} // namespace GAME
