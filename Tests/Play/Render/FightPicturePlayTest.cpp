// A frame of the fight of twenty raiders, drawn the same way in every run, against the picture
// kept in Reference/: the hero with a sword by the torch at the west end of the village street,
// six watches of raiders and two champions round him, the sun's shadows, the torch's light, the
// ground and its grass, and the HUD with the hero's portrait. The game's clocks, seeds and the
// time of day are fixed, so the frame differs from the reference only where the drawing itself
// changed. A change to how the frame is drawn that is meant to leave the picture as it was must
// pass it; one that changes the picture on purpose writes a new reference with
// OSKAVARDEN_WRITE_REFERENCE=1 and has it looked at.
#include "Engine/Resources/Image.h"
#include "Game/Items/Item.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Tests/Play/FightPlay.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Support/GLContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr uint32_t kSeed = 42;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
/// Frames of the fight before the picture: the raiders close in and the first blows fall.
constexpr int kFightFrames = 75;
/// A pixel counts as changed when one of its channels moved by more than this...
constexpr int kChannelTolerance = 16;
/// ...and the picture as the same while at most this many pixels changed (0.1 % of the screen).
constexpr size_t kMostChangedPixels = kWidth * kHeight / 1000;
/// The hero's portrait is too small for the screen's share to see it lose its shadows: within it
/// at most one pixel in a hundred may change.
constexpr size_t kMostChangedPortraitPixelsPer100 = 1;

std::filesystem::path ReferencePath() {
    const char* source = std::getenv("OSKAVARDEN_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : OSKA_TEST_SOURCE_DIR) / "Tests" / "Play" / "Render" /
           "Reference" / "FightFrame.png";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What differs between two pictures of the same size.
struct PictureDifference {
    size_t changedPixels = 0;
    int largestChannelChange = 0;
    /// Black where the pictures agree, the changed pixels white.
    std::vector<uint8_t> map;
};

/// The changed pixels of the map inside the rectangle.
size_t ChangedWithin(const PictureDifference& d, const Rect& r, size_t& pixels) {
    const int x0 = std::max(0, static_cast<int>(r.x));
    const int y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(kWidth, static_cast<int>(r.x + r.width));
    const int y1 = std::min(kHeight, static_cast<int>(r.y + r.height));
    size_t changed = 0;
    pixels = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++pixels;
            changed += d.map[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4] != 0 ? 1 : 0;
        }
    }
    return changed;
}

PictureDifference Compare(const std::vector<uint8_t>& a, const uint8_t* b) {
    PictureDifference d;
    d.map.assign(a.size(), 0);
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        int change = 0;
        for (size_t c = 0; c < 3; ++c) {
            change = std::max(change, std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])));
        }
        d.largestChannelChange = std::max(d.largestChannelChange, change);
        if (change > kChannelTolerance) {
            ++d.changedPixels;
            d.map[i] = d.map[i + 1] = d.map[i + 2] = 255;
        }
        d.map[i + 3] = 255;
    }
    return d;
}

class FightPicture : public HudPlayBase {
protected:
    Screen GetScreen() const override { return {kWidth, kHeight}; }

    void SetUp() override {
        SeedCRand(Seed());
        play_.WriteResolution(kWidth, kHeight);
        BuiltGamePlay::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        gEngine->RemoveDisplayWidget(&view_);
        PlayRepeatably(kSeed);
        StartNewHero(1);
        if (HasFatalFailure()) {
            return;
        }
        ui_ = gGame->GetInGameUI();
        ASSERT_NE(ui_, nullptr) << "play shows the in-game screen";
        width_ = gEngine->GetGraphicsEngine()->GetScreenWidth();
        height_ = gEngine->GetGraphicsEngine()->GetScreenHeight();
        ASSERT_EQ(width_, kWidth);
        ASSERT_EQ(height_, kHeight);
    }

    bool SettleLoading() {
        return play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120),
                                  [this] { return Step(); });
    }

    Vec2 closeAt_{};
};

TEST_F(FightPicture, TheFightOfTwentyRaidersIsDrawnAsTheReference) {
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    ASSERT_TRUE(SettleLoading());

    // The ring of raiders the frame-rate measurement sets down.
    const std::vector<uint32_t> ids = RaiseRaiderRing(*world_, Hero()->GetPosition(), kWatch, kStandard);
    ASSERT_EQ(ids.size(), 20u);
    ASSERT_TRUE(SettleLoading());

    const uint32_t blow = Hero()->GetSkillManager().GetDefaultWeaponAttackId();
    ASSERT_NE(blow, 0u);
    // The waystone by the torch wakes as the hero stands there and raises its tip; a finger on the
    // tip's Close button puts it away, so that the picture shows the fight.
    UITutorialWindow& tip = ui_->GetPlayerHud()->GetTutorialWindow();
    constexpr SDL_FingerID kCloseFinger = 5;
    int closing = 0;
    for (int frame = 0; frame < kFightFrames; ++frame) {
        if (closing == 1) {
            Finger(SDL_FINGERUP, kCloseFinger, closeAt_);
            closing = 2;
        } else if (closing == 0 && tip.IsOpen() && !tip.IsSliding()) {
            const float u = std::min(steps_.ScreenScale().x, steps_.ScreenScale().y);
            const float m = tip.ContentScale({u, u});
            const Vec2 o{std::floor(tip.GetPosition().x), std::floor(tip.GetPosition().y)};
            closeAt_ = PlayerSteps::ButtonCentre(tip.GetCloseButton(), o, {m, m});
            Finger(SDL_FINGERDOWN, kCloseFinger, closeAt_);
            closing = 1;
        }
        if (Monster* enemy = Testing::NearestLiving(*world_, ids, Hero()->GetPosition()); enemy != nullptr) {
            WorldVec3 position = enemy->GetPosition();
            uint32_t target = enemy->GetObjectId();
            Brain()->SetEnemyTarget(target);
            Brain()->UseSkill(false, blow, position, target, true);
        }
        ASSERT_TRUE(Step());
    }
    int near = 0;
    for (uint32_t id : ids) {
        auto* raider = ObjectManager::Instance().GetObject<Monster>(id);
        near += raider != nullptr && world_->GetDistance(raider->GetPosition(), Hero()->GetPosition()) < 12.0f ? 1 : 0;
    }
    EXPECT_GE(near, 15) << "the raiders stand round the hero";
    ASSERT_FALSE(tip.IsOpen()) << "the tip was put away";
    ASSERT_NE(ui_->GetPlayerHud()->GetPortrait().GetActor(), nullptr) << "the portrait shows the hero";

    ASSERT_FALSE(Picture("fight_frame").empty());
    const std::vector<uint8_t>& picture = play_.LastPicture();
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth) * kHeight * 4u);

    if (std::getenv("OSKAVARDEN_WRITE_REFERENCE") != nullptr) {
        const std::string saved = SaveScreenshot("fight_frame_reference", kWidth, kHeight, picture);
        std::filesystem::copy_file(saved, ReferencePath(), std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote the reference " << ReferencePath();
    }
    const std::string bytes = ReadFile(ReferencePath());
    ASSERT_FALSE(bytes.empty()) << "no reference at " << ReferencePath();
    Image reference;
    ASSERT_EQ(reference.Decode(bytes.data(), bytes.size(), static_cast<int>(ImagePixelFormat::Rgba)),
              ImageResult::Success);
    ASSERT_EQ(reference.GetWidth(), static_cast<uint32_t>(kWidth));
    ASSERT_EQ(reference.GetHeight(), static_cast<uint32_t>(kHeight));
    ASSERT_EQ(reference.GetPixelBytes(), picture.size());

    const PictureDifference difference = Compare(picture, reference.GetPixels());
    const std::string map = SaveScreenshot("fight_frame_changes", kWidth, kHeight, difference.map);
    std::printf("against the reference: %zu pixels changed by more than %d, largest change of a channel %d\n",
                difference.changedPixels, kChannelTolerance, difference.largestChannelChange);
    // The portrait is drawn at the HUD's uniform scale, which is 1 on this screen.
    size_t portraitPixels = 0;
    const size_t portraitChanged =
        ChangedWithin(difference, ui_->GetPlayerHud()->GetPortrait().GetRect(), portraitPixels);
    std::printf("in the portrait: %zu of %zu pixels changed\n", portraitChanged, portraitPixels);
    EXPECT_GT(portraitPixels, 1000u) << "the portrait's rectangle lies on the screen";
    EXPECT_LE(portraitChanged * 100, portraitPixels * kMostChangedPortraitPixelsPer100)
        << portraitChanged << " of the portrait's " << portraitPixels << " pixels changed; white in " << map;
    EXPECT_LE(difference.changedPixels, kMostChangedPixels)
        << difference.changedPixels << " pixels changed by more than " << kChannelTolerance << " (largest change "
        << difference.largestChannelChange << "); white in " << map;
}

} // namespace
} // namespace GAME::Testing
