// The two kinds of non-player character that offer a service instead of a story. A merchant opens
// its market when engaged ("GameEvent_ActivateNPCMarket") and names the market stock record of
// each difficulty; a skill reallocator asks the HUD to open the skill window in reallocation mode.
// Both speak through a merchant conversation pack with four line groups (greeting, long greeting,
// short greeting, goodbye). A merchant wears the shield marker of its trade, a reallocator a
// marker of its own. Owned by the ObjectManager; main thread after the record load.
#pragma once

#include "Game/Characters/Npc.h"

#include <cstdint>
#include <string>

namespace GAME {

/// The trade of a merchant: "Generic" 0, "Mage" 1, "Melee" 2; any other text 0.
enum class MerchantType : int32_t { Generic = 0, Mage = 1, Melee = 2 };
MerchantType MerchantTypeFromString(const std::string& text);

class NpcMerchant : public Npc {
    GAME_DECLARE_CLASS(NpcMerchant)

public:
    static constexpr const char* kGeneralShield = "Records/Effects/ObjectEffects/ShieldGeneral01.dbr";
    static constexpr const char* kMageShield = "Records/Effects/ObjectEffects/ShieldMage01.dbr";
    static constexpr const char* kMeleeShield = "Records/Effects/ObjectEffects/ShieldMelee01.dbr";

    NpcMerchant();
    ~NpcMerchant() override;

    void Load(const LoadTable& record) override;
    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    void OnAddedToLevel(Level& level) override;
    void OnRemovedFromLevel(Level& level) override;
    void Update(int elapsedMs) override;
    bool CanBeLooted() const override { return true; }
    void Engage(uint32_t characterId, bool flag1, bool flag2) override;
    void StartConversation(uint32_t characterId) override;
    bool IsMerchant() const override { return true; }
    void PlayDialogSound(const SoundDescriptor& sound) override;
    void SetDialogPak(const std::string& recordName, TriggerAction* action, bool noPrimaryDialog) override;
    bool IsNpc() const override { return true; }

protected:
    std::unique_ptr<DialogPak> MakeDialogPak(const std::string& recordName) const override;

public:
    MerchantType GetMerchantType() const { return merchantType_; }
    void AppendMerchantTypeText(std::wstring& text) const;
    const std::string& GetMarketFileName() const { return marketFileName_; }
    const std::string& GetMerchantTypeTag() const { return merchantTypeTag_; }
    /// The description, " - " and the trade.
    std::wstring GetTitle() const;
    void SelectLongGreeting();
    void SelectGoodbye();
    bool PlaysGreeting() const { return playsGreeting_; }

private:
    std::string marketFileName_;
    MerchantType merchantType_ = MerchantType::Generic;
    std::string merchantTypeTag_;
    bool playsGreeting_ = true;
};

class NpcSkillReallocator : public Npc {
    GAME_DECLARE_CLASS(NpcSkillReallocator)

public:
    static constexpr const char* kMarker = "Records/Effects/ObjectEffects/Reallocation01.dbr";

    NpcSkillReallocator();
    ~NpcSkillReallocator() override;

    void Load(const LoadTable& record) override;
    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    bool CanBeLooted() const override { return true; }
    void Engage(uint32_t characterId, bool flag1, bool flag2) override;
    void SetDialogPak(const std::string& recordName, TriggerAction* action, bool noPrimaryDialog) override;
    bool IsNpc() const override { return true; }

    /// Plays a goodbye line when the skill window closes.
    void SayGoodbye();

protected:
    std::unique_ptr<DialogPak> MakeDialogPak(const std::string& recordName) const override;
};

} // namespace GAME
