// What the detail map and the compass draw for the markers of the world: the icon textures of each
// marker kind, the hit boxes left behind by a drawing pass for the name label under the pointer,
// and the legend highlight through which the detail map window makes the icons of one kind pulse.
// The marker list itself (MapMarker) belongs to the engine; entities fill it. Plain values and
// pure helpers; main thread only.
#pragma once

#include "Engine/Entities/MapMarker.h"
#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// Marker kinds 0 to 10; the legend highlight has one entry for each.
inline constexpr size_t kMapMarkerKindCount = 11;

/// Remaining highlight time in milliseconds of each marker kind, owned by the detail map window
/// and read by its map widget; above 0 the kind's icons are drawn larger with their highlighted
/// texture. The HUD's compass has none.
using LegendHighlight = std::array<int32_t, kMapMarkerKindCount>;

/// A marker's rectangle on screen (pixels) with its label, collected while markers are drawn.
struct MarkerHitBox {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    std::wstring name;
};

/// The icon textures of one kind, all under "InGameUI/Map/Icons/".
struct MapMarkerIconSet {
    const char* compass;
    const char* map;
    const char* highlighted;
};

namespace MapMarkerIcons {
inline constexpr const char* kFolder = "InGameUI/Map/Icons/";
/// Loaded with the others although no kind draws it.
inline constexpr const char* kHeroIcon = "IconSmallHero01.tex";
/// The compass icons are drawn 16 units square, the map icons 24 (up to 44 while highlighted).
inline constexpr float kCompassIconSize = 16.0f;
inline constexpr int32_t kMapIconSize = 24;
inline constexpr int32_t kHighlightMs = 1000;
} // namespace MapMarkerIcons

/// The icons of a kind; null for a kind without icons (9, or outside 0 to 10).
const MapMarkerIconSet* FindMapMarkerIcons(MapMarkerKind kind);
/// Every texture name the map widget loads, each once, with its folder: the hero icon first, then
/// each kind's icons in kind order.
std::vector<std::string> MapMarkerTextureNames();

/// The side of a map icon for a highlight time: 24 while not highlighted, else trunc(h x 0.02) + 24.
int32_t MapIconSize(int32_t highlightMs);
/// The highlight of a kind; 0 for a kind outside the table.
int32_t HighlightOf(const LegendHighlight& highlight, MapMarkerKind kind);
/// One step of the window's countdown: a value below 1 becomes 0, otherwise it drops by elapsed.
void CountDownHighlight(LegendHighlight& highlight, int32_t elapsedMs);

/// The compass rim: a pane pixel farther than radius from the centre is pulled onto the circle
/// along its direction; kinds 2 (non-player characters) and 5 (shrines) are never pulled.
Vec2 PullOntoCompassRim(MapMarkerKind kind, Vec2 point, Vec2 centre, float radius);

/// The hit box whose centre lies less than half its width from the pointer, searched from the
/// last to the first (later markers win); null when none. Integer arithmetic throughout.
const MarkerHitBox* PickMarkerHitBox(const std::vector<MarkerHitBox>& boxes, int32_t pointerX, int32_t pointerY);

/// The pieces a label is measured in: cut after each newline, after each "^n" or "^N", and
/// between a "^" and a "0" that follows it.
std::vector<std::wstring_view> SplitMarkerLabel(std::wstring_view text);
/// The number of line breaks of a label: newlines, "^n" and "^N".
int32_t CountMarkerLabelBreaks(std::wstring_view text);

} // namespace GAME
