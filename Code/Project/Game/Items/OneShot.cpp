/*
 * Gives single-use items their effects and their texts. Load keeps the picture names, the bonus
 * and the ids of a sound and a trail effect, and the destructor gives those two objects back. Each
 * Use plays the sound and then adds its own effect: potions, sacks and rewards apply the bonus to
 * the character, gold goes through the game engine for the local player only, and a dye changes a
 * player's texture. Use never removes the item itself; that is left to the caller. Gold keeps its
 * amount in the replica's var1 and mirrors it into the bonus.
 */
#include "Game/Items/OneShot.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Strings/Strings.h"

namespace GAME {

GAME_REGISTER_CLASS(OneShot, Item);
GAME_REGISTER_CLASS(OneShot_Potion, OneShot);
GAME_REGISTER_CLASS(OneShot_PotionHealth, OneShot_Potion);
GAME_REGISTER_CLASS(OneShot_PotionMana, OneShot_Potion);
GAME_REGISTER_CLASS(OneShot_Gold, OneShot);
GAME_REGISTER_CLASS(OneShot_Sack, OneShot);
GAME_REGISTER_CLASS(OneShot_Dye, OneShot);
GAME_REGISTER_CLASS(OneShot_InstantReward, OneShot);

namespace {

/// The classification of gold, sacks, dyes and rewards: no name, the default text style.
constexpr int32_t kUnnamedClassification = 7;

// Separates effects that belong to one machine, such as the potion hint and the gold grant, from
// those that run for whichever character uses the item.
bool IsLocalPlayer(const Character& character) {
    return TheGameEngine().GetLocalPlayerId() == character.GetObjectId();
}

} // namespace

OneShot::OneShot() = default;

OneShot::~OneShot() {
    ObjectManager& objects = ObjectManager::Instance();
    // Id 0 means that nothing was created, and an object that is already gone is passed over.
    for (uint32_t id : {useSoundId_, trailEffectId_}) {
        if (Object* object = id != 0 ? objects.GetObject(id) : nullptr) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
    ReleasePictures({bitmap_});
}

void OneShot::Load(const LoadTable& record) {
    Item::Load(record);
    bitmapName_ = record.GetString("bitmap", "");
    upButtonName_ = record.GetString("bitmapButtonUp", "");
    downButtonName_ = record.GetString("bitmapButtonDown", "");
    bonus_.Load(record);
    // The record gives seconds and the field holds whole milliseconds, with any fraction cut off:
    // 1.5 becomes 1500.
    useDelayMs_ = static_cast<int32_t>(record.GetFloat("useDelayTime", 0.0f) * 1000.0f);
    useSoundId_ = CreateSound(record, "useSound", "");
    trailEffectId_ = CreateTrailEffect(record);
}

void OneShot::Update(int elapsedMs) {
    Item::Update(elapsedMs);
    FollowTrail(trailEffectId_, trailRunning_);
}

GraphicsTexture* OneShot::GetBitmap() {
    return LoadPicture(bitmap_, bitmapName_);
}

void OneShot::PlayUseSound(Character& character) const {
    // The sound is looked up by id at each use, so one that no longer exists is simply not played.
    if (SoundPak* sound = useSoundId_ != 0 ? ObjectManager::Instance().GetObject<SoundPak>(useSoundId_) : nullptr) {
        sound->Play3D(character.GetCoords().GetOrigin(), false, true);
    }
}

void OneShot::Use(Character& character) {
    PlayUseSound(character);
}

// ---- Potions -------------------------------------------------------------------------------

OneShot_Potion::OneShot_Potion() {
    classification_ = static_cast<int32_t>(ItemClassification::Potion);
}

OneShot_PotionHealth::OneShot_PotionHealth() {
    statisticsKind_ = 1;
}

OneShot_PotionMana::OneShot_PotionMana() {
    statisticsKind_ = 1;
}

int32_t OneShot_Potion::GetStackLimit() const {
    return TheGameEngine().GetGameEngineTable().GetInt("potionStackLimit", stackLimit_);
}

uint32_t OneShot_Potion::GetStackCost() const {
    // stackedCount_ leaves out the potion that heads the stack, hence the + 1: with 3 potions
    // stacked on it the price is four times the single cost.
    return Item::GetCost() * static_cast<uint32_t>(stackedCount_ + 1);
}

void OneShot_Potion::AppendIconText(std::wstring& text) const {
    // A lone potion shows no number; with one potion stacked on it the text reads 2.
    if (stackedCount_ > 0) {
        text += LocalizationManager::Instance().Format("IntFormat", stackedCount_ + 1);
    }
}

void OneShot_Potion::Use(Character& character) {
    if (IsLocalPlayer(character)) {
        TheGameEngine().GetHintState().potionUsed = true;
    }
    PlayUseSound(character);
    // The count stops at 0, since a lone potion has nothing stacked on it to take off.
    stackedCount_ = std::max(0, stackedCount_ - 1);
    // Potions pass their own statistics kind, 1 for health and mana, where sacks and rewards pass
    // 0.
    character.ApplyReward(bonus_, statisticsKind_, 1);
}

// ---- Gold ----------------------------------------------------------------------------------

OneShot_Gold::OneShot_Gold() {
    classification_ = kUnnamedClassification;
}

// The bonus is set from the truncated var1 and not from the argument, so the two agree: 12.9 gives
// 12 in both. The amount must not be negative, because var1 is unsigned.
void OneShot_Gold::SetAmount(float amount) {
    replica_.var1 = static_cast<uint32_t>(amount);
    bonus_.gold = static_cast<int32_t>(replica_.var1);
}

uint32_t OneShot_Gold::GetAmount() const {
    return replica_.var1;
}

void OneShot_Gold::OnReplicaInfoSet() {
    OneShot::OnReplicaInfoSet();
    // The base call comes first; this one then brings the bonus in line with the var1 that
    // arrived, or Use would hand out a stale amount.
    SetAmount(static_cast<float>(replica_.var1));
}

void OneShot_Gold::Use(Character& character) {
    PlayUseSound(character);
    // The sound plays for any character, but the grant is made only where the character is the
    // local player. Without this return, each machine running Use would share the gold again.
    if (!IsLocalPlayer(character)) {
        return;
    }
    TheGameEngine().ShareBonus(bonus_, character.GetCoords().GetOrigin(), character.GetObjectId());
}

std::wstring OneShot_Gold::FormatGold() const {
    return LocalizationManager::Instance().Format("tagGoldFormat", static_cast<int32_t>(GetAmount()),
                                                  GetLocalizedDescription());
}

std::wstring OneShot_Gold::GetDisplayName(bool flag) const {
    std::wstring name = TheGameEngine().GetRarityColor(GetClassification());
    name += FormatGold();
    return TrimWideSpaces(StripLineBreakCodes(name));
}

// The colour is given here as a line style, so the text goes without the colour prefix that
// GetDisplayName puts in front.
void OneShot_Gold::AppendNameLine(std::vector<DescriptionLine>& lines) const {
    const int32_t style = TheGameEngine().GetRarityTextStyle(GetClassification());
    lines.emplace_back(style, TrimWideSpaces(FormatGold()), false);
}

// ---- Sacks, dyes and rewards ---------------------------------------------------------------

OneShot_Sack::OneShot_Sack() {
    classification_ = kUnnamedClassification;
}

void OneShot_Sack::Use(Character& character) {
    PlayUseSound(character);
    character.ApplyReward(bonus_, 0, 1);
}

OneShot_InstantReward::OneShot_InstantReward() {
    classification_ = kUnnamedClassification;
}

void OneShot_InstantReward::Use(Character& character) {
    PlayUseSound(character);
    character.ApplyReward(bonus_, 0, 1);
}

OneShot_Dye::OneShot_Dye() {
    classification_ = kUnnamedClassification;
}

void OneShot_Dye::Load(const LoadTable& record) {
    OneShot::Load(record);
    maleTexture_ = record.GetString("maleTexture", "");
    femaleTexture_ = record.GetString("femaleTexture", "");
}

void OneShot_Dye::Use(Character& character) {
    PlayUseSound(character);
    // This check is what permits the cast to Player below.
    if (!character.IsA<Player>()) {
        return;
    }
    const int32_t bodyType = character.GetGenderProfile();
    // Body type 2 picks the female texture, 1 the male one, and any other value an empty name,
    // which leaves the player's texture alone. The expression yields a temporary string that the
    // reference keeps alive until the end of the function.
    const std::string& texture = bodyType == 2 ? femaleTexture_ : bodyType == 1 ? maleTexture_ : std::string();
    if (!texture.empty()) {
        static_cast<Player&>(character).SetPlayerTextureName(texture);
    }
}

void OneShot_Dye::AppendDescription(Character* character, std::vector<DescriptionLine>& lines) {
    OneShot::AppendDescription(character, lines);
    if (!IsMarketDisplay()) {
        lines.emplace_back(0, L" ", false);
        lines.emplace_back(25, LocalizationManager::Instance().Format("SimpleStringFormat", "tagDyeDirections"), false);
    }
}

} // namespace GAME
