/*
 * Shows the session's players sorted into available ones and up to three parties, and lets the
 * local player invite, remove, leave and ban. A party id is the player id of its leader, and 0
 * means no party; nearly every rule here rests on that. While the window is open, Update rebuilds
 * the rows from the player list, lays out their rectangles and sets which buttons are visible.
 * Render draws the rows and HandlePointerEvent turns a press into selectedPlayerId_, which the
 * button handlers act on. Invitation answers, the cooldown, the check for a party of one and the
 * statistics texts run in Update even while the window is closed.
 */
#include "Main/Hud/UIPartyWindow.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/PauseWindowParts.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UISimpleTextBox.h"
#include "Utility/Time/Timer.h"

#include <algorithm>

namespace GAME {

namespace {

using namespace PauseWindowParts;

// RenderRow picks an icon by the numeric value of Icon, and LoadFromRecord fills icons_ in this
// order, so the keys must follow the order of that enum.
constexpr std::array<const char*, static_cast<size_t>(UIPartyWindow::Icon::Count)> kIconKeys{
    "PartyIconStateUngroupedMe", "PartyIconStateUngrouped",       "PartyIconStateGroupedMe",
    "PartyIconStateGrouped",     "PartyIconStateGroupLeaderMe",   "PartyIconStateGroupLeader",
    "PartyIconStateOtherGroup",  "PartyIconStateOtherGroupLeader"};

constexpr CanvasColor kSelectionColour{0.5f, 0.5f, 0.5f, 0.5f};
constexpr float kTitleTextDrop = 2.0f;
constexpr int32_t kAlignCentre = 2;

/// The whole of a loaded texture, in its own pixels.
Rect WholeTexture(GraphicsTexture* texture) {
    // The pointer is read without a check, so callers test HasTexture() first.
    return {0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight())};
}

std::wstring Localised(const char* tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", std::string(tag));
}

const std::vector<PlayerNetBasicInfo>& PlayerList() {
    // Static, so that the returned reference stays valid when there is no client player manager;
    // callers then simply see no players.
    static const std::vector<PlayerNetBasicInfo> kNone;
    const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient();
    return players != nullptr ? players->GetPlayers() : kNone;
}

int32_t CountWithParty(const std::vector<PlayerNetBasicInfo>& players, int32_t partyId) {
    return static_cast<int32_t>(std::count_if(players.begin(), players.end(),
                                              [partyId](const PlayerNetBasicInfo& p) { return p.PartyId == partyId; }));
}

int32_t PartyIdOf(const std::vector<PlayerNetBasicInfo>& players, uint32_t playerId) {
    const auto it = std::find_if(players.begin(), players.end(),
                                 [playerId](const PlayerNetBasicInfo& p) { return p.PlayerId == playerId; });
    // An id that is not in the list gives 0, the same answer as for a player in no party.
    return it != players.end() ? it->PartyId : 0;
}

/// A leader whose party holds nobody else: exactly one player has the party id, and it is he.
bool IsLeaderAlone(const std::vector<PlayerNetBasicInfo>& players, int32_t partyId) {
    // The leader is looked up by using the party id as a player id. If player 7 alone has party 7,
    // the result is true. If player 8 alone still has party 7 after 7 has left, the count is also
    // 1, but player 7's own party is not 7, so the result is false.
    return partyId != 0 && CountWithParty(players, partyId) == 1 &&
           PartyIdOf(players, static_cast<uint32_t>(partyId)) == partyId;
}

std::wstring Fitted(const std::wstring& text, const std::string& styleName, float width) {
    // Without a known style there is no font to measure with, so the text is returned at full
    // length.
    if (styleName.empty() || !FontStyleManager::Instance().HasStyle(styleName)) {
        return text;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
    return FitTextToWidth(text, style.font, style.size, style.attributes, static_cast<int32_t>(width));
}

/// "tagDefaultMap" localised for the main world, otherwise the map's name, " ~ " and the level's
/// file name.
std::wstring MapDisplayName() {
    std::wstring map;
    std::wstring level;
    TheEngine().GetGameInfo().GetModName(map);
    TheEngine().GetGameInfo().GetLevelName(level);
    if (map.empty()) {
        return Localised("tagDefaultMap");
    }
    // With the map name "Isles" and the level "Levels/Coast/Bay.map" the result is "Isles ~
    // Bay.map"; a level without a slash is used whole.
    const size_t slash = level.find_last_of(L'/');
    return map + L" ~ " + (slash == std::wstring::npos ? level : level.substr(slash + 1));
}

std::wstring TwoDigits(int32_t value, bool leadingZero) {
    std::wstring text = std::to_wstring(value);
    // 5 becomes "05" when a leading zero is asked for, and 12 stays "12".
    return leadingZero && value < 10 ? L"0" + text : text;
}

} // namespace

UIPartyWindow::UIPartyWindow() {
    // Entry 0 heads the available players, and group g takes entry g + 1, which is how Render
    // indexes them.
    sectionTitles_ = {Localised("tagSAvailable"), Localised("tagSGroup1"), Localised("tagSGroup2"),
                      Localised("tagSGroup3")};
    AddResourcePart(background_);
    AddResourcePart(titleBar_);
    for (UIBitmap& icon : icons_) {
        AddResourcePart(icon);
    }
    for (UIButton* button : std::initializer_list<UIButton*>{&invite_, &remove_, &leave_, &ban_, &exit_}) {
        AddResourcePart(*button);
    }
}

void UIPartyWindow::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadLayout(table);
    background_.SetBitmap(table.GetString("BackgroundImage", ""));
    titleBar_.SetBitmap(table.GetString("GroupTitleBarImage", ""));
    for (size_t i = 0; i < icons_.size(); ++i) {
        icons_[i].SetBitmap(table.GetString(kIconKeys[i], ""));
    }
    textStyle_ = table.GetString("TextStyle", "");
    darkTextStyle_ = table.GetString("DarkTextStyle", "");
    groupStart_ = {table.GetFloat("GroupStartX", 0.0f), table.GetFloat("GroupStartY", 0.0f)};
    nameOffset_ = table.GetFloat("NameXOffset", 0.0f);
    classOffset_ = table.GetFloat("ClassXOffset", 0.0f);
    iconOffset_ = table.GetFloat("IconXOffset", 0.0f);
    levelOffset_ = table.GetFloat("LevelXOffset", 0.0f);
    itemSpacing_ = table.GetFloat("ItemSpacing", 0.0f);
    itemWidth_ = table.GetFloat("ItemWidth", 0.0f);
    itemHeight_ = table.GetFloat("ItemHeight", 0.0f);
    LoadNamed(statsTitle_, table, "GameStatsText");
    LoadNamed(mapNameText_, table, "MapNameText");
    LoadNamed(serverNameText_, table, "ServerNameText");
    LoadNamed(elapsedTimeText_, table, "ElapsedTimeText");
    LoadNamed(pingText_, table, "PingTimeText");
    LoadNamed(ban_, table, "BanButton");
    LoadNamed(invite_, table, "InviteButton");
    LoadNamed(remove_, table, "RemoveButton");
    LoadNamed(leave_, table, "LeaveButton");
    LoadNamed(title_, table, "WindowTitle");
    LoadNamed(exit_, table, "ExitButton");
    nameHeader_.LoadFromRecord(kNameHeaderRecord);
    classHeader_.LoadFromRecord(kClassHeaderRecord);
    levelHeader_.LoadFromRecord(kLevelHeaderRecord);
    for (UIButton* button : std::initializer_list<UIButton*>{&invite_, &remove_, &leave_, &exit_}) {
        buttons_.AddButton(button, this);
    }
    // The ban button joins the group only if this machine has server authority at load time.
    // Without that it gets no input through the group, and UpdateButtons keeps it hidden as well.
    if (TheGameEngine().IsServerAuthority()) {
        buttons_.AddButton(&ban_, this);
    }
    // The window gives its resources back after loading; OnOpen asks for them again and OnClose
    // releases them, so the two must stay paired.
    ReleaseResources();
}

void UIPartyWindow::OnOpen() {
    LoadResources();
    if (hud_ != nullptr) {
        hud_->OnSideWindowOpen(true);
    }
}

void UIPartyWindow::OnClose() {
    if (hud_ != nullptr) {
        hud_->OnSideWindowOpen(false);
    }
    ReleaseResources();
}

bool UIPartyWindow::IsInvitationPending(uint32_t playerId) const {
    return std::find(pendingInvitations_.begin(), pendingInvitations_.end(), playerId) != pendingInvitations_.end();
}

// Sorts every listed player into available_ or one of the groups and chooses the icon. The rows
// are thrown away and built anew on each update while the window is open, so nothing may keep a
// pointer to a Row; the selection survives because it is stored as a player id.
void UIPartyWindow::RebuildRows() {
    available_.clear();
    for (std::vector<Row>& group : groups_) {
        group.clear();
    }
    groupPartyIds_.fill(0);
    const std::vector<PlayerNetBasicInfo>& players = PlayerList();
    const PlayerManagerClient* manager = TheGameEngine().GetPlayerManagerClient();
    const uint32_t localId = TheGameEngine().GetLocalPlayerId();
    const Player* local = TheGameEngine().GetLocalPlayer();
    const int32_t localParty = local != nullptr ? static_cast<int32_t>(local->GetPartyId()) : 0;
    for (const PlayerNetBasicInfo& player : players) {
        Row row;
        row.playerId = player.PlayerId;
        // The name may be as wide as the gap up to the class column, in unscaled units.
        row.name = Fitted(player.Name, textStyle_, classOffset_ - nameOffset_);
        row.classTag = player.ClassTag;
        row.levelText = manager != nullptr ? manager->GetPlayerLevelText(player.PlayerId) : std::wstring();
        const int32_t party = player.PartyId;
        const bool me = player.PlayerId == localId;
        // A leader with no members counts as ungrouped, so he appears among the available players
        // and takes up no group section.
        if (party == 0 || IsLeaderAlone(players, party)) {
            row.icon = me ? Icon::UngroupedMe : Icon::Ungrouped;
            available_.push_back(std::move(row));
            continue;
        }
        const bool leader = player.PlayerId == static_cast<uint32_t>(party);
        const bool mine = party == localParty;
        if (me) {
            row.icon = leader ? Icon::GroupLeaderMe : Icon::GroupedMe;
        } else if (mine) {
            row.icon = leader ? Icon::GroupLeader : Icon::Grouped;
        } else {
            row.icon = leader ? Icon::OtherGroupLeader : Icon::OtherGroup;
        }
        // Sections go to parties in the order their first player is listed. With players of
        // parties 7, 9 and 7, the first claims section 0, the second section 1, and the third
        // finds 7 again and joins section 0. The value 0 can mark a free section because players
        // without a party were handled above.
        auto section = std::find(groupPartyIds_.begin(), groupPartyIds_.end(), party);
        if (section == groupPartyIds_.end()) {
            section = std::find(groupPartyIds_.begin(), groupPartyIds_.end(), 0);
            if (section != groupPartyIds_.end()) {
                *section = party;
            }
        }
        if (section == groupPartyIds_.end()) {
            // A fourth party has no section left: its players stand among the available ones.
            available_.push_back(std::move(row));
        } else {
            groups_[static_cast<size_t>(section - groupPartyIds_.begin())].push_back(std::move(row));
        }
    }
    // The new rows have no rectangles until this runs, and pointer hits depend on them.
    LayoutRows();
}

// Gives each row its hit rectangle in unscaled units relative to the window's content. The steps
// must match those of Render, which counts its own y for drawing; otherwise a press would select a
// different row from the one seen. With a spacing of 20 and two available players, their rows lie
// at 20 and 40 below the start, the first group's title at 60 and its first row at 80.
void UIPartyWindow::LayoutRows() {
    float line = 0.0f;
    auto place = [this, &line](Row& row) {
        row.rect = {groupStart_.x, groupStart_.y + line, itemWidth_, itemHeight_};
        line += itemSpacing_;
    };
    if (!available_.empty()) {
        // Leaves the first line to the section title. Without available players that title is not
        // drawn, and line stays 0 for the first group's title.
        line = itemSpacing_;
        for (Row& row : available_) {
            place(row);
        }
    }
    for (size_t group = 0; group < kGroupCount; ++group) {
        if (groupPartyIds_[group] == 0) {
            continue;
        }
        // Skips the line of the group's title.
        line += itemSpacing_;
        for (Row& row : groups_[group]) {
            place(row);
        }
    }
}

// Visits the rows in the order in which they are drawn, leaving out unclaimed groups. It has no
// early exit, so the visitor sees the remaining rows even after it has found its match.
template <typename Visit>
void UIPartyWindow::ForEachRow(Visit&& visit) const {
    for (const Row& row : available_) {
        visit(row);
    }
    for (size_t group = 0; group < kGroupCount; ++group) {
        if (groupPartyIds_[group] != 0) {
            for (const Row& row : groups_[group]) {
                visit(row);
            }
        }
    }
}

void UIPartyWindow::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (!IsOpen()) {
        return;
    }
    UIWidgetWindow::Render(canvas, origin, scale, 1.0f);
    // The same call in HandlePointerEvent yields the origin and scale for hit testing, so drawing
    // and input share one mapping.
    const auto [o, uniform] = ContentOf(*this, origin, scale);
    background_.Render(canvas, o, uniform, 1.0f);
    for (UIWidget* text : std::initializer_list<UIWidget*>{
             &title_, &nameHeader_, &classHeader_, &levelHeader_, &exit_, &ban_, &invite_, &remove_, &leave_,
             &statsTitle_, &mapNameText_, &serverNameText_, &elapsedTimeText_, &pingText_}) {
        text->Render(canvas, o, uniform, 1.0f);
    }
    // y runs in unscaled units and advances one spacing for each title and each row, in step with
    // LayoutRows.
    float y = groupStart_.y;
    if (!available_.empty()) {
        RenderTitleLine(canvas, o, y, sectionTitles_[0], uniform);
        y += itemSpacing_;
        for (const Row& row : available_) {
            RenderRow(canvas, o, y, row, uniform);
            y += itemSpacing_;
        }
    }
    for (size_t group = 0; group < kGroupCount; ++group) {
        if (groupPartyIds_[group] == 0) {
            continue;
        }
        // Group titles are shifted by one because entry 0 belongs to the available players.
        RenderTitleLine(canvas, o, y, sectionTitles_[group + 1], uniform);
        y += itemSpacing_;
        for (const Row& row : groups_[group]) {
            RenderRow(canvas, o, y, row, uniform);
            y += itemSpacing_;
        }
    }
}

// Draws the bar from the left edge of the list and centres the title over the item width, not over
// the bar's own width. y is unscaled and is multiplied by the scale here, as is the small drop of
// the text.
void UIPartyWindow::RenderTitleLine(GraphicsCanvas& canvas, Vec2 windowOrigin, float y, const std::wstring& title,
                                    Vec2 scale) const {
    if (titleBar_.HasTexture()) {
        const Rect& size = titleBar_.GetRect();
        canvas.DrawTexture({windowOrigin.x + groupStart_.x * scale.x, windowOrigin.y + y * scale.y,
                            size.width * scale.x, size.height * scale.y},
                           WholeTexture(titleBar_.GetTexture()), titleBar_.GetTexture(), {1.0f, 1.0f, 1.0f, 1.0f},
                           false);
    }
    canvas.RenderStyledText(windowOrigin.x + (groupStart_.x + itemWidth_ / 2.0f) * scale.x,
                            windowOrigin.y + (y + kTitleTextDrop) * scale.y, title, textStyle_, kAlignCentre, 0, 1.0f,
                            scale.x, scale.y);
}

void UIPartyWindow::RenderRow(GraphicsCanvas& canvas, Vec2 windowOrigin, float y, const Row& row, Vec2 scale) const {
    // Drawn first so that the highlight lies behind the icon and the texts.
    if (row.playerId == selectedPlayerId_) {
        canvas.FillRect({windowOrigin.x + row.rect.x * scale.x, windowOrigin.y + y * scale.y, row.rect.width * scale.x,
                         row.rect.height * scale.y},
                        kSelectionColour);
    }
    const UIBitmap& icon = icons_[static_cast<size_t>(row.icon)];
    if (icon.HasTexture()) {
        const Rect& size = icon.GetRect();
        canvas.DrawTexture({windowOrigin.x + (groupStart_.x + iconOffset_) * scale.x, windowOrigin.y + y * scale.y,
                            size.width * scale.x, size.height * scale.y},
                           WholeTexture(icon.GetTexture()), icon.GetTexture(), {1.0f, 1.0f, 1.0f, 1.0f}, false);
    }
    // The class column ends where the level column begins. An empty tag skips the localisation
    // lookup and leaves the column blank.
    const std::wstring classText = Fitted(row.classTag.empty() ? std::wstring() : Localised(row.classTag.c_str()),
                                          textStyle_, levelOffset_ - classOffset_);
    // A player with an unanswered invitation is written in the dark style. The texts were still
    // fitted with textStyle_, so the two styles should have similar widths.
    const std::string& style = IsInvitationPending(row.playerId) ? darkTextStyle_ : textStyle_;
    const float textY = windowOrigin.y + y * scale.y;
    for (const auto& [text, offset] : {std::pair<const std::wstring*, float>{&row.name, nameOffset_},
                                       {&classText, classOffset_},
                                       {&row.levelText, levelOffset_}}) {
        canvas.RenderStyledText(windowOrigin.x + (groupStart_.x + offset) * scale.x, textY, *text, style, kAlignCentre,
                                0, 1.0f, scale.x, scale.y);
    }
}

bool UIPartyWindow::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                       Vec2 scale) {
    if (!IsOpen()) {
        return false;
    }
    const auto [o, uniform] = ContentOf(*this, origin, scale);
    // Buttons come first, so a press they handle does not also change the selection.
    if (buttons_.HandlePointerEvent(event, o, hitWidget, uniform)) {
        return true;
    }
    const Rect& size = background_.GetRect();
    // Undoes the origin and scale so that the point can be compared with the unscaled row
    // rectangles: with o.x = 100 and a scale of 2, an event at x = 300 becomes 100.
    const Vec2 point{(event.x - o.x) / uniform.x, (event.y - o.y) / uniform.y};
    const bool inside = point.x > 0.0f && point.x < size.width && point.y > 0.0f && point.y < size.height;
    if (event.kind == 1 && inside) {
        // A press that hits no row leaves the selection as it was, but is still reported as
        // handled.
        ForEachRow([this, point](const Row& row) {
            if (RectContainsPoint(row.rect, point)) {
                selectedPlayerId_ = row.playerId;
            }
        });
        return true;
    }
    // Other events over the background are also reported as handled, while those outside are left
    // to the caller.
    return inside;
}

void UIPartyWindow::Update(uint32_t elapsedMs) {
    const int32_t dt = static_cast<int32_t>(elapsedMs);
    inviteCooldownMs_ -= dt;
    GameEngine& game = TheGameEngine();
    // Each pass takes one notice off the queue, which is what ends the loop. It runs while the
    // window is closed too, so an answer that arrives then still makes the player invitable again.
    while (game.GetPartyNoticeCount() > 0) {
        const PartyNotice answer = game.PopPartyNotice();
        // Accepted or not, the invitation is over.
        if (const auto it = std::find(pendingInvitations_.begin(), pendingInvitations_.end(), answer.playerId);
            it != pendingInvitations_.end()) {
            pendingInvitations_.erase(it);
        }
    }
    // Stops at 0 so that the counter does not run further into negative numbers while no
    // invitation is sent.
    inviteCooldownMs_ = std::max(inviteCooldownMs_, 0);
    if (IsOpen()) {
        RebuildRows();
        buttons_.Update(elapsedMs);
        UpdateButtons();
    }
    // Outside the open check, so a party of one is also dissolved while the window is closed.
    CheckLonelyParty(dt);
    UpdateStatisticsTexts();
}

// Decides from the selection and the party ids which actions are offered. Leading a party is
// recognised by its id being equal to the local player's own id.
void UIPartyWindow::UpdateButtons() {
    GameEngine& game = TheGameEngine();
    const std::vector<PlayerNetBasicInfo>& players = PlayerList();
    const uint32_t selected = selectedPlayerId_;
    const uint32_t localId = game.GetLocalPlayerId();
    const int32_t localParty = game.GetPartyManager()->GetPartyId(localId);
    // With nothing selected the id 0 differs from a real local id, so the button can be visible
    // then; OnButtonEvent ignores the press in that case.
    ban_.SetHidden(!(game.IsServerAuthority() && selected != localId));
    const int32_t selectedParty = PartyIdOf(players, selected);
    // Passes the selected player's id as a party id. The second test therefore holds when he leads
    // a party that nobody else is in, and such a player may still be invited.
    const bool selectedFree = selectedParty == 0 || IsLeaderAlone(players, static_cast<int32_t>(selected));
    // Only a player without a party or the leader of one may invite. A plain member carries
    // another player's id as his party id and fails this test.
    invite_.SetHidden(!(selected != 0 && game.GetLocalPlayer() != nullptr &&
                        (localParty == 0 || localParty == static_cast<int32_t>(localId)) && selected != localId &&
                        selectedFree));
    // The leader of an otherwise empty party sees no leave button; CheckLonelyParty clears that
    // party after a delay.
    leave_.SetHidden(localParty == 0 || IsLeaderAlone(players, localParty));
    // Removing takes a selected member whose party id is the local player's id, that is, a member
    // of the party he leads.
    remove_.SetHidden(!(selected != localId && selectedParty == static_cast<int32_t>(localId)));
}

void UIPartyWindow::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != ButtonEventKind::kPressed) {
        return;
    }
    GameEngine& game = TheGameEngine();
    const uint32_t localId = game.GetLocalPlayerId();
    if (button == &leave_) {
        // A departing leader must pass the party on before his own id is cleared: the members
        // carry his player id as their party id and would otherwise remain in a party without its
        // leader.
        if (game.GetPartyManager()->GetPartyId(localId) == static_cast<int32_t>(localId)) {
            HandOverLeadership();
        }
        game.SetPartyId(localId, 0);
    } else if (button == &remove_) {
        if (selectedPlayerId_ != 0) {
            game.GetPartyManager()->Kick(selectedPlayerId_);
        }
    } else if (button == &invite_) {
        InviteSelected();
    } else if (button == &ban_) {
        // The button can be visible without a selection, so the id is checked again here.
        if (selectedPlayerId_ != 0) {
            game.AskBanPlayer(selectedPlayerId_, true);
        }
    } else if (button == &exit_) {
        SetOpen(false);
    }
}

bool UIPartyWindow::HandleCancel() {
    return ClickCloseOnCancel(buttons_, exit_);
}

// Sends at most one invitation per cooldown and none to a player whose answer is still awaited.
// The id stays in pendingInvitations_ until Update reads a notice for that player, whether he
// accepted or refused.
void UIPartyWindow::InviteSelected() {
    if (inviteCooldownMs_ > 0 || selectedPlayerId_ == 0) {
        return;
    }
    GameEngine& game = TheGameEngine();
    const uint32_t localId = game.GetLocalPlayerId();
    if (selectedPlayerId_ != localId && !IsInvitationPending(selectedPlayerId_)) {
        game.InviteToParty(selectedPlayerId_, localId);
        pendingInvitations_.push_back(selectedPlayerId_);
    }
    // Also reached when the invitation was skipped because the player was already invited or is
    // the local player, so such a press starts the cooldown as well.
    inviteCooldownMs_ = kInviteCooldownMs;
}

// Makes the last listed member the new leader by giving every other member that player's id as
// party id. If local player 3 leads 5 and 8, both get party 8, which makes 8 the leader. The local
// player's own party id is left alone, so the caller has to clear it afterwards.
void UIPartyWindow::HandOverLeadership() {
    GameEngine& game = TheGameEngine();
    const uint32_t localId = game.GetLocalPlayerId();
    // The ids are gathered before any party is changed, so the loop over the player list is
    // finished whatever SetPartyId does to that list.
    std::vector<uint32_t> members;
    for (const PlayerNetBasicInfo& player : PlayerList()) {
        if (player.PlayerId != localId && player.PartyId == static_cast<int32_t>(localId)) {
            members.push_back(player.PlayerId);
        }
    }
    // Calling back() on an empty vector is undefined, and without members there is nobody to
    // promote.
    if (members.empty()) {
        return;
    }
    const uint32_t leader = members.back();
    for (uint32_t member : members) {
        game.SetPartyId(member, leader);
    }
}

// Takes the local player out of a party in which nobody else is left, once that has lasted longer
// than kLonelyDelayMs. Two cases count: he leads a party whose id one player has, or he is a
// member of someone else's party and its id occurs once.
void UIPartyWindow::CheckLonelyParty(int32_t elapsedMs) {
    GameEngine& game = TheGameEngine();
    const Player* local = game.GetLocalPlayer();
    const uint32_t localId = game.GetLocalPlayerId();
    bool lonely = false;
    if (local != nullptr && local->GetPartyId() != 0) {
        const std::vector<PlayerNetBasicInfo>& players = PlayerList();
        const auto party = static_cast<int32_t>(local->GetPartyId());
        const bool leadsAlone =
            CountWithParty(players, static_cast<int32_t>(localId)) == 1 && party == static_cast<int32_t>(localId);
        const bool leftAlone = party != static_cast<int32_t>(localId) && CountWithParty(players, party) == 1;
        lonely = leadsAlone || leftAlone;
    }
    if (!lonely) {
        // The delay has to pass without a break, so a party that regains a second member starts
        // again from zero.
        lonelyTimerMs_ = 0;
        return;
    }
    // One long frame adds no more than kLonelyStepMs, so a stall in the game does not use up the
    // delay at once.
    lonelyTimerMs_ += std::min(elapsedMs, kLonelyStepMs);
    if (lonelyTimerMs_ > kLonelyDelayMs) {
        // When the local player is the only one listed with his party id, this finds no members
        // and returns without changes.
        HandOverLeadership();
        game.SetPartyId(localId, 0);
        lonelyTimerMs_ = 0;
    }
}

void UIPartyWindow::UpdateStatisticsTexts() {
    mapNameText_.SetText(Localised("tagSMapName") + L" " + MapDisplayName());
    std::wstring server;
    int32_t startTime = 0;
    int32_t ping = 0;
    // Without a connection manager the ping is shown as 0.
    if (const ConnectionManager* connection = TheEngine().GetConnectionManager()) {
        ping = connection->GetPing();
    }
    TheEngine().GetGameInfo().GetServerName(server);
    startTime = TheEngine().GetGameInfo().GetStartTime();
    serverNameText_.SetText(Localised("tagSServerName") + L" " + server);
    // The start time is subtracted from the system timer's clock; a start time later than the
    // clock gives a negative difference, which FormatElapsedTime treats as 0.
    elapsedTimeText_.SetText(Localised("tagSTime") + L" " + FormatElapsedTime(SystemTimer::ReadClock() - startTime));
    pingText_.SetText(Localised("tagSPing") + L" " + std::to_wstring(ping));
}

// Splits milliseconds into days, hours, minutes and seconds and leaves out leading parts that are
// zero. 3605000 ms gives 1 hour, 0 minutes and 5 seconds and reads "01:00:05"; 65000 ms reads
// "01:05" and 5000 ms just "05".
std::wstring UIPartyWindow::FormatElapsedTime(int32_t elapsedMs) {
    const int32_t e = std::max(elapsedMs, 0);
    const int32_t days = e / 86400000;
    // The remainders keep each part below the next larger unit: 90000000 ms is 25 hours in all,
    // shown as 1 day and 1 hour, "01:01:00:00".
    const int32_t hours = (e / 3600000) % 24;
    const int32_t minutes = (e / 60000) % 60;
    const int32_t seconds = (e / 1000) % 60;
    std::wstring text;
    // Once a part is shown every smaller one is too, so that 1 h 0 min 5 s cannot read as 1 min 5 s.
    const bool showDays = e > 86399999;
    const bool showHours = showDays || hours > 0;
    const bool showMinutes = showHours || minutes > 0;
    if (showDays) {
        // The bound is one millisecond short of ten days. From there on the day count has two
        // digits anyway, so it needs no zero.
        text += TwoDigits(days, e <= 863999999) + L":";
    }
    if (showHours) {
        text += TwoDigits(hours, true) + L":";
    }
    if (showMinutes) {
        text += TwoDigits(minutes, true) + L":";
    }
    return text + TwoDigits(seconds, true);
}

} // namespace GAME
