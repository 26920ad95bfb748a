// The credits screen: its rising lines and the parade of monsters in the menu scene.
#include "Main/Menus/CreditsMenu.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace GAME {

namespace {

// Pool for the parade: 63 record paths, copied as pointers into the shuffled list and handed out
// in this order by MonsterRecords(). The monster that opens a parade is kFirstMonster, which
// SpawnNextMonster picks without consulting this table.
constexpr const char* kMonsterRecords[] = {
    "records\\creature\\monster\\wraith\\uc_thrydosdarksoul_18.dbr",
    "records\\creature\\monster\\skeleton\\egypt_bm_mummycaptainspawn_22.dbr",
    "records\\creature\\monster\\orthrus\\am_orthrus_17.dbr",
    "records\\creature\\monster\\rumormonsters\\greece\\qs_maenad_sorceress_12.dbr",
    "records\\creature\\monster\\rumormonsters\\greece\\jg11_flamingboarman_18.dbr",
    "records\\creature\\monster\\ichthian\\bm_murklord_31.dbr",
    "records\\creature\\monster\\boarman\\um_marnosrockbiter_17.dbr",
    "records\\creature\\monster\\centaur\\um_sergoslongstride_14.dbr",
    "records\\creature\\monster\\rumormonsters\\greece\\qs_zombiesoldier_14.dbr",
    "records\\creature\\monster\\satyr\\us_fernoscharskin_16.dbr",
    "records\\creature\\monster\\ancestralwarrior\\ancestralwarriorc.dbr",
    "records\\creature\\monster\\dragonian\\ar_firetalon_23.dbr",
    "records\\creature\\monster\\carrionbird\\u_plaguefeast_13.dbr",
    "records\\creature\\monster\\eurynomus\\am_corpsemonger_17.dbr",
    "records\\creature\\monster\\gorgon\\ur_iolanthe_17.dbr",
    "records\\creature\\monster\\limos\\am_lifeeater_15.dbr",
    "records\\skills\\monster skills\\pets\\spiritanimal_09.dbr",
    "records\\creature\\monster\\minotaur\\um_kajnotchblade_22.dbr",
    "records\\creature\\monster\\bat\\am_cavebat_06.dbr",
    "records\\creature\\monster\\beetle\\am_scavenger_17.dbr",
    "records\\creature\\monster\\boarmonstrous\\um_boarmonstrous_14.dbr",
    "records\\creature\\monster\\centaur\\old\\centaurtan01.dbr",
    "records\\creature\\monster\\cryptworm\\am_grub_20.dbr",
    "records\\creature\\monster\\deserthag\\am_crone_14.dbr",
    "records\\creature\\monster\\djinn\\amc_djinn_28.dbr",
    "records\\creature\\monster\\dragonian\\am_headhunter_30.dbr",
    "records\\creature\\monster\\duneraider\\am_assassin_21.dbr",
    "records\\creature\\monster\\reptilian\\am_centurianhulking_24.dbr",
    "records\\creature\\monster\\ghost\\as_ghostcaster_16.dbr",
    "records\\creature\\monster\\eurynomus\\bm_flesheater_25.dbr",
    "records\\creature\\monster\\ichthian\\bm_warrior_30.dbr",
    "records\\creature\\monster\\jackalman\\am_berserker_22.dbr",
    "records\\creature\\monster\\maenad\\am_stalker_07.dbr",
    "records\\creature\\monster\\mantid\\am_mantid_35.dbr",
    "records\\creature\\monster\\minotaur\\bm_elderminotaurlord_36.dbr",
    "records\\creature\\monster\\mummy\\am_guardian_28.dbr",
    "records\\creature\\monster\\neanderthal\\am_saberrider_28.dbr",
    "records\\creature\\monster\\peng\\am_peng_21.dbr",
    "records\\creature\\monster\\raptor\\am_iceraptor_24.dbr",
    "records\\creature\\monster\\reptilian\\am_centurian_25.dbr",
    "records\\creature\\monster\\satyr\\ar_archer_04.dbr",
    "records\\creature\\monster\\scorpion\\am_scorpion_19.dbr",
    "records\\creature\\monster\\shadowstalker\\um_shadowstalker_27.dbr",
    "records\\creature\\monster\\spider\\am_caverncrawler_04.dbr",
    "records\\creature\\monster\\tigerman\\am_champion_32.dbr",
    "records\\creature\\monster\\tigerman\\as_sorcerer_28.dbr",
    "records\\creature\\monster\\yerren\\as_shaman_30.dbr",
    "records\\creature\\monster\\satyr\\cs_shaman_15.dbr",
    "records\\creature\\monster\\tigerman\\as_sorcerer_34.dbr",
    "records\\creature\\monster\\tombguardian\\um_tombguardian_24.dbr",
    "records\\creature\\monster\\vulture\\am_vulture_11.dbr",
    "records\\creature\\monster\\warbeast\\am_boar_09.dbr",
    "records\\creature\\monster\\wraith\\am_meleewraith_11.dbr",
    "records\\creature\\monster\\yerren\\ar_archer_30.dbr",
    "records\\creature\\monster\\yeti\\am_yeti_33.dbr",
    "records\\skills\\spirit\\pet\\etherlord03.dbr",
    "records\\skills\\nature\\pet\\wolf_02.dbr",
    "records\\creature\\monster\\ratman\\hero_wheedletongue_43.dbr",
    "records\\creature\\monster\\scorpos\\hero_kaaltspeartail_33.dbr",
    "records\\creature\\monster\\rumormonsters\\orient\\qs_neanderthal_ranged_23.dbr",
    "records\\creature\\monster\\ghost\\as_ghostcaster_21_ambush.dbr",
    "records\\creature\\monster\\manticore\\manticore.dbr",
    "records\\creature\\monster\\maenad\\am_stalker_10.dbr",
};

// Also the length of the parade's list, which is filled from the whole table and afterwards only
// has its elements swapped. The wrap-around of the parade index relies on the two being equal.
constexpr size_t kMonsterCount = std::size(kMonsterRecords);

/// The parade's order and where it stands, kept for the whole run so that each visit goes on
/// where the last one stopped.
struct MonsterParade {
    std::vector<const char*> records{std::begin(kMonsterRecords), std::end(kMonsterRecords)};
    // Index into records of the monster to show next; kept below kMonsterCount by the modulo in
    // SpawnNextMonster.
    size_t next = 0;
};

MonsterParade& Parade() {
    // Built on the first call and shared by every CreditsMenu, so it outlives the menu object that
    // shuffled it.
    static MonsterParade parade;
    return parade;
}

constexpr float kRiseUnitsPerMs = 0.04f;
constexpr int32_t kFirstMonsterMs = 4001;
constexpr int32_t kMonsterShownMs = 7001;
// Has to stay below kMonsterShownMs, since both are measured from the spawn: 7001 - 6201 leaves
// 800 ms for the dissolve before the monster is removed.
constexpr int32_t kDissolveOutMs = 6201;
constexpr int32_t kPauseMs = 2501;

/// Whether the record can be read without the record store noting it as missing.
bool HasRecord(const char* name) {
    // Without an archive the answer is false, so no monster is created.
    DatabaseArchive* archive = TheEngine().GetDatabaseArchive();
    return archive != nullptr && archive->FindRecord(name).has_value();
}

} // namespace

std::span<const char* const> CreditsMenu::MonsterRecords() {
    return kMonsterRecords;
}

// Lays out the screen, reads the credits, and decides from a marker file whether the monsters are
// shown.
CreditsMenu::CreditsMenu(MenuComponent* parent, MenuManager* owner) : MenuWindow(parent, owner) {
    const float s = SmallerScale();
    const float H = ScreenHeight();
    SetRect(0.0f, 0.0f, ScreenWidth(), H);
    SetUniformScale(true);

    back_ = Make<MenuButton>("tagMenuButton04", "Menu/ButtonBack*01.tex", kFont, MenuColor{0.0f, 0.0f, 0.0f, 1.0f},
                             "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr", std::string(), 26.0f, 0.0f, 0.0f,
                             false, false, 12, false);
    // The height is multiplied by s here, so the button's lower edge ends 10 scaled units above
    // the bottom of the screen whatever the resolution.
    back_->SetPosition(50.0f * s, H - s * back_->GetHeight() - 10.0f * s);
    back_->AddListener(this);
    AddTitle("tagNamePlate04", {s, s});

    SetFont(kFont);
    fontSize_ = 30.0f;
    LoadCredits();
    // Both clocks start after the credits are read, so loading time counts neither towards the
    // scroll nor towards the wait for the first monster.
    showcaseTimer_.Reset();
    scrollTimer_.Reset();

    // Runs over the addresses of the two members so that the loop can assign them. Either may end
    // up null, which the playing code and the destructor check for.
    for (SoundPak** pack : {&appearSound_, &disappearSound_}) {
        *pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(kDissolveSound);
    }

    // A marker file in the user folder remembers that the end of the game was reached. It is
    // written while the engine reports that state, and its presence alone turns the showcase on in
    // later visits, even when the engine no longer reports it.
    if (gGame != nullptr) {
        const std::string marker = gGame->GetUserFolder() + kCompletionMarker;
        if (TheGameEngine().IsEndGameReached()) {
            if (std::FILE* file = std::fopen(marker.c_str(), "w"); file != nullptr) {
                std::fputs(kCompletionText, file);
                std::fclose(file);
            }
        }
        // Being able to open the file is the whole test; its contents are not read. This comes
        // after the write above, so a marker created just now counts at once.
        if (std::FILE* file = std::fopen(marker.c_str(), "r"); file != nullptr) {
            showcaseOn_ = true;
            std::fclose(file);
        }
    }
}

// Leave() may have removed the monster already; RemoveMonster then finds the id at 0 and returns.
CreditsMenu::~CreditsMenu() {
    if (showcaseOn_) {
        RemoveMonster();
    }
    for (SoundPak* pack : {appearSound_, disappearSound_}) {
        if (pack != nullptr) {
            ObjectManager::Instance().DestroyObject(pack, __FILE__, __LINE__);
        }
    }
}

// Fills the styles and turns the credits file into lines_. A file that cannot be opened leaves
// lines_ empty, and the screen then scrolls nothing.
void CreditsMenu::LoadCredits() {
    // Each style holds the text size before scaling, the colour and the drop shadow flag. The
    // credit lines keep pointers to these entries.
    styles_[kH1] = {30.0f, {1.0f, 1.0f, 1.0f, 1.0f}, true};
    styles_[kH2] = {30.0f, {249.0f / 255.0f, 177.0f / 255.0f, 49.0f / 255.0f, 1.0f}, true};
    styles_[kH3] = {27.0f, {0.7f, 0.7f, 0.7f, 1.0f}, true};
    styles_[kH4] = {27.0f, {0.8f, 0.8f, 0.8f, 1.0f}, true};
    styles_[kH5] = {20.0f, {0.8f, 0.8f, 0.8f, 1.0f}, true};
    styles_[kPlain] = {25.0f, {1.0f, 1.0f, 1.0f, 1.0f}, true};
    lines_.clear();
    FileSystem* files = GetFileSystem();
    std::unique_ptr<File> file = files != nullptr ? files->OpenFile(kCreditsFile, 0) : nullptr;
    if (file == nullptr) {
        return;
    }
    std::string bytes;
    // The bytes are copied while the file is mapped, because data must not be used after Unmap. An
    // empty file or a failed mapping leaves bytes empty.
    if (const uint32_t size = file->GetSize(); size > 0) {
        if (const uint8_t* data = file->Map(0, size); data != nullptr) {
            bytes.assign(reinterpret_cast<const char*>(data), size);
        }
        file->Unmap();
    }
    files->CloseFile(file);
    std::string_view rest = bytes;
    // The file is read as text: a line end is one newline, whichever the file was written with.
    std::string text;
    text.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        // Drops a carriage return only when a newline follows directly: CR LF becomes LF, while a
        // lone CR, also one at the very end, is kept.
        if (rest[i] != '\r' || i + 1 >= rest.size() || rest[i + 1] != '\n') {
            text.push_back(rest[i]);
        }
    }
    rest = text;
    // Each call cuts its line off the front of rest, so the loop ends when nothing remains. Two
    // lines without a final newline give two entries; with one, a third, empty entry follows
    // below.
    while (!rest.empty()) {
        ParseCreditLine(rest);
    }
    // The end of the file is found only by a read that yields nothing, which gives one more
    // (empty) line, unless the last line ran into the end without a line end of its own.
    if (text.empty() || text.back() == '\n') {
        ParseCreditLine(rest);
    }
}

// Takes one line off the front of text and appends it to lines_, with the style its tag selects or
// the plain one. The caller's view is advanced past what was taken.
void CreditsMenu::ParseCreditLine(std::string_view& text) {
    // The piece runs up to and including the newline, but never past kMaxLine characters. A longer
    // line is therefore split, and its remainder is parsed by the next call as a line of its own.
    const size_t end = std::min(
        {text.find('\n') == std::string_view::npos ? text.size() : text.find('\n') + 1, kMaxLine, text.size()});
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end);

    CreditLine credit{&styles_[kPlain], std::string(line)};
    if (line.size() > 4) {
        static constexpr std::pair<std::string_view, Style> kTags[] = {
            {"<h1>", kH1}, {"<h2>", kH2}, {"<h3>", kH3}, {"<h4>", kH4}, {"<h5>", kH5}};
        const std::string_view tag = line.substr(0, 4);
        bool heading = false;
        for (const auto& [name, style] : kTags) {
            if (tag == name) {
                // Points into styles_ instead of copying, so the lines of one style share a single
                // entry.
                credit.style = &styles_[style];
                heading = true;
            }
        }
        // An image line is stored with empty text: nothing is drawn, but it still takes up a plain
        // line's height, 25 * 1.1 = 27.5 units.
        if (tag == "<img") {
            credit.text.clear();
        } else if (heading && line.size() > 9) {
            // The length test above counts 4 characters for the opening tag and 5 for the closing
            // one, so there is text between them. The cut is made at the first closing mark; if
            // there is none, find returns npos and substr keeps the rest of the line.
            const std::string_view inner = line.substr(4);
            credit.text = std::string(inner.substr(0, inner.find("</")));
        }
    }
    lines_.push_back(std::move(credit));
}

// Draws the credits for the current moment and then advances the monster showcase, which therefore
// moves on only while this screen is drawn.
void CreditsMenu::RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float s = std::min(scale[0], scale[1]);
    const float Wc = static_cast<float>(canvas.GetDeviceWidth());
    const float Hc = static_cast<float>(canvas.GetDeviceHeight());
    scrollTimer_.Update(false);
    const float t = static_cast<float>(scrollTimer_.GetElapsed());
    canvas.SetClipRect({0.0f, 50.0f * s, Wc, Hc - 100.0f * s});
    // The position is worked out afresh from the elapsed time, so the frame rate does not affect
    // the speed. With s = 1 and a height of 768 the first line starts at 418 and stands at 378
    // after 1000 ms.
    float y = Hc - 350.0f * s - kRiseUnitsPerMs * t * s;
    for (const CreditLine& line : lines_) {
        // A copy, because the fade below changes the alpha and the style is shared with other
        // lines.
        CanvasColor colour = line.style->colour;
        // Lines are opaque between 30% and 70% of the height and fade towards both edges. At r =
        // 0.8 the factor is 1 - 0.1 * 6 = 0.4; it reaches zero near 0.87 at the bottom and 0.13 at
        // the top.
        const float r = y / Hc;
        if (r > 0.7f) {
            colour[3] *= 1.0f - std::clamp((r - 0.7f) * 6.0f, 0.0f, 1.0f);
        } else if (r < 0.3f) {
            colour[3] *= 1.0f - std::clamp((0.3f - r) * 6.0f, 0.0f, 1.0f);
        }
        if (font_ != nullptr && !line.text.empty()) {
            canvas.RenderTextAtUtf8(colour, line.text, font_, static_cast<int32_t>(s * line.style->size),
                                    MenuAlign::kCentre, MenuAlign::kLeft, line.style->dropShadow,
                                    std::trunc(0.73f * Wc), std::trunc(y), 1, 0, true);
        }
        // Outside the test above, so empty lines leave their gap too. A size of 30 advances by 33
        // units, times s.
        y += line.style->size * 1.1f * s;
    }
    // After the loop y lies one step below the last line's position, so it marks the end of the
    // whole text.
    if (y < 0.0f) {
        // Every line has passed the top: the credits run again from the bottom.
        scrollTimer_.Reset();
    }
    canvas.ClearClipRect();
    if (showcaseOn_) {
        RunShowcase();
    }
}

// Steps through three states: 0 waits for the first monster, 1 shows one, 2 pauses before the
// next. The elapsed time is read once at the top, so a call makes at most one change of state.
void CreditsMenu::RunShowcase() {
    showcaseTimer_.Update(false);
    const int32_t e = showcaseTimer_.GetElapsed();
    // The spawn happens further down, so the hidden monster starts to appear on the call after it.
    // When no monster could be created the flag stays false and no sound is played.
    if (monsterJustSpawned_) {
        StartMonsterAppear();
        if (appearSound_ != nullptr) {
            appearSound_->Play(true, nullptr, 1.0f);
        }
        monsterJustSpawned_ = false;
    }
    // State 1 is entered even if SpawnNextMonster produced nothing; such a turn passes with its
    // usual length.
    auto spawn = [this] {
        SpawnNextMonster();
        showcaseState_ = 1;
        showcaseTimer_.Reset();
        dissolveStarted_ = false;
    };
    switch (showcaseState_) {
    case 0:
        if (e >= kFirstMonsterMs) {
            spawn();
        }
        break;
    case 1:
        // Tested before the dissolve, so a single long frame that jumps past both limits removes
        // the monster at once.
        if (e >= kMonsterShownMs) {
            RemoveMonster();
            showcaseState_ = 2;
            showcaseTimer_.Reset();
        } else if (e >= kDissolveOutMs && !dissolveStarted_) {
            if (disappearSound_ != nullptr) {
                disappearSound_->Play(true, nullptr, 1.0f);
            }
            // Keeps the sound and the dissolve from starting again on each later frame of this
            // state; spawn clears it for the next monster.
            dissolveStarted_ = true;
            StartMonsterDissolve();
        }
        break;
    case 2:
        if (e >= kPauseMs) {
            spawn();
        }
        break;
    default:
        break;
    }
}

// Replaces the current monster with the next of the parade, placed in the menu scene but still
// invisible. An early return leaves monsterId_ at 0 once the old monster is gone.
void CreditsMenu::SpawnNextMonster() {
    if (!showcaseOn_) {
        return;
    }
    Region* scene = GetOwner() != nullptr ? GetOwner()->GetMenuScene() : nullptr;
    // Has to come before monsterId_ is overwritten, as that id is the menu's only hold on the old
    // monster.
    RemoveMonster();
    MonsterParade& parade = Parade();
    const char* record = nullptr;
    if (firstMonster_) {
        record = kFirstMonster;
        // Shuffles the list from the back. The decrement sits in the condition because i is
        // unsigned and would wrap below zero in an ordinary countdown.
        for (size_t i = parade.records.size(); i-- > 0;) {
            // Scales the random number to 0..i, in double so that the product cannot overflow an
            // integer; min guards the upper end. For i = 10, a value of half kMax gives 5.
            const auto j =
                std::min(i, static_cast<size_t>(static_cast<double>(CRand()) * static_cast<double>(i) / CRandom::kMax));
            std::swap(parade.records[i], parade.records[j]);
        }
        firstMonster_ = false;
        parade.next = 0;
    } else {
        record = parade.records[parade.next];
        // Moves on before the record is checked, so a missing record is not tried again on the
        // next turn. After index 62 the parade returns to 0.
        parade.next = (parade.next + 1) % kMonsterCount;
    }
    // A record the game does not hold shows no monster this turn, as one that is not a monster.
    if (!HasRecord(record)) {
        return;
    }
    auto* monster = ObjectManager::Instance().CreateObjectFromFile<Monster>(record);
    if (monster == nullptr) {
        return;
    }
    // The id is kept rather than the pointer; later steps look the object up again and cope with
    // its being gone.
    monsterId_ = monster->GetObjectId();
    monster->SetVisible(false);
    // Maps the random number to a turn about the vertical axis of -25 to 25 degrees: 0 gives -25,
    // and 1073741824 gives 0.
    const float degrees = static_cast<float>(static_cast<double>(CRand()) * 50.0 / 2147483648.0 - 25.0);
    if (scene != nullptr) {
        scene->AddEntity(monster,
                         WorldCoords(scene, Coords::FromAxisAngle({0.0f, 1.0f, 0.0f}, degrees * 3.14159265f / 180.0f)),
                         true);
    }
    monster->UpdateHierarchy(0);
    if (GraphicsMeshInstance* instance = monster->GetMeshInstance();
        instance != nullptr && instance->GetMesh() != nullptr) {
        const AABB box = instance->GetMesh()->GetBoundingBox();
        // Height of the bounding box's top edge in mesh space. Tall monsters are shrunk to bring
        // it to 2.5: a top of 5 gives a scale of 0.5. Smaller ones are not enlarged.
        const float top = box.center.y + box.half.y;
        if (top > 2.5f) {
            monster->SetScale(2.5f / top);
        }
    }
    monsterJustSpawned_ = true;
}

void CreditsMenu::StartMonsterAppear() {
    StartDissolve(true);
}

void CreditsMenu::StartMonsterDissolve() {
    StartDissolve(false);
}

// Starts the dissolve on the monster and the actors attached to it, so that they come and go
// together. Does nothing if the monster no longer exists.
void CreditsMenu::StartDissolve(bool appear) {
    auto* actor = ObjectManager::Instance().GetObject<Actor>(monsterId_);
    if (actor == nullptr) {
        return;
    }
    // The monster was hidden at its spawn; without this the appearing dissolve would run on
    // something invisible.
    if (appear) {
        actor->SetVisible(true);
    }
    std::vector<Actor*> parts;
    for (uint32_t id : actor->GetAttachedIds()) {
        if (auto* attached = ObjectManager::Instance().GetObject<Actor>(id); attached != nullptr) {
            parts.push_back(attached);
        }
    }
    parts.push_back(actor);
    for (Actor* part : parts) {
        if (GraphicsMeshInstance* mesh = part->GetMeshInstance(); mesh != nullptr) {
            if (appear) {
                mesh->StartDissolveIn(255, 255, 0, "System/Textures/Cloud.tex", 0.75f);
            } else {
                mesh->StartDissolveOut(255, 255, 0, "System/Textures/Cloud.tex", 0.75f);
            }
        }
    }
}

// May be called repeatedly: an id of 0 means there is no monster, and the id is cleared at the
// end.
void CreditsMenu::RemoveMonster() {
    if (monsterId_ == 0) {
        return;
    }
    auto* entity = ObjectManager::Instance().GetObject<Entity>(monsterId_);
    Region* scene = GetOwner() != nullptr ? GetOwner()->GetMenuScene() : nullptr;
    if (entity != nullptr && scene != nullptr) {
        // Taken out of the region before it is destroyed, so the scene is not left holding a dead
        // entity.
        scene->RemoveEntity(entity);
        ObjectManager::Instance().DestroyObject(entity, __FILE__, __LINE__);
    }
    monsterId_ = 0;
}

void CreditsMenu::OnButtonClicked(MenuButton* button) {
    if (button == back_) {
        Leave();
    }
}

bool CreditsMenu::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (event.keyCode != KeyCode::kEscape) {
        return false;
    }
    // The press leaves; its release is only taken, as the screen is gone by then.
    if (event.released == 0) {
        Leave();
    }
    return true;
}

// Removes the monster while the owner's scene can still be reached, then picks the next menu: the
// main menu if the end of the game was not reached, otherwise the single player one.
void CreditsMenu::Leave() {
    RemoveMonster();
    if (GetOwner() == nullptr) {
        return;
    }
    if (!TheGameEngine().IsEndGameReached()) {
        GetOwner()->SetNextMenu(MenuId::kMain);
        return;
    }
    // Difficulty 0 announces the first unlock, 1 and 2 the second, and other values nothing. The
    // flag is cleared in each case, so the message is not repeated on the next visit.
    if (TheGameEngine().IsFinalBossDefeated()) {
        const int32_t difficulty = TheGameEngine().GetDifficulty();
        if (difficulty == 0) {
            GetOwner()->SetPendingMessage("tagDifficultyUnlock01");
        } else if (difficulty == 1 || difficulty == 2) {
            GetOwner()->SetPendingMessage("tagDifficultyUnlock02");
        }
        TheGameEngine().SetFinalBossDefeated(false);
    }
    GetOwner()->SetNextMenu(MenuId::kPlaySingle);
}

} // namespace GAME
