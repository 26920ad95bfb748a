// The game service's page of achievements, drawn over everything else: every achievement the
// service holds for the player, with its progress, completed ones first; and the banner that
// tells of an achievement just completed, which fades after a few seconds. The page takes every
// press while shown; a tap, Escape or Return closes it. It stands first in the engine's list of
// display layers while shown. Owned by the GameCenter. Main thread only.
#pragma once

#include "Engine/Core/DisplayWidget.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace GAME {

class GraphicsFont;

class AchievementsView : public DisplayWidget {
public:
    struct Row {
        std::string name;
        double percent = 0.0;
    };
    static constexpr int kBannerMs = 4000;
    /// The font style whose face the page and the banner are written in: the interface's.
    static constexpr const char* kTextStyle = "Records/UI/FontStyles/Normal.dbr";

    explicit AchievementsView(std::function<void()> onDone) : onDone_(std::move(onDone)) {}

    /// The rows shown, from the service's identifiers (each under its ShownName).
    void SetAchievements(const std::map<std::string, double, std::less<>>& achievements);
    void ShowPage(bool shown) { pageShown_ = shown; }
    bool IsPageShown() const { return pageShown_; }
    void ShowBanner(const std::string& identifier);
    bool IsBannerShown() const { return bannerMs_ > 0; }
    const std::vector<Row>& GetRows() const { return rows_; }

    void Update() override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;

    /// The text tag of an achievement's name: "tagAchievement_" and the part of the identifier
    /// after its last ".".
    static std::string NameTag(const std::string& identifier);
    /// What an achievement shows as, in UTF-8: the text of its NameTag, or the bare part after
    /// the last "." when the texts have no such tag.
    static std::string ShownName(const std::string& identifier);
    const std::string& GetBannerName() const { return bannerName_; }
    /// The font the page and the banner are written in.
    static GraphicsFont* TextFont();

private:
    void RenderPage(GraphicsCanvas& canvas, const ScreenScale& scale);
    void RenderBanner(GraphicsCanvas& canvas, const ScreenScale& scale);

    std::function<void()> onDone_;
    std::vector<Row> rows_;
    bool pageShown_ = false;
    std::string bannerName_;
    int bannerMs_ = 0;
    uint32_t lastTick_ = 0;
};

} // namespace GAME
