/*
 * Draws the achievements page and the sliding completion banner, and closes the page on a key
 * press or a tap. SetAchievements turns identifiers and percentages into sorted rows whose names
 * are already looked up, and RenderPage lays those rows out afresh each time it draws. ShowBanner
 * starts a countdown that Update runs down and RenderBanner turns into a position, so the banner
 * moves only while Update is being called. Page and banner are independent and may show together;
 * onDone_ is told when input closes the page and when the banner runs out with the page hidden.
 */
#include "Platform/Desktop/AchievementsView.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Text/LocalizationManager.h"
#include "Utility/Format.h"
#include "Utility/Time/Timer.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr int32_t kEscapeKey = 1;
constexpr int32_t kReturnKey = 28;
/// At most this many rows stand in one column of the page.
constexpr size_t kRowsPerColumn = 14;
constexpr float kRowHeight = 34.0f;
constexpr float kColumnWidth = 420.0f;
constexpr CanvasColor kPanel{0.08f, 0.07f, 0.06f, 0.92f};
constexpr CanvasColor kEdge{0.78f, 0.62f, 0.30f, 1.0f};
constexpr CanvasColor kBarBack{0.25f, 0.22f, 0.18f, 1.0f};
constexpr CanvasColor kBarDone{0.85f, 0.68f, 0.25f, 1.0f};
constexpr CanvasColor kBarPart{0.45f, 0.55f, 0.75f, 1.0f};
constexpr CanvasColor kText{0.95f, 0.93f, 0.88f, 1.0f};
constexpr CanvasColor kFaint{0.65f, 0.62f, 0.58f, 1.0f};

constexpr std::string_view kNameTagPrefix = "tagAchievement_";
/// How the texts answer for a tag they lack.
constexpr std::wstring_view kTagNotFound = L"Tag not found: ";

// Only the last dot counts: "game.chapter.first" gives "first", and an identifier without a dot
// comes back whole.
std::string BareName(const std::string& identifier) {
    const size_t dot = identifier.rfind('.');
    return dot == std::string::npos ? identifier : identifier.substr(dot + 1);
}

} // namespace

GraphicsFont* AchievementsView::TextFont() {
    // The face of the game's own windows: the graphics engine's default font is the debug
    // displays' sans-serif.
    return FontStyleManager::Instance().GetStyle(kTextStyle).font;
}

namespace {

/// A rectangle with a one-pixel frame of the edge colour.
void FramedRect(GraphicsCanvas& canvas, const Rect& r, const CanvasColor& fill) {
    // The edge colour fills a rectangle one pixel larger on each side and the panel goes over it,
    // so the frame lies outside r. Drawn in the other order, the opaque edge colour would cover
    // the panel.
    canvas.FillRect({r.x - 1.0f, r.y - 1.0f, r.width + 2.0f, r.height + 2.0f}, kEdge);
    canvas.FillRect(r, fill);
}

} // namespace

std::string AchievementsView::NameTag(const std::string& identifier) {
    return std::string(kNameTagPrefix) + BareName(identifier);
}

std::string AchievementsView::ShownName(const std::string& identifier) {
    // A missing tag is logged by the lookup; the player still reads the bare name.
    const std::wstring text = LocalizationManager::Instance().LookupTag(NameTag(identifier));
    // The lookup reports a missing tag only through its text, so this test depends on kTagNotFound
    // matching the wording of the texts exactly.
    if (text.empty() || text.starts_with(kTagNotFound)) {
        return BareName(identifier);
    }
    return WideToUtf8(text);
}

void AchievementsView::SetAchievements(const std::map<std::string, double, std::less<>>& achievements) {
    rows_.clear();
    // Names are looked up here and kept, so a change of language shows only after the next call.
    // The map yields its entries in identifier order, which the stable sort keeps for rows that
    // compare equal.
    for (const auto& [identifier, percent] : achievements) {
        rows_.push_back({ShownName(identifier), percent});
    }
    // Completed ones first, then the furthest along; names break ties.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        const bool doneA = a.percent >= 100.0;
        const bool doneB = b.percent >= 100.0;
        if (doneA != doneB) {
            return doneA;
        }
        // Two completed rows count as equal, whatever their percentages: 40, 100, 70, 100 becomes
        // 100, 100, 70, 40. Returning true for such a pair both ways round would break the strict
        // ordering the sort requires.
        return !doneA && a.percent > b.percent;
    });
}

// Replaces a banner that is still up and starts its time again. The tick is set here because
// Update subtracts the time since lastTick_; an old tick could use up the whole banner at once.
void AchievementsView::ShowBanner(const std::string& identifier) {
    bannerName_ = ShownName(identifier);
    bannerMs_ = kBannerMs;
    lastTick_ = static_cast<uint32_t>(SystemTimer::CurrentTime());
}

void AchievementsView::Update() {
    if (bannerMs_ <= 0) {
        return;
    }
    const auto now = static_cast<uint32_t>(SystemTimer::CurrentTime());
    // The unsigned subtraction stays right when the 32-bit tick wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    bannerMs_ -= static_cast<int>(now - lastTick_);
    lastTick_ = now;
    // Reached once per banner, since the next call returns at the top. With the page still open
    // the callback waits for the page to close.
    if (bannerMs_ <= 0 && !pageShown_ && onDone_) {
        onDone_();
    }
}

bool AchievementsView::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (!pageShown_) {
        return false;
    }
    // The page is marked hidden before the callback runs, so the callback sees the new state. It
    // may run while a banner is still up, and again when that banner ends.
    if (event.released == 0 && (event.keyCode == kEscapeKey || event.keyCode == kReturnKey)) {
        pageShown_ = false;
        if (onDone_) {
            onDone_();
        }
    }
    return true;
}

bool AchievementsView::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& /*scale*/) {
    if (!pageShown_) {
        return false;
    }
    // Closing on the release rather than the press keeps the release that ends a tap from reaching
    // the layer below; the press before it is swallowed as well.
    if (event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap) {
        pageShown_ = false;
        if (onDone_) {
            onDone_();
        }
    }
    return true;
}

void AchievementsView::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    if (pageShown_) {
        RenderPage(canvas, scale);
    }
    // Drawn after the page, so the banner lies on top when both are shown.
    if (bannerMs_ > 0) {
        RenderBanner(canvas, scale);
    }
}

void AchievementsView::RenderPage(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // The smaller of the two scales sizes the panel and its text, so they keep their proportions
    // in a window of another shape; W and H still span the whole screen.
    const float s = std::min(scale[0], scale[1]);
    const float W = 1024.0f * scale[0];
    const float H = 768.0f * scale[1];
    GraphicsFont* font = TextFont();
    LocalizationManager& texts = LocalizationManager::Instance();
    canvas.FillRect({0.0f, 0.0f, W, H}, {0.0f, 0.0f, 0.0f, 0.6f});

    const size_t columns = rows_.size() > kRowsPerColumn ? 2 : 1;
    // Rounds up, so 15 rows stand as 8 and 7. The lower bound of 1 leaves an empty page tall
    // enough for its message.
    const size_t perColumn = std::min(kRowsPerColumn, std::max<size_t>(1, (rows_.size() + columns - 1) / columns));
    const float width = (static_cast<float>(columns) * kColumnWidth + 40.0f) * s;
    const float height = (120.0f + static_cast<float>(perColumn) * kRowHeight) * s;
    const Rect panel{std::floor((W - width) / 2.0f), std::floor((H - height) / 2.0f), std::floor(width),
                     std::floor(height)};
    FramedRect(canvas, panel, kPanel);

    const auto size = [s](float units) { return static_cast<int32_t>(std::lround(units * s)); };
    canvas.RenderTextAligned(kText, texts.LookupTag("tagAchievementsTitle"), font, size(30.0f), 2, 0, true,
                             {panel.x, panel.y + 16.0f * s, panel.width, 0.0f}, 1, 0, false);
    size_t done = 0;
    for (const Row& row : rows_) {
        done += row.percent >= 100.0 ? 1 : 0;
    }
    canvas.RenderTextAligned(kFaint, texts.Format("tagAchievementsProgress", done, rows_.size()), font, size(16.0f), 2,
                             0, false, {panel.x, panel.y + 54.0f * s, panel.width, 0.0f}, 1, 0, false);
    if (rows_.empty()) {
        canvas.RenderTextAligned(kFaint, texts.LookupTag("tagAchievementsNone"), font, size(18.0f), 2, 0, false,
                                 {panel.x, panel.y + 90.0f * s, panel.width, 0.0f}, 1, 0, false);
    }
    // Two columns of 14 hold 28 rows; rows past that are not drawn, though the progress line above
    // counts them.
    for (size_t i = 0; i < rows_.size() && i < perColumn * columns; ++i) {
        const Row& row = rows_[i];
        // Rows run down a column before the next begins: with 8 per column, row 9 stands in the
        // second column, second from the top.
        const float x = panel.x + (20.0f + static_cast<float>(i / perColumn) * kColumnWidth) * s;
        const float y = panel.y + (84.0f + static_cast<float>(i % perColumn) * kRowHeight) * s;
        const bool complete = row.percent >= 100.0;
        canvas.RenderTextAlignedUtf8(complete ? kText : kFaint, row.name, font, size(17.0f), 0, 0, false,
                                     {x + 8.0f * s, y + 4.0f * s, 0.0f, 0.0f}, 1, 0, false);
        const Rect bar{x + 220.0f * s, y + 9.0f * s, 130.0f * s, 12.0f * s};
        canvas.FillRect(bar, kBarBack);
        // The clamp keeps the bar within its back for percentages outside 0 to 100.
        const float filled = static_cast<float>(std::clamp(row.percent, 0.0, 100.0) / 100.0);
        canvas.FillRect({bar.x, bar.y, bar.width * filled, bar.height}, complete ? kBarDone : kBarPart);
        // The cast cuts off the fraction, so 99.9 reads 99% and an unfinished row does not claim
        // 100%.
        canvas.RenderTextAlignedUtf8(complete ? kText : kFaint, Format("%d%%", static_cast<int>(row.percent)), font,
                                     size(15.0f), 1, 0, false, {x, y + 5.0f * s, (kColumnWidth - 20.0f) * s, 0.0f}, 1,
                                     0, false);
    }
    canvas.RenderTextAligned(kFaint, texts.LookupTag("tagAchievementsClose"), font, size(14.0f), 2, 1, false,
                             {panel.x, panel.y, panel.width, panel.height - 12.0f * s}, 1, 0, false);
}

void AchievementsView::RenderBanner(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float s = std::min(scale[0], scale[1]);
    const float W = 1024.0f * scale[0];
    GraphicsFont* font = TextFont();
    // The banner slides in over its first and out over its last half second.
    const float edge =
        std::min({1.0f, static_cast<float>(kBannerMs - bannerMs_) / 500.0f, static_cast<float>(bannerMs_) / 500.0f});
    const float width = 380.0f * s;
    const float height = 64.0f * s;
    // At edge 0 the banner sits just above the screen, at 1 it rests 12 units below the top. With
    // 3750 ms left, edge is 250 / 500 = 0.5, which at scale 1 puts the top at -64 + 76 * 0.5 =
    // -26.
    const Rect banner{std::floor((W - width) / 2.0f), std::floor(-height + (height + 12.0f * s) * edge),
                      std::floor(width), std::floor(height)};
    FramedRect(canvas, banner, kPanel);
    canvas.RenderTextAligned(kBarDone, LocalizationManager::Instance().LookupTag("tagAchievementCompleted"), font,
                             static_cast<int32_t>(std::lround(16.0f * s)), 2, 0, false,
                             {banner.x, banner.y + 8.0f * s, banner.width, 0.0f}, 1, 0, false);
    canvas.RenderTextAlignedUtf8(kText, bannerName_, font, static_cast<int32_t>(std::lround(20.0f * s)), 2, 0, true,
                                 {banner.x, banner.y + 32.0f * s, banner.width, 0.0f}, 1, 0, false);
}

} // namespace GAME
