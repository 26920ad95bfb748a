/*
 * Turns marker kinds into icon textures and sizes, keeps compass points inside the rim, finds the
 * marker under the pointer and cuts its label into pieces. One constant table, kIcons, serves both
 * the lookup by kind and the list of textures to load, while the legend highlight belongs to the
 * caller and is passed in. A kind becomes a plain integer and is checked against the bounds before
 * it indexes an array. Nothing is kept between calls, so they need no particular order.
 */
#include "Main/Hud/MapMarkerIcons.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Indexed by kind; kind 9 has no icons.
constexpr std::array<MapMarkerIconSet, kMapMarkerKindCount> kIcons{{
    {"IconSmallHeroNubOver01.tex", "IconSmallHeroNub01.tex", "IconSmallHeroNubOver01.tex"},
    {"IconSmallParty01.tex", "IconSmallParty01.tex", "IconSmallPartyOver01.tex"},
    {"IconSmallNPC01.tex", "IconSmallNPC01.tex", "IconSmallNPCOver01.tex"},
    {"IconSmallTeleport01.tex", "IconSmallTeleport01.tex", "IconSmallTeleportOver01.tex"},
    {"IconSmallRespawn01.tex", "IconSmallRespawn01.tex", "IconSmallRespawnOver01.tex"},
    {"IconSmallShrine01.tex", "IconSmallShrine01.tex", "IconSmallShrineOver01.tex"},
    {"IconSmallAreaOfInterest01.tex", "IconSmallAreaOfInterest01.tex", "IconSmallAreaOfInterestOver01.tex"},
    {"IconSmallMarket01.tex", "IconSmallMarket01.tex", "IconSmallMarketOver01.tex"},
    {"IconSmallQuest01.tex", "IconSmallQuest01.tex", "IconSmallQuestOver01.tex"},
    {nullptr, nullptr, nullptr},
    {"IconSmallReallocation01.tex", "IconSmallReallocation01.tex", "IconSmallReallocationOver01.tex"},
}};

int KindIndex(MapMarkerKind kind) {
    return static_cast<int>(kind);
}

// Expects i below text.size(), since text[i] is read unchecked. A "^" that ends the text is no
// break, because no letter follows it.
bool IsBreakAt(std::wstring_view text, size_t i) {
    return text[i] == L'^' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L'N');
}

} // namespace

const MapMarkerIconSet* FindMapMarkerIcons(MapMarkerKind kind) {
    const int index = KindIndex(kind);
    // The range is tested before the table is read, and a row whose map name is null counts as a
    // kind without icons. The pointer handed out refers to the constant table, so it stays valid
    // and the caller must not free it.
    if (index < 0 || index >= static_cast<int>(kIcons.size()) || kIcons[static_cast<size_t>(index)].map == nullptr) {
        return nullptr;
    }
    return &kIcons[static_cast<size_t>(index)];
}

std::vector<std::string> MapMarkerTextureNames() {
    std::vector<std::string> names{std::string(MapMarkerIcons::kFolder) + MapMarkerIcons::kHeroIcon};
    const auto add = [&names](const char* name) {
        std::string path = std::string(MapMarkerIcons::kFolder) + name;
        // A kind may use one texture in two roles: kind 1 has the same compass and map icon and
        // adds two names, not three. With the hero icon the table yields 1 + 10 x 2 = 21 names.
        if (std::find(names.begin(), names.end(), path) == names.end()) {
            names.push_back(std::move(path));
        }
    };
    for (const MapMarkerIconSet& icons : kIcons) {
        if (icons.map != nullptr) {
            add(icons.compass);
            add(icons.map);
            add(icons.highlighted);
        }
    }
    return names;
}

int32_t MapIconSize(int32_t highlightMs) {
    if (highlightMs <= 0) {
        return MapMarkerIcons::kMapIconSize;
    }
    // The cast drops the fraction: 1000 ms gives 20 + 24 = 44, 500 ms gives 34, and 49 ms still
    // gives 24.
    return static_cast<int32_t>(static_cast<float>(highlightMs) * 0.02f) + MapMarkerIcons::kMapIconSize;
}

int32_t HighlightOf(const LegendHighlight& highlight, MapMarkerKind kind) {
    const int index = KindIndex(kind);
    return index < 0 || index >= static_cast<int>(highlight.size()) ? 0 : highlight[static_cast<size_t>(index)];
}

void CountDownHighlight(LegendHighlight& highlight, int32_t elapsedMs) {
    for (int32_t& value : highlight) {
        // A value may rest below zero for one step: 10 with 16 elapsed becomes -6, and the next
        // call makes it 0. MapIconSize treats both as not highlighted.
        value = value < 1 ? 0 : value - elapsedMs;
    }
}

Vec2 PullOntoCompassRim(MapMarkerKind kind, Vec2 point, Vec2 centre, float radius) {
    if (kind == MapMarkerKind::Npc || kind == MapMarkerKind::Shrine) {
        return point;
    }
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The second test keeps a point lying on the centre from being divided by zero, even with a
    // negative radius.
    if (distance <= radius || distance <= 0.0f) {
        return point;
    }
    // With centre (0, 0), radius 50 and point (60, 80) the distance is 100, so the result is (30,
    // 40).
    return {centre.x + dx * radius / distance, centre.y + dy * radius / distance};
}

const MarkerHitBox* PickMarkerHitBox(const std::vector<MarkerHitBox>& boxes, int32_t pointerX, int32_t pointerY) {
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        // The hit area is a circle taken from the width alone; the height only places its centre.
        // A box from 10 to 34 has half 12 and centre 22, and a pointer exactly 12 away misses.
        const int32_t half = (it->right - it->left) / 2;
        const int32_t cx = (it->left + it->right) / 2;
        const int32_t cy = (it->top + it->bottom) / 2;
        const double dx = static_cast<double>(pointerX - cx);
        const double dy = static_cast<double>(pointerY - cy);
        if (std::sqrt(dx * dx + dy * dy) < static_cast<double>(half)) {
            return &*it;
        }
    }
    return nullptr;
}

std::vector<std::wstring_view> SplitMarkerLabel(std::wstring_view text) {
    std::vector<std::wstring_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t cut = std::wstring_view::npos;
        if (text[i] == L'\n') {
            cut = i + 1;
        } else if (IsBreakAt(text, i)) {
            cut = i + 2;
            // Steps over the letter of the break, which already belongs to the piece being closed.
            ++i;
        } else if (text[i] == L'^' && i + 1 < text.size() && text[i + 1] == L'0') {
            // Only the "^" stays in the closed piece, so "a^0b" gives "a^" and "0b", whereas
            // "a^nb" gives "a^n" and "b".
            cut = i + 1;
        }
        if (cut != std::wstring_view::npos) {
            pieces.push_back(text.substr(start, cut - start));
            start = cut;
        }
    }
    // A text that ends in a break adds no empty last piece, and an empty text gives no pieces.
    // Joined in order, the pieces give the text back, and they are views that need its characters
    // kept alive.
    if (start < text.size()) {
        pieces.push_back(text.substr(start));
    }
    return pieces;
}

int32_t CountMarkerLabelBreaks(std::wstring_view text) {
    int32_t breaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            ++breaks;
        } else if (IsBreakAt(text, i)) {
            ++breaks;
            ++i;
        }
    }
    return breaks;
}

} // namespace GAME
