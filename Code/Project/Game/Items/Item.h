// The base of everything a character can carry, wear, use, sell or find on the ground. An item is
// an Actor made from a database record and at the same time an equation interface whose one own
// variable is "itemLevel". What sets two items of one record apart is their replica record
// (affixes, relic, seed); an item is rebuilt from one by CreateFromReplicaInfo and every change of
// it ends in OnReplicaInfoSet. The base carries the classification (which picks the name colour,
// text style and sparkle), the requirements and their tests, the plain cost, the drop and landing
// sounds, the display name and rollover lines, and the behaviour of an item lying in the world.
//
// Owned by the ObjectManager and held by id by containers, the world and the cursor; its drop
// sounds are ObjectManager objects too, held by id and destroyed with the item. Records load on
// the level-loading thread; everything else is main thread only.
#pragma once

#include "Engine/Entities/Actor.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Text/DesignerEquation.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class Character;
class CharacterStats;
class CombatAttributeAccumulator;
class GraphicsTexture;
class SkillAttributeAccumulator;
class SoundPak;
struct DescriptionLine;
struct RacialBonusSum;

/// The classification numbers the game rules give the "itemClassification" names. No name gives
/// 7: gold, sacks, dyes and instant rewards take it, and it shows no rarity.
enum class ItemClassification : int32_t {
    Common = 0,
    Magical = 1,
    Rare = 2,
    Epic = 3,
    Legendary = 4,
    Broken = 5,
    Potion = 6,
    Relic = 8,
    Quest = 9,
};

/// The cursor mode an item asks the inventory windows for; the windows make the handler.
enum class ItemCursorKind : int32_t {
    None = 0,
    ItemMove = 1,     ///< carrying the item
    OneShotUse = 2,   ///< potions and dyes
    RelicCombine = 3, ///< relics and charms
};

/// The merchant tab an item is sold under.
enum class MarketCategory : int32_t { Armor = 1, Melee = 2, RangedAndMagical = 3, Other = 4 };

class Item : public Actor, public EquationInterface_Algebra {
    GAME_DECLARE_CLASS(Item)

public:
    static constexpr const char* kDefaultWaterDropSound = "records/sounds/soundpak/bodyfalls/FallMdGooPak.dbr";
    /// The surface kind of water in a physics contact.
    static constexpr int32_t kWaterSurface = 7;
    static constexpr int32_t kSparkleMinimumMs = 3000;
    static constexpr int32_t kSparkleSpanMs = 2000;
    /// The character attributes "characterGlobalReqReduction" and "characterLevelReqReduction".
    static constexpr int32_t kGlobalReqReductionAttribute = 44;
    static constexpr int32_t kLevelReqReductionAttribute = 45;

    Item();
    ~Item() override;

    /// Creates the item of the record's base name under the record's object id (0: a new one),
    /// copies the record into it and rebuilds it. Null when the name makes no object; an object
    /// that is not an item is destroyed.
    static Item* CreateFromReplicaInfo(const ItemReplicaInfo& info);

    // --- Operations every item kind may replace ---

    virtual ItemCursorKind CreateCursorHandler() const { return ItemCursorKind::ItemMove; }
    /// The cursor mode of a second gesture; no item kind has one.
    virtual ItemCursorKind CreateSecondaryCursorHandler() const { return ItemCursorKind::None; }
    /// Runs whenever the current replica record changes; the base marks it applied.
    virtual void OnReplicaInfoSet();
    virtual void PlayDropSound();
    virtual void PlayLandingSound(int32_t surfaceKind);
    virtual void ArmLandingSound() { landingSoundPending_ = true; }
    /// The inventory picture; none in the base. Loaded on first use and kept.
    virtual GraphicsTexture* GetBitmap();
    /// The short text drawn over the picture (stack and shard counts); nothing in the base.
    virtual void AppendIconText(std::wstring& text) const {}
    virtual GraphicsTexture* GetRelicBitmap() { return nullptr; }
    /// The rollover: the name line, then the item text.
    virtual void AppendDescription(Character* character, std::vector<DescriptionLine>& lines);
    virtual void AppendNameLine(std::vector<DescriptionLine>& lines) const;
    /// Set only while a merchant window builds the item's rollover.
    virtual void SetMarketDisplay(bool flag) { marketDisplay_ = flag; }
    virtual void AppendRequirementLines(Character* character, std::vector<DescriptionLine>& lines) const;

    // The item's share of a character's attributes, collected while the item is worn; nothing in
    // the base.
    virtual void AddCharAttributes(CharacterStats& stats, uint32_t level) const {}
    virtual void AddSkillAttributes(SkillAttributeAccumulator& accumulator, uint32_t level) const {}
    virtual void AddDamageAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const {}
    virtual void AddDamageModifiers(CombatAttributeAccumulator& accumulator, uint32_t level) const {}
    virtual void AddRetaliationAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const {}
    virtual void AddDefenseAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const {}
    virtual void AddRacialDamageBonus(const std::vector<std::string>& races, RacialBonusSum& sum) const {}
    virtual void AddRacialDefenseBonus(const std::vector<std::string>& races, RacialBonusSum& sum) const {}

    virtual uint32_t GetLevelRequirement() const { return levelRequirement_; }
    virtual uint32_t GetStrengthRequirement() const { return strengthRequirement_; }
    virtual uint32_t GetDexterityRequirement() const { return dexterityRequirement_; }
    virtual uint32_t GetIntelligenceRequirement() const { return intelligenceRequirement_; }
    /// The level against its requirement reduced by the character's attribute 45.
    virtual bool MeetsReducedRequirements(Character* character) const;
    /// 1 head, 2 neck, 3 upper body, 4 lower body, 5 finger, 6 forearm, 7 off hand, 8 weapon
    /// hand, 9 clothing, 0 none.
    virtual int32_t GetBodyLocation() const { return 0; }
    /// Hand kind bits: 1 melee left, 2 melee right, 4 bow, 8 spear, 16 staff, 32 shield.
    virtual int32_t GetRightHandKind() const { return 0; }
    virtual int32_t GetLeftHandKind() const { return 0; }
    virtual MarketCategory GetMarketCategory() const { return MarketCategory::Other; }
    /// No point name attaches the item invisibly with an empty point.
    virtual void AttachTo(Actor& actor, const char* pointName);
    virtual void DetachFrom(Actor& actor);
    virtual void RefreshRelicInfo() {}
    virtual void GetReplicaInfo(ItemReplicaInfo& out) const { out = replica_; }
    /// The first "itemCost" value raised by "itemCostScalePercent", rounded.
    virtual uint32_t GetCost() const;
    /// "itemLevel"; false for any other name.
    virtual bool GetItemVariable(const std::string& name, float& value) const;
    /// The record and replica fields, to the engine log.
    virtual void DumpInfo() const;
    /// The display name and then the item text, with nothing between them.
    virtual void AppendNameAndText(std::wstring& text) const;
    virtual int32_t GetClassification() const { return classification_; }
    /// Gives an item that never had a replica record one, with a seed from the game rules.
    virtual void EnsureReplicaInfo();
    virtual float GetTotalAttributeCount() const { return 0.0f; }

    // --- Entity and actor ---

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    /// A quest item lying in the world adds its label; no other item adds one.
    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    /// Plays the landing sound once per ArmLandingSound.
    void OnCollision(const Contact& contact) override;
    /// Puts the item back on the ground below where it fell out.
    void OnBelowKillHeight() override;
    void InitialUpdate() override;
    void WriteReplicationData(NetPacketWriter& writer) const override;
    void ReadReplicationData(NetPacketReader& reader) override;
    void ApplyReplicationData() override;
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;
    /// Counts down the sparkle of a classified item lying in the world.
    void Update(int elapsedMs) override;
    /// The classification colour, then the localised description, without line breaks, trimmed.
    std::wstring GetDisplayName(bool flag) const override;
    bool IsSolid() const override { return false; }
    bool IsReplicated() const override { return true; }
    bool IsKeptInLevelState() const override { return true; }
    bool IsDynamic() const override { return true; }
    bool GetVariable(const std::string& name, float& value) override { return GetItemVariable(name, value); }

    // --- Requirements ---

    /// All four met at once, or else the reduced requirements decide.
    bool MeetsRequirements(Character* character, uint32_t strength, uint32_t dexterity, uint32_t intelligence) const;
    /// r less r x p / 100, rounded; a requirement of 0 is always met.
    static bool MeetsReducedRequirement(float value, float requirement, float percent);
    static float ReducedRequirement(float requirement, float percent);
    /// One line of text style 14 choosing among "MeetsRequirement",
    /// "MeetsRequirementWithReduction", "FailsRequirementWithReduction" and "FailsRequirement";
    /// nothing for a requirement of 0 or less.
    static void AppendRequirementLine(const char* name, float value, float requirement, float percent,
                                      std::vector<DescriptionLine>& lines);

    /// A sound pack of the record's key, 0 when the name is empty or makes none.
    static uint32_t CreateSound(const LoadTable& record, const char* key, const char* defaultName);

    // --- State ---

    /// The character the item is attached to, or null.
    Character* GetHolderCharacter() const;
    uint32_t GetHolderId() const { return holderId_; }
    void SetOwnerBodyType(int32_t bodyType) { ownerBodyType_ = bodyType; }
    int32_t GetOwnerBodyType() const { return ownerBodyType_; }
    void SetPickUpAvailable(bool flag) { pickUpAvailable_ = flag; }
    bool IsPickUpAvailable() const { return pickUpAvailable_; }
    bool IsQuestItem() const { return classification_ == static_cast<int32_t>(ItemClassification::Quest); }
    bool IsMarketDisplay() const { return marketDisplay_; }
    bool IsReplicaInfoApplied() const { return replicaInfoApplied_; }
    bool IsLandingSoundPending() const { return landingSoundPending_; }
    bool CannotPickUpMultiple() const { return cannotPickUpMultiple_; }
    uint32_t GetItemLevel() const { return itemLevel_; }
    const std::vector<uint32_t>& GetItemCostList() const { return itemCost_; }
    float GetCostScalePercent() const { return costScalePercent_; }
    const std::string& GetItemTextTag() const { return itemTextTag_; }
    const ItemReplicaInfo& GetCurrentReplicaInfo() const { return replica_; }
    /// Replaces the current record and rebuilds the item; object id and base name stay the
    /// item's own.
    void SetReplicaInfo(const ItemReplicaInfo& info);
    /// Raises the classification when the record's "itemClassification" ranks higher.
    void RaiseClassification(const LoadTable& record);
    void ShowSparkle();
    int32_t GetSparkleCountdown() const { return sparkleCountdownMs_; }

protected:
    /// The localised "description", without the colour text.
    std::wstring GetLocalizedDescription() const;
    /// Copies a record into the current one, keeping the item's own id and base name.
    void CopyReplicaInfo(const ItemReplicaInfo& info);
    void SetRequirements(uint32_t strength, uint32_t dexterity, uint32_t intelligence, uint32_t level);
    /// The picture of the name, loaded into `texture` on first use and kept there; null for an
    /// empty name or without graphics.
    static GraphicsTexture* LoadPicture(GraphicsTexture*& texture, const std::string& name);
    /// Gives the loaded pictures back to the graphics engine.
    static void ReleasePictures(std::initializer_list<GraphicsTexture*> textures);
    /// The effect of the record's "trailEffect", stopped and attached to the item; 0 when the key
    /// is empty or names no effect.
    uint32_t CreateTrailEffect(const LoadTable& record);
    /// Runs the trail while the item has a physics body, that is while it lies in the world, and
    /// stops it otherwise; `running` keeps which of the two it does.
    void FollowTrail(uint32_t trailId, bool& running);

    ItemReplicaInfo replica_;
    ItemReplicaInfo receivedReplica_;
    std::vector<uint32_t> itemCost_;
    float costScalePercent_ = 0.0f;
    int32_t ownerBodyType_ = 0;
    int32_t classification_ = 0;
    uint32_t itemLevel_ = 0;
    uint32_t strengthRequirement_ = 0;
    uint32_t dexterityRequirement_ = 0;
    uint32_t intelligenceRequirement_ = 0;
    uint32_t levelRequirement_ = 0;
    std::string prefixNameTag_;
    std::string suffixNameTag_;
    std::string itemTextTag_;
    bool cannotPickUpMultiple_ = false;
    bool marketDisplay_ = false;
    bool pickUpAvailable_ = true;
    uint32_t holderId_ = 0;
    uint32_t dropSoundId_ = 0; ///< SoundPak ids, 0 when the record names none
    uint32_t dropSound3DId_ = 0;
    uint32_t dropSoundWaterId_ = 0;
    bool landingSoundPending_ = true;
    bool replicaInfoApplied_ = false;
    int32_t sparkleCountdownMs_ = 0;
    float sparkleIntervalMin_ = 3.0f;
    float sparkleIntervalMax_ = 5.0f;
};

} // namespace GAME
