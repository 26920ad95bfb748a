/*
 * Puts game command packets into bytes and back, and makes an empty packet of the right class for
 * a type id. Each Walk names a packet's fields once, in wire order, and the walker passed in
 * decides whether they are read, described as text or handled another way, so reading and writing
 * cannot drift apart. Reordering, adding or retyping a call changes the format for both ends of a
 * connection. The Walk bodies are templates visible only here, so the explicit instantiations
 * further down generate the code for them. CreateConfigCommandPacket then maps ids to classes, and
 * a new packet needs a Walk, an instantiation and a case there.
 */
#include "Engine/Network/ConfigCommandPackets.h"

#include "Engine/Network/PacketWalkers.h"

namespace GAME {

namespace {

/// Every command packet begins with its actor.
template <class Walker, class Packet>
void WalkParent(Walker& w, Packet& packet) {
    // Packet is a template parameter, so any class with a ParentId member that SmartObjectId
    // accepts can be passed. Packets that have no actor, such as the party, gold and bonus ones,
    // must not call this, or their first field would be preceded by an id the other end does not
    // expect.
    w.SmartObjectId("Parent ID: ", packet.ParentId);
}

} // namespace

// EquipLocation travels as a plain number after the item. Nothing here checks its range, so a
// receiver has to treat it as an unverified value.
template <class Walker>
void AttachItemConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Item ID: ", ItemId);
    w.Int32("Equip Location: ", EquipLocation);
}

// ReleasePet and RemoveInventoryItem walk the same shape, an actor and one UInt32. The bytes alone
// do not tell the three apart; the type id given to CreateConfigCommandPacket does.
template <class Walker>
void DetachItemConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Item ID: ", ItemId);
}

template <class Walker>
void ReleasePetConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Pet ID: ", PetId);
}

template <class Walker>
void DropItemConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Item ID: ", ItemId);
    // The drop offset has two parts, X and Z. No Y travels, so a receiver that needs a height must
    // get it elsewhere.
    w.Float("X: ", OffsetX);
    w.Float("Z: ", OffsetZ);
}

template <class Walker>
void DropItemFromEquipLocConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Item ID: ", ItemId);
    w.Int32("Equip Location: ", EquipLocation);
    // This bool is followed by no padding, unlike the ones in the skill state and team packets.
    // Adding padding here to match them would change the packet's length.
    w.Bool("Toss: ", Toss);
}

template <class Walker>
void UseItemConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Item ID: ", ItemId);
    w.Bool("Destory: ", Destroy);
}

template <class Walker>
void UseRelicConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    // The relic comes before the item it is used on. Both are UInt32, so swapping the two calls
    // would still compile and read without error, but would exchange their meaning.
    w.UInt32("Relic ID: ", RelicId);
    w.UInt32("Item ID: ", ItemId);
}

template <class Walker>
void PickupItemConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    // The item is walked as a SmartObjectId here, while the attach, detach, drop and use packets
    // walk theirs as UInt32. The encoding belongs to the packet and cannot be inferred from the
    // field's name or label.
    w.SmartObjectId("Item ID: ", ItemId);
}

template <class Walker>
void RemoveInventoryItemConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Item ID: ", ItemId);
}

// The skill and its two modifiers are given by record name together with their levels, in matching
// order: skill, first modifier, second modifier. SkillId is a UInt32 here, not the 16-bit skill
// number that the projectile, spawn and skill state packets carry.
template <class Walker>
void CreateRemoveSkillBuffConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Skill ID: ", SkillId);
    w.Int32("Level: ", Level);
    w.Int32("Mod Level 1: ", ModLevel1);
    w.Int32("Mod Level 2: ", ModLevel2);
    w.RecordName("Skill Name: ", SkillName);
    w.RecordName("Mod Name 1: ", ModName1);
    w.RecordName("Mod Name 2: ", ModName2);
    w.Int32("Time To Live: ", TimeToLive);
    w.UInt32("Caster ID: ", CasterId);
}

// Works out from the current fields which optional parts will travel, so it must be called after
// the packet is filled in. For example, UseWeapon true, HitIteration 0 and three targets give
// kUseWeaponBit and kTargetListBit; with a single target the second would be kOneTargetBit.
uint8_t SkillTargetResultConfigCmdPacket::GetResultFlags() const {
    uint8_t flags = UseWeapon ? kUseWeaponBit : 0;
    if (HitIteration != 0) {
        flags |= kHitIterationBit;
    }
    // At most one of the two target bits is set. A single target gets its own bit so that it can
    // travel as a bare id without the list around it, and with no targets neither bit is set and
    // nothing is sent for them.
    if (TargetIds.GetCount() > 1) {
        flags |= kTargetListBit;
    } else if (TargetIds.GetCount() == 1) {
        flags |= kOneTargetBit;
    }
    return flags;
}

// Unlike the other command packets, this one starts with a flag byte and the actor comes second.
// The flags say which of the later parts are present, so the byte has to be walked before any
// branch that tests it.
template <class Walker>
void SkillTargetResultConfigCmdPacket::Walk(Walker& w) {
    uint8_t flags = 0;
    // A reader has no field values yet, so its flags stay 0 until the UInt8 call below fills them
    // from the packet. The other walkers compute them from the fields instead.
    if constexpr (!Walker::kReading) {
        flags = GetResultFlags();
    }
    w.UInt8(nullptr, flags);
    WalkParent(w, *this);
    w.UInt16OrNone("Skill Number: ", SkillNumber);
    w.UInt16("Seed: ", Seed);
    w.UInt32("Weapon ID: ", WeaponId);
    if constexpr (Walker::kDescribing) {
        // The dump shows every field, whatever the flags say travels.
        w.Bool("Use weapon flag: ", UseWeapon);
        w.WorldCoords("Origin Coords: ", OriginCoords);
        w.Int32("Hit Iteration: ", HitIteration);
        w.SmartObjectIdList("Target IDs:", "Target ", TargetIds);
        // The dump ends here. The branch below is discarded at compile time for a describing
        // walker, so a field added to the packet must be added to both branches to be sent and
        // also shown.
        return;
    } else {
        w.WorldCoords(nullptr, OriginCoords);
        if ((flags & kHitIterationBit) != 0) {
            // The iteration is walked as an Int8 here, though the dump above and CreateProjectile
            // walk theirs as Int32. It therefore has to fit in 8 bits to arrive unchanged.
            w.Int8(nullptr, HitIteration);
        } else if constexpr (Walker::kReading) {
            // A missing iteration means 0, since the bit is set for any other value. The reader
            // stores that 0 itself; a writer has nothing to do in this case.
            HitIteration = 0;
        }
        // The list bit is tested first, so it wins if a received byte has both target bits set. If
        // neither is set, no bytes are taken and TargetIds stays as it was, which is why reading
        // expects a freshly made packet.
        if ((flags & kTargetListBit) != 0) {
            w.SmartObjectIdList(nullptr, nullptr, TargetIds);
        } else if ((flags & kOneTargetBit) != 0) {
            if constexpr (Walker::kReading) {
                // The id is read into a new element first and then moved into TargetIds, which
                // owns it from then on. After the move target is empty and must not be used.
                std::unique_ptr<SmartObjectId> target = TargetIds.NewElement();
                w.SmartObjectId(nullptr, *target);
                TargetIds.Add(std::move(target));
            } else {
                // Index 0 exists here because a walker that is not reading got its flags from
                // GetResultFlags, which sets kOneTargetBit only when the count is exactly 1.
                w.SmartObjectId(nullptr, *TargetIds.GetAt(0));
            }
        }
        if constexpr (Walker::kReading) {
            // The weapon flag has no field of its own on the wire; its bit in the first byte is
            // its sole carrier. Without this line a reader would lose it.
            UseWeapon = (flags & kUseWeaponBit) != 0;
        }
    }
}

template <class Walker>
void CreateProjectileConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt16OrNone("Skill Number: ", SkillNumber);
    w.UInt32("Projectile ID: ", ProjectileId);
    w.UInt32("Weapon ID: ", WeaponId);
    w.WorldCoords("Origin: ", Origin);
    // The target object and the target point both travel, whichever of them the skill makes use
    // of, so the layout does not depend on the kind of target.
    w.SmartObjectId("Target ID: ", TargetId);
    w.WorldVec3("Point: ", TargetPoint);
    w.UInt16("Seed: ", Seed);
    w.Int32("Hit Iteration:", HitIteration);
}

template <class Walker>
void SpawnObjectConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt16OrNone("Skill Number: ", SkillNumber);
    w.WorldCoords("Origin: ", Origin);
    // The target is a plain UInt32 here, while CreateProjectile and ActivateSkill walk theirs as a
    // SmartObjectId. Making them alike would change this packet's format.
    w.UInt32("Target Id: ", TargetId);
    w.WorldCoordsList("Spawn Coords:", "Coords ", SpawnCoords);
    // The label is a pattern with a %d in it, whereas the coordinate and object id lists take a
    // plain prefix. The ids and the coordinates are walked as two separate lists, and this code
    // does not tie their lengths together.
    w.WordList("Spawn IDs:", "    Id %d: ", SpawnIds);
    w.Int16(nullptr, SpawnValue);
}

template <class Walker>
void SkillStateUpdateConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt16OrNone("Skill Number: ", SkillNumber);
    w.Int32("Level: ", Level);
    w.Bool("Enabled: ", Enabled);
    // The padding belongs to the format and has to be kept in step with the bools before it. With
    // one byte for a bool, Enabled and 3 bytes of padding make 4.
    w.Padding(3);
}

template <class Walker>
void SkillActiveStateUpdateConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt16OrNone("Skill Number: ", SkillNumber);
    w.Int32("Sub Level: ", SubLevel);
    w.Bool("Active: ", Active);
    w.Bool("Transition: ", Transition);
    // Two bools come before this, so 2 bytes fill the group of 4, where the packet above needs 3
    // after its single bool. Another bool here would take the place of one padding byte.
    w.Padding(2);
}

template <class Walker>
void ActivateSkillConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt16OrNone("Skill Index: ", SkillIndex);
    w.SmartObjectId("Target ID: ", TargetId);
    w.WorldVec3("Target Point: ", TargetPoint);
}

template <class Walker>
void FixedItemStateChangeConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.Int32("State:     ", State);
    w.SmartObjectId("Target ID: ", TargetId);
    w.Bool("Do Sound:  ", DoSound);
}

// The primary target travels apart from the list, and nothing here adds it to the list or removes
// it. FixedItemSkillTarget has the same layout, so the type id is what separates the two.
template <class Walker>
void FixedItemTargetConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.SmartObjectId("Primary Target ID: ", PrimaryTargetId);
    w.SmartObjectIdList("Secondary Target IDs:", "Target ", SecondaryTargetIds);
}

template <class Walker>
void FixedItemSkillTargetConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.SmartObjectId("Primary Target ID: ", PrimaryTargetId);
    w.SmartObjectIdList("Skill Target IDs:", "Target ", SkillTargetIds);
}

template <class Walker>
void StrategicMovementTargetConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.SmartObjectIdList("Target IDs:", "Target ", TargetIds);
}

template <class Walker>
void RequestAllyAttackConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.SmartObjectId("Requester ID: ", RequesterId);
    // The requester is a SmartObjectId but the target is a UInt32, so the two ids in this packet
    // are not interchangeable.
    w.UInt32("Target ID: ", TargetId);
}

template <class Walker>
void RequestAllyMoveConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.SmartObjectId("Requester ID: ", RequesterId);
    w.WorldVec3("Target point: ", TargetPoint);
}

// One body serves several packets whose payload is an actor and an amount. Type affects only the
// label: DecrementBaseMana is shown as "Decrement Amount: ", IncrementBaseLife as "Increment
// Amount: ". The amount is walked unchanged, without a sign flip for decrements, so a receiver
// learns the direction from the packet's type.
template <ConfigCommandType Type>
template <class Walker>
void BaseAmountConfigCmdPacket<Type>::Walk(Walker& w) {
    constexpr bool kDecrement =
        Type == ConfigCommandType::DecrementBaseLife || Type == ConfigCommandType::DecrementBaseMana;
    WalkParent(w, *this);
    w.Int32(kDecrement ? "Decrement Amount: " : "Increment Amount: ", Amount);
}

template <class Walker>
void PlaySoundConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.UInt32("Sound Index: ", SoundIndex);
}

template <class Walker>
void ShowCharacterConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.Bool("Visible: ", Visible);
}

template <class Walker>
void StartStopDamageEffectConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.Bool("Start: ", Start);
    w.Int32("Type: ", EffectType);
}

template <class Walker>
void SetCausesAngerConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.Bool("CausesAnger: ", CausesAnger);
}

template <class Walker>
void SetInvincibleConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.Bool("Invincible: ", Invincible);
}

// The team is sent as its three parts. IsSet travels even when it is false, and Major and Minor
// are sent then as well, so the packet's length does not depend on whether a team is set. The
// padding brings the bool up to 4 bytes, counting one byte for the bool.
template <class Walker>
void SetTeamConfigCmdPacket::Walk(Walker& w) {
    WalkParent(w, *this);
    w.Int32(nullptr, Team.Major);
    w.Int32(nullptr, Team.Minor);
    w.Bool(nullptr, Team.IsSet);
    w.Padding(3);
}

// Joining and inviting share this layout and differ in the label and the type. There is no actor
// in front: the player id is the first field, so WalkParent must not be called here.
template <ConfigPacketType Type>
template <class Walker>
void PartyConfigCmdPacket<Type>::Walk(Walker& w) {
    w.UInt32(Type == ConfigPacketType::JoinParty ? "Joining Player: " : "Inviting Player: ", PlayerId);
    w.Int32("Party: ", PartyId);
}

template <class Walker>
void GiveGoldPacket::Walk(Walker& w) {
    w.UInt32("PlayerID: ", PlayerId);
    w.Int32("GoldAmount: ", GoldAmount);
}

// Common first part of both bonus packets. A field added or moved here changes the format of both,
// and whatever each packet adds of its own follows after OriginatorId.
template <class Walker>
void BonusPacketFields::WalkBonus(Walker& w) {
    w.Float("Life Points: ", LifePoints);
    w.Float("Life Percent: ", LifePercent);
    w.Float("Mana Points: ", ManaPoints);
    w.Float("Mana Percent: ", ManaPercent);
    w.UInt32("Gold Points: ", GoldPoints);
    w.UInt32("Skill Points: ", SkillPoints);
    w.UInt32("Attribute Points: ", AttributePoints);
    w.UInt32("Exp Points: ", ExperiencePoints);
    w.UInt32(nullptr, OriginatorId);
}

// Adds the recipient after the shared fields, where the packet to the server adds a position and
// the active player instead. The two are therefore not interchangeable on the wire, although they
// start alike.
template <class Walker>
void BonusToClientPacket::Walk(Walker& w) {
    WalkBonus(w);
    w.UInt32(nullptr, RecipientId);
}

template <class Walker>
void BonusToServerPacket::Walk(Walker& w) {
    WalkBonus(w);
    w.WorldVec3(nullptr, Position);
    w.UInt32("Active Player: ", ActivePlayer);
}

// These lines generate each packet's WalkedPacket code here, where the Walk bodies are visible;
// another source file could not instantiate them. They have to stay below all the Walk
// definitions. The second argument is the base class for packets that act on an actor.
template class WalkedPacket<AttachItemConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DetachItemConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<ReleasePetConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DropItemConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DropItemFromEquipLocConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<UseItemConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<UseRelicConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<PickupItemConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<RemoveInventoryItemConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<CreateRemoveSkillBuffConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<SkillTargetResultConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<CreateProjectileConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<SpawnObjectConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<SkillStateUpdateConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<SkillActiveStateUpdateConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<ActivateSkillConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<FixedItemStateChangeConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<FixedItemTargetConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<FixedItemSkillTargetConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<StrategicMovementTargetConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<RequestAllyAttackConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<RequestAllyMoveConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<IncBaseStrengthConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<IncBaseDexterityConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<IncBaseIntelligenceConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<ReleaseTrapConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<ReleaseStunConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<ReleaseImmobilizeConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<QuestMoveCompletedConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<QuestAnimationCompletedConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DisableRodoviSkillEffectsConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DecBaseStrengthConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DecBaseDexterityConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DecBaseIntelligenceConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<IncBaseLifeConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<IncBaseManaConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DecBaseLifeConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<DecBaseManaConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<PlaySoundConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<ShowCharacterConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<StartStopDamageEffectConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<SetCausesAngerConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<SetInvincibleConfigCmdPacket, ConfigCommandPacketBase>;
template class WalkedPacket<SetTeamConfigCmdPacket, ConfigCommandPacketBase>;
// The last five packets leave out the base argument and take the template's default. They are the
// same five that use ConfigPacketType ids in the function below.
template class WalkedPacket<JoinPartyConfigCmdPacket>;
template class WalkedPacket<InvitePartyConfigCmdPacket>;
template class WalkedPacket<GiveGoldPacket>;
template class WalkedPacket<BonusToClientPacket>;
template class WalkedPacket<BonusToServerPacket>;

// Returns a new packet that the caller owns, with none of its fields read yet; walking it with a
// reader is a separate step. An id without a case gives null, so the caller must test the result
// before using it, above all when the id came from the network.
std::unique_ptr<NetPacket> CreateConfigCommandPacket(uint32_t typeId) {
    // Case labels must be constants of the switch's type, so these constexpr helpers turn both
    // enums into uint32_t. The two enums share one number space here: if a command and a plain
    // packet ever had the same value, the duplicate case would stop the build.
    constexpr auto Command = [](ConfigCommandType type) { return static_cast<uint32_t>(type); };
    constexpr auto Plain = [](ConfigPacketType type) { return static_cast<uint32_t>(type); };
    switch (typeId) {
    case Command(ConfigCommandType::AttachItem):
        return std::make_unique<AttachItemConfigCmdPacket>();
    case Command(ConfigCommandType::DetachItem):
        return std::make_unique<DetachItemConfigCmdPacket>();
    case Command(ConfigCommandType::ReleasePet):
        return std::make_unique<ReleasePetConfigCmdPacket>();
    case Command(ConfigCommandType::DropItem):
        return std::make_unique<DropItemConfigCmdPacket>();
    case Command(ConfigCommandType::DropItemFromEquipLocation):
        return std::make_unique<DropItemFromEquipLocConfigCmdPacket>();
    case Command(ConfigCommandType::UseItem):
        return std::make_unique<UseItemConfigCmdPacket>();
    case Command(ConfigCommandType::UseRelic):
        return std::make_unique<UseRelicConfigCmdPacket>();
    case Command(ConfigCommandType::PickUpItem):
        return std::make_unique<PickupItemConfigCmdPacket>();
    case Command(ConfigCommandType::CreateRemoveSkillBuff):
        return std::make_unique<CreateRemoveSkillBuffConfigCmdPacket>();
    case Command(ConfigCommandType::SkillTargetResult):
        return std::make_unique<SkillTargetResultConfigCmdPacket>();
    case Command(ConfigCommandType::IncrementBaseStrength):
        return std::make_unique<IncBaseStrengthConfigCmdPacket>();
    case Command(ConfigCommandType::IncrementBaseDexterity):
        return std::make_unique<IncBaseDexterityConfigCmdPacket>();
    case Command(ConfigCommandType::IncrementBaseIntelligence):
        return std::make_unique<IncBaseIntelligenceConfigCmdPacket>();
    case Command(ConfigCommandType::IncrementBaseLife):
        return std::make_unique<IncBaseLifeConfigCmdPacket>();
    case Command(ConfigCommandType::IncrementBaseMana):
        return std::make_unique<IncBaseManaConfigCmdPacket>();
    case Command(ConfigCommandType::ReleaseTrap):
        return std::make_unique<ReleaseTrapConfigCmdPacket>();
    case Command(ConfigCommandType::ReleaseStun):
        return std::make_unique<ReleaseStunConfigCmdPacket>();
    case Command(ConfigCommandType::ReleaseImmobilize):
        return std::make_unique<ReleaseImmobilizeConfigCmdPacket>();
    case Command(ConfigCommandType::CreateProjectile):
        return std::make_unique<CreateProjectileConfigCmdPacket>();
    case Command(ConfigCommandType::SpawnObject):
        return std::make_unique<SpawnObjectConfigCmdPacket>();
    case Command(ConfigCommandType::SkillStateUpdate):
        return std::make_unique<SkillStateUpdateConfigCmdPacket>();
    case Command(ConfigCommandType::SkillActiveStateUpdate):
        return std::make_unique<SkillActiveStateUpdateConfigCmdPacket>();
    case Command(ConfigCommandType::RemoveInventoryItem):
        return std::make_unique<RemoveInventoryItemConfigCmdPacket>();
    case Command(ConfigCommandType::FixedItemStateChange):
        return std::make_unique<FixedItemStateChangeConfigCmdPacket>();
    case Command(ConfigCommandType::FixedItemTarget):
        return std::make_unique<FixedItemTargetConfigCmdPacket>();
    case Command(ConfigCommandType::FixedItemSkillTarget):
        return std::make_unique<FixedItemSkillTargetConfigCmdPacket>();
    case Command(ConfigCommandType::StrategicMovementTarget):
        return std::make_unique<StrategicMovementTargetConfigCmdPacket>();
    // Party, gold and bonus ids come from ConfigPacketType and need Plain. The order of the cases
    // has no effect, so they can stand among the command ids.
    case Plain(ConfigPacketType::JoinParty):
        return std::make_unique<JoinPartyConfigCmdPacket>();
    case Plain(ConfigPacketType::InviteParty):
        return std::make_unique<InvitePartyConfigCmdPacket>();
    case Plain(ConfigPacketType::GiveGold):
        return std::make_unique<GiveGoldPacket>();
    case Plain(ConfigPacketType::BonusToClient):
        return std::make_unique<BonusToClientPacket>();
    case Plain(ConfigPacketType::BonusToServer):
        return std::make_unique<BonusToServerPacket>();
    case Command(ConfigCommandType::PlaySound):
        return std::make_unique<PlaySoundConfigCmdPacket>();
    case Command(ConfigCommandType::RequestAllyAttack):
        return std::make_unique<RequestAllyAttackConfigCmdPacket>();
    case Command(ConfigCommandType::RequestAllyMove):
        return std::make_unique<RequestAllyMoveConfigCmdPacket>();
    case Command(ConfigCommandType::ShowCharacter):
        return std::make_unique<ShowCharacterConfigCmdPacket>();
    case Command(ConfigCommandType::StartStopDamageEffect):
        return std::make_unique<StartStopDamageEffectConfigCmdPacket>();
    case Command(ConfigCommandType::ActivateSkill):
        return std::make_unique<ActivateSkillConfigCmdPacket>();
    case Command(ConfigCommandType::QuestMoveCompleted):
        return std::make_unique<QuestMoveCompletedConfigCmdPacket>();
    case Command(ConfigCommandType::QuestAnimationCompleted):
        return std::make_unique<QuestAnimationCompletedConfigCmdPacket>();
    case Command(ConfigCommandType::DisableRodoviSkillEffects):
        return std::make_unique<DisableRodoviSkillEffectsConfigCmdPacket>();
    case Command(ConfigCommandType::SetCausesAnger):
        return std::make_unique<SetCausesAngerConfigCmdPacket>();
    case Command(ConfigCommandType::SetInvincible):
        return std::make_unique<SetInvincibleConfigCmdPacket>();
    case Command(ConfigCommandType::SetTeam):
        return std::make_unique<SetTeamConfigCmdPacket>();
    case Command(ConfigCommandType::DecrementBaseStrength):
        return std::make_unique<DecBaseStrengthConfigCmdPacket>();
    case Command(ConfigCommandType::DecrementBaseDexterity):
        return std::make_unique<DecBaseDexterityConfigCmdPacket>();
    case Command(ConfigCommandType::DecrementBaseIntelligence):
        return std::make_unique<DecBaseIntelligenceConfigCmdPacket>();
    case Command(ConfigCommandType::DecrementBaseLife):
        return std::make_unique<DecBaseLifeConfigCmdPacket>();
    case Command(ConfigCommandType::DecrementBaseMana):
        return std::make_unique<DecBaseManaConfigCmdPacket>();
    default:
        return nullptr;
    }
}

} // namespace GAME
