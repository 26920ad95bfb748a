// The character and skills windows of the built sample game played by touch in the real
// program: a new hero let into play, fingers and the mouse fed to the program as SDL events, and
// the places of the windows' widgets on the screen worked out from their records.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/ServicesModules.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/SampleGame.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace GAME::Testing {

inline constexpr SDL_TouchID kWindowsTouchDevice = 78;
/// A merchant of the smith's record that no object of the world stands for.
inline constexpr int32_t kSmith = 987654;

class WindowsPlay : public BuiltGamePlay {
protected:
    void SetUp() override {
        BuiltGamePlay::SetUp();
        // The in-game screen draws the world itself, under its windows.
        gEngine->RemoveDisplayWidget(&view_);
        StartNewHero();
        ui_ = gGame->GetInGameUI();
        ASSERT_NE(ui_, nullptr);
        width_ = gEngine->GetGraphicsEngine()->GetScreenWidth();
        height_ = gEngine->GetGraphicsEngine()->GetScreenHeight();
    }
    void TearDown() override {
        EXPECT_EQ(UnexpectedErrorLines(log_), "");

        BuiltGamePlay::TearDown();
    }

    UIWindowCharacterMarket& Window() { return ui_->GetPlayerHud()->GetCharacterWindow(); }
    UIInventoryItemCursor& Cursor() { return *ui_->GetItemCursor(); }
    PlayerInventoryCtrl& Sacks() { return Brain()->GetInventoryCtrl(); }
    Vec2 Scale() const { return {static_cast<float>(width_) / 1024.0f, static_cast<float>(height_) / 768.0f}; }

    /// A finger event at a point of the screen in pixels.
    void Finger(uint32_t type, float x, float y) {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.touchId = kWindowsTouchDevice;
        event.tfinger.fingerId = 1;
        event.tfinger.x = x / static_cast<float>(width_);
        event.tfinger.y = y / static_cast<float>(height_);
        event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        event.tfinger.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
        play_.Push(event);
        Step();
    }
    /// The mouse moved with no button held: a pointer that only points.
    void Hover(Vec2 at) {
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
        event.motion.x = static_cast<int32_t>(at.x);
        event.motion.y = static_cast<int32_t>(at.y);
        play_.Push(event);
        Step();
    }
    void Tap(Vec2 at) {
        Finger(SDL_FINGERDOWN, at.x, at.y);
        Finger(SDL_FINGERUP, at.x, at.y);
        Step();
    }
    /// Down at one point, moved in steps to another, up there.
    void Drag(Vec2 from, Vec2 to) {
        Finger(SDL_FINGERDOWN, from.x, from.y);
        for (int i = 1; i <= 4; ++i) {
            const float f = static_cast<float>(i) / 4.0f;
            Finger(SDL_FINGERMOTION, from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
        }
        Finger(SDL_FINGERUP, to.x, to.y);
        Steps(12);
    }
    /// The smith's stock on this machine, and gold enough in the hero's purse to buy from it.
    void VisitTheSmith(MarketClient*& market) {
        MarketServer* server = gGameEngine->GetServerServicesModule()->GetMarketServer(kSmith);
        ASSERT_NE(server, nullptr);
        server->SetMerchantRecord("Records/Markets/Smith/Smith.dbr");
        market = gGameEngine->GetOrCreateMarketClient(kSmith);
        ASSERT_NE(market, nullptr);
        Hero()->AddMoney(5000);
    }
    uint32_t Worn(int32_t place) { return Brain()->GetEquipmentCtrl().GetItemInPlace(place, 0); }
    /// The screen point at the middle of a cell of the main sack's grid.
    Vec2 Cell(int32_t x, int32_t y) {
        const Vec2 content = Window().ContentOrigin({0.0f, 0.0f});
        const float u = Window().ContentScale(Scale());
        const Vec2 pane = Window().GetInventoryPane().PaneOrigin(content, {u, u});
        const Rect grid = Window().GetInventoryPane().GetGrid(0).GetRect();
        return {pane.x + (grid.x + static_cast<float>(x) * 40.0f + 20.0f) * u,
                pane.y + (grid.y + static_cast<float>(y) * 40.0f + 20.0f) * u};
    }
    /// The cell of the main sack that holds the item, (-1, -1) when none does.
    std::pair<int32_t, int32_t> CellOf(uint32_t itemId) {
        const auto* placements = Sacks().GetSackPlacements(0);
        if (placements == nullptr || !placements->contains(itemId)) {
            return {-1, -1};
        }
        const SackRect& rect = placements->at(itemId);
        return {static_cast<int32_t>(rect.x / 40.0f), static_cast<int32_t>(rect.y / 40.0f)};
    }
    /// A new item of a record, with the affix, that the hero holds but has put nowhere yet.
    Item* HeldItem(const char* record, const char* prefix = "") {
        ItemReplicaInfo info;
        info.baseName = record;
        info.prefixName = prefix;
        info.seed = 11;
        Item* item = Item::CreateFromReplicaInfo(info);
        EXPECT_NE(item, nullptr) << record;
        if (item != nullptr) {
            Hero()->GetInventory().AddItem(item->GetObjectId(), 0);
        }
        return item;
    }
    /// A new item of a record put into the hero's main sack at a cell.
    uint32_t Stored(const char* record, int32_t x, int32_t y) {
        Item* item = HeldItem(record);
        if (item == nullptr) {
            return 0;
        }
        EXPECT_TRUE(Sacks().AddItemAt({1.0f, 1.0f}, item->GetObjectId(), 0, static_cast<float>(x) * 40.0f,
                                      static_cast<float>(y) * 40.0f));
        return item->GetObjectId();
    }
    /// How many times the hero's last saved character file names a record: once for each item of
    /// that record it holds. Read from the backup copy, which every save writes after the primary.
    int SavedCount(const char* record) {
        std::ifstream in(gGame->GetCharacterFolder(Hero()->GetSaveId(), Hero()->IsInMainQuest()) + "backup/" +
                             Game::kCharacterFile,
                         std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto lower = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(), [](char c) {
                return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            });
            return text;
        };
        const std::string haystack = lower(bytes);
        const std::string needle = lower(record);
        int count = 0;
        for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
            ++count;
        }
        return count;
    }
    /// Whether the hero holds the item in a sack or wears it.
    bool HeroHolds(uint32_t itemId) {
        if (CellOf(itemId).first >= 0) {
            return true;
        }
        for (int32_t place = 1; place <= 9; ++place) {
            if (Brain()->GetEquipmentCtrl().GetItemInPlace(place, 0) == itemId) {
                return true;
            }
        }
        return false;
    }
    void OpenCharacterWindow() {
        const Rect button = ui_->GetPlayerHud()->GetLevelUpButton().GetRect();
        const float u = std::min(Scale().x, Scale().y);
        Tap({(button.x + button.width / 2.0f) * u, (button.y + button.height / 2.0f) * u});
        ASSERT_TRUE(Window().IsOpen());
        ASSERT_TRUE(Window().IsCharacterMode());
        // Long enough that the next release is not taken for the second tap of a double tap.
        for (int i = 0; i < 12; ++i) {
            Step();
        }
    }

    InGameUI* ui_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace GAME::Testing
