/*
 * Translates the commands and actions of characters into packets and back, and runs the actions
 * that arrive. On the way out, CreatePacketFromConfigCmd and CreatePacketFromAction are called
 * through encoder hooks installed at program start. On the way in, the matching functions rebuild
 * the object from the packet, and RunReceivedAction gives an action to the controller of the local
 * copy. Both directions must be changed together: a field that one side writes and the other does
 * not read is lost. Actions also update the remembered told place of a character, on the sender as
 * well as on the receiver, so that both hold the same one.
 */
#include "Main/Network/ReplicatedPackets.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Network/CharacterActionPackets.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterAction.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Characters/ToldPlaces.h"
#include "Game/Rules/Commands/ConfigCommands.h"

namespace GAME {

namespace {

// An unchecked downcast. CreateConfigCmdFromPacket may use it because it has compared the packet's
// own command type with the header before its switch; elsewhere the caller has to know the class.
template <class Packet>
Packet& As(NetPacket& packet) {
    return static_cast<Packet&>(packet);
}

// The same for commands, chosen over the packet version by the type of the argument. It relies on
// GetType matching the class of the command.
template <class Command>
const Command& As(const ActorConfigCommand& command) {
    return static_cast<const Command&>(command);
}

/// A skill result names where the skill acted from as a frame; the command keeps its origin.
WorldCoords FrameAt(const WorldVec3& position) {
    // Only the origin is set. That is enough, since the receiving side takes nothing but GetOrigin
    // from the frame.
    WorldCoords frame;
    frame.SetOrigin(position);
    return frame;
}

// Begins a command packet with the id of its actor, the one field all of them share; the caller
// adds the rest. CreateConfigCmdFromPacket reads the id back from the same ParentId.
template <class Packet>
std::unique_ptr<Packet> NewPacket(const ActorConfigCommand& command) {
    auto packet = std::make_unique<Packet>();
    packet->ParentId.SetObjectId(command.GetActorId());
    return packet;
}

/// The command of a packet whose only field is its actor.
template <class Command>
std::unique_ptr<ActorConfigCommand> ParentOnly(uint32_t actorId) {
    return std::make_unique<Command>(actorId);
}

// Both types have to be spelled out by the caller, as neither can be deduced. The packet class
// must have an Amount, and the command a constructor taking the actor and the amount.
template <class Command, class Packet>
std::unique_ptr<ActorConfigCommand> WithAmount(NetPacket& packet, uint32_t actorId) {
    return std::make_unique<Command>(actorId, As<Packet>(packet).Amount);
}

// Reads the amount through the common base of the attribute steps. The cast is unchecked, so a
// command sent this way must derive from BaseAttributeStepConfigCmd.
template <class Packet>
std::unique_ptr<NetPacket> AmountPacket(const ActorConfigCommand& command) {
    auto packet = NewPacket<Packet>(command);
    packet->Amount = As<BaseAttributeStepConfigCmd>(command).GetAmount();
    return packet;
}

} // namespace

// Rebuilds the command that CreatePacketFromConfigCmd encoded. The caller owns the result, and
// null means that the packet is to be ignored. When changing a case, mind the order of the
// constructor arguments: it often differs from the order in which the encoder fills the fields.
std::unique_ptr<ActorConfigCommand> CreateConfigCmdFromPacket(NetPacket& packet) {
    // A packet that could not be read whole, a failed spawn among the causes, builds nothing:
    // fields behind the failure would be taken from misplaced bytes. A class that does not match
    // the type in its header is refused as well.
    auto* base = dynamic_cast<ConfigCommandPacketBase*>(&packet);
    // The null test must stay in front, because the last operand reads through base.
    if (base == nullptr || packet.HasReadFailed() ||
        static_cast<uint32_t>(base->GetCommandType()) != packet.GetHeader().packetType) {
        return nullptr;
    }
    // The actor is not looked up here, so a command is built even for an actor this machine does
    // not have; ExecuteConfigCommand makes that check.
    const uint32_t actorId = base->ParentId.GetObjectId();
    switch (base->GetCommandType()) {
    case ConfigCommandType::AttachItem: {
        auto& p = As<AttachItemConfigCmdPacket>(packet);
        return std::make_unique<AttachItemConfigCmd>(actorId, p.ItemId, p.EquipLocation);
    }
    case ConfigCommandType::DetachItem:
        return std::make_unique<DetachItemConfigCmd>(actorId, As<DetachItemConfigCmdPacket>(packet).ItemId);
    case ConfigCommandType::ReleasePet:
        return std::make_unique<ReleasePetConfigCmd>(actorId, As<ReleasePetConfigCmdPacket>(packet).PetId);
    case ConfigCommandType::DropItem: {
        auto& p = As<DropItemConfigCmdPacket>(packet);
        return std::make_unique<DropItemConfigCmd>(actorId, p.ItemId, p.OffsetX, p.OffsetZ);
    }
    case ConfigCommandType::DropItemFromEquipLocation: {
        auto& p = As<DropItemFromEquipLocConfigCmdPacket>(packet);
        return std::make_unique<DropItemFromEquipLocationConfigCmd>(actorId, p.ItemId, p.EquipLocation, p.Toss);
    }
    case ConfigCommandType::UseItem: {
        auto& p = As<UseItemConfigCmdPacket>(packet);
        // The packet calls the flag Destroy, the command calls it consume; the encoder fills one
        // from the other.
        return std::make_unique<UseItemConfigCmd>(actorId, p.ItemId, p.Destroy);
    }
    case ConfigCommandType::UseRelic: {
        auto& p = As<UseRelicConfigCmdPacket>(packet);
        return std::make_unique<UseRelicConfigCmd>(actorId, p.RelicId, p.ItemId);
    }
    // Here the item travels in an id field of its own type and has to be unwrapped with
    // GetObjectId, while the cases above carry the item as a plain number. The encoder uses
    // SetObjectId in the same places.
    case ConfigCommandType::PickUpItem:
        return std::make_unique<CharPickUpConfigCmd>(actorId,
                                                     As<PickupItemConfigCmdPacket>(packet).ItemId.GetObjectId());
    case ConfigCommandType::CreateRemoveSkillBuff: {
        auto& p = As<CreateRemoveSkillBuffConfigCmdPacket>(packet);
        // Each modifier's name stands directly before its level. TimeToLive is in milliseconds, as
        // the encoder fills it from GetDurationMs.
        return std::make_unique<CreateRemoveSkillBuffConfigCmd>(actorId, p.SkillName, p.Level, p.ModName1, p.ModLevel1,
                                                                p.ModName2, p.ModLevel2, p.TimeToLive, p.CasterId);
    }
    case ConfigCommandType::SkillTargetResult: {
        auto& p = As<SkillTargetResultConfigCmdPacket>(packet);
        // Of the frame only the origin is passed on, the counterpart of FrameAt on the sending
        // side. The hit counter was cast to a signed number for the packet and is cast back here.
        return std::make_unique<SkillTargetResultConfigCmd>(actorId, p.SkillNumber, p.TargetIds.GetIds(),
                                                            p.OriginCoords.GetOrigin(), p.Seed, p.WeaponId, p.UseWeapon,
                                                            static_cast<uint32_t>(p.HitIteration));
    }
    // A step of strength, dexterity or intelligence carries no amount, so the actor's id is the
    // whole message. Life and mana steps do carry one and go through WithAmount.
    case ConfigCommandType::IncrementBaseStrength:
        return ParentOnly<IncrementBaseStrengthConfigCmd>(actorId);
    case ConfigCommandType::IncrementBaseDexterity:
        return ParentOnly<IncrementBaseDexterityConfigCmd>(actorId);
    case ConfigCommandType::IncrementBaseIntelligence:
        return ParentOnly<IncrementBaseIntelligenceConfigCmd>(actorId);
    case ConfigCommandType::IncrementBaseLife:
        return WithAmount<IncrementBaseLifeConfigCmd, IncBaseLifeConfigCmdPacket>(packet, actorId);
    case ConfigCommandType::IncrementBaseMana:
        return WithAmount<IncrementBaseManaConfigCmd, IncBaseManaConfigCmdPacket>(packet, actorId);
    case ConfigCommandType::ReleaseTrap:
        return ParentOnly<ReleaseTrapConfigCmd>(actorId);
    case ConfigCommandType::ReleaseStun:
        return ParentOnly<ReleaseStunConfigCmd>(actorId);
    case ConfigCommandType::ReleaseImmobilize:
        return ParentOnly<ReleaseImmobilizeConfigCmd>(actorId);
    case ConfigCommandType::CreateProjectile: {
        auto& p = As<CreateProjectileConfigCmdPacket>(packet);
        // The projectile's id and the seed are taken from the packet, not made up here, so the
        // command is built from the sender's values.
        return std::make_unique<CreateProjectileConfigCmd>(actorId, p.SkillNumber, p.WeaponId, p.Origin,
                                                           p.TargetId.GetObjectId(), p.TargetPoint, p.ProjectileId,
                                                           p.Seed, static_cast<uint32_t>(p.HitIteration));
    }
    case ConfigCommandType::SpawnObject: {
        auto& p = As<SpawnObjectConfigCmdPacket>(packet);
        return std::make_unique<SpawnObjectConfigCmd>(actorId, p.SkillNumber, p.Origin, p.TargetId, p.SpawnCoords,
                                                      p.SpawnIds, static_cast<uint32_t>(p.SpawnValue));
    }
    case ConfigCommandType::SkillStateUpdate: {
        auto& p = As<SkillStateUpdateConfigCmdPacket>(packet);
        // Only the level and the enabled flag travel; whatever else SkillState may hold stays at
        // its default.
        SkillState state;
        state.skillLevel = p.Level;
        state.skillEnabled = p.Enabled;
        return std::make_unique<SkillStateUpdateConfigCmd>(actorId, p.SkillNumber, state);
    }
    case ConfigCommandType::SkillActiveStateUpdate: {
        auto& p = As<SkillActiveStateUpdateConfigCmdPacket>(packet);
        SkillActiveState state;
        // The sub-level, the active flag and the transition are handed over in one call. This
        // state is separate from the level and enabled flag of SkillStateUpdate, and the two
        // travel as different commands.
        state.Set(p.SubLevel, p.Active, p.Transition);
        return std::make_unique<SkillActiveStateUpdateConfigCmd>(actorId, p.SkillNumber, state);
    }
    case ConfigCommandType::RemoveInventoryItem:
        return std::make_unique<RemoveInventoryItemConfigCmd>(actorId,
                                                              As<RemoveInventoryItemConfigCmdPacket>(packet).ItemId);
    case ConfigCommandType::FixedItemStateChange: {
        // The receiver plays the state's sound whatever the sender's flag said.
        auto& p = As<FixedItemStateChangeConfigCmdPacket>(packet);
        return std::make_unique<FixedItemStateChangeConfigCmd>(actorId, p.State, p.TargetId.GetObjectId(), 1);
    }
    case ConfigCommandType::FixedItemTarget: {
        auto& p = As<FixedItemTargetConfigCmdPacket>(packet);
        return std::make_unique<FixedItemTargetConfigCmd>(actorId, p.PrimaryTargetId.GetObjectId(),
                                                          p.SecondaryTargetIds.GetIds());
    }
    case ConfigCommandType::FixedItemSkillTarget: {
        auto& p = As<FixedItemSkillTargetConfigCmdPacket>(packet);
        return std::make_unique<FixedItemSkillTargetConfigCmd>(actorId, p.PrimaryTargetId.GetObjectId(),
                                                               p.SkillTargetIds.GetIds());
    }
    case ConfigCommandType::StrategicMovementTarget:
        return std::make_unique<StrategicMovementTargetConfigCmd>(
            actorId, As<StrategicMovementTargetConfigCmdPacket>(packet).TargetIds.GetIds());
    case ConfigCommandType::PlaySound:
        return std::make_unique<PlaySoundConfigCmd>(
            actorId, static_cast<int32_t>(As<PlaySoundConfigCmdPacket>(packet).SoundIndex));
    case ConfigCommandType::RequestAllyAttack: {
        auto& p = As<RequestAllyAttackConfigCmdPacket>(packet);
        // The argument order differs from the next case: here the target comes before the
        // requester, there the requester comes first and the point follows.
        return std::make_unique<RequestAllyAttackConfigCmd>(actorId, p.TargetId, p.RequesterId.GetObjectId());
    }
    case ConfigCommandType::RequestAllyMove: {
        auto& p = As<RequestAllyMoveConfigCmdPacket>(packet);
        return std::make_unique<RequestAllyMoveConfigCmd>(actorId, p.RequesterId.GetObjectId(), p.TargetPoint);
    }
    case ConfigCommandType::ShowCharacter:
        return std::make_unique<ShowCharacterConfigCmd>(actorId, As<ShowCharacterConfigCmdPacket>(packet).Visible);
    case ConfigCommandType::StartStopDamageEffect: {
        auto& p = As<StartStopDamageEffectConfigCmdPacket>(packet);
        return std::make_unique<StartStopDamageEffectConfigCmd>(actorId, p.Start, p.EffectType);
    }
    case ConfigCommandType::ActivateSkill: {
        auto& p = As<ActivateSkillConfigCmdPacket>(packet);
        return std::make_unique<ActivateSkillConfigCmd>(actorId, p.SkillIndex, p.TargetId.GetObjectId(), p.TargetPoint);
    }
    case ConfigCommandType::QuestMoveCompleted:
        return ParentOnly<QuestMoveCompletedConfigCmd>(actorId);
    case ConfigCommandType::QuestAnimationCompleted:
        return ParentOnly<QuestAnimationCompletedConfigCmd>(actorId);
    case ConfigCommandType::DisableRodoviSkillEffects:
        return ParentOnly<DisableRodoviSkillEffectsConfigCmd>(actorId);
    case ConfigCommandType::SetCausesAnger:
        return std::make_unique<SetCausesAngerConfigCmd>(actorId,
                                                         As<SetCausesAngerConfigCmdPacket>(packet).CausesAnger);
    case ConfigCommandType::SetInvincible:
        return std::make_unique<SetInvincibleConfigCmd>(actorId, As<SetInvincibleConfigCmdPacket>(packet).Invincible);
    case ConfigCommandType::SetTeam: {
        const auto& fields = As<SetTeamConfigCmdPacket>(packet).Team;
        Team team;
        // A team that was not set stays a default Team. Calling Set regardless would turn "no
        // team" into a team with the numbers that happened to be in the packet.
        if (fields.IsSet) {
            team.Set(fields.Major, fields.Minor);
        }
        return std::make_unique<SetTeamConfigCmd>(actorId, team);
    }
    case ConfigCommandType::DecrementBaseStrength:
        return ParentOnly<DecrementBaseStrengthConfigCmd>(actorId);
    case ConfigCommandType::DecrementBaseDexterity:
        return ParentOnly<DecrementBaseDexterityConfigCmd>(actorId);
    case ConfigCommandType::DecrementBaseIntelligence:
        return ParentOnly<DecrementBaseIntelligenceConfigCmd>(actorId);
    case ConfigCommandType::DecrementBaseLife:
        return WithAmount<DecrementBaseLifeConfigCmd, DecBaseLifeConfigCmdPacket>(packet, actorId);
    case ConfigCommandType::DecrementBaseMana:
        return WithAmount<DecrementBaseManaConfigCmd, DecBaseManaConfigCmdPacket>(packet, actorId);
    }
    // Reached for a command type that no case names. The switch has no default, so a compiler that
    // checks enumerations can point out a new type that was forgotten here.
    return nullptr;
}

// The encoder for commands, called through the hook installed at the end. It returns null for a
// type that no case names. The header's type is not set by any line here, yet
// CreateConfigCmdFromPacket compares it with the class, so a new packet class must bring the right
// type with it.
std::unique_ptr<NetPacket> CreatePacketFromConfigCmd(const ActorConfigCommand& command) {
    switch (command.GetType()) {
    case ConfigCommandType::AttachItem: {
        auto packet = NewPacket<AttachItemConfigCmdPacket>(command);
        const auto& c = As<AttachItemConfigCmd>(command);
        packet->ItemId = c.GetItemId();
        packet->EquipLocation = c.GetEquipLocation();
        return packet;
    }
    case ConfigCommandType::DetachItem: {
        auto packet = NewPacket<DetachItemConfigCmdPacket>(command);
        packet->ItemId = As<DetachItemConfigCmd>(command).GetItemId();
        return packet;
    }
    case ConfigCommandType::ReleasePet: {
        auto packet = NewPacket<ReleasePetConfigCmdPacket>(command);
        packet->PetId = As<ReleasePetConfigCmd>(command).GetPetId();
        return packet;
    }
    case ConfigCommandType::DropItem: {
        auto packet = NewPacket<DropItemConfigCmdPacket>(command);
        const auto& c = As<DropItemConfigCmd>(command);
        packet->ItemId = c.GetItemId();
        packet->OffsetX = c.GetOffsetX();
        packet->OffsetZ = c.GetOffsetZ();
        return packet;
    }
    case ConfigCommandType::DropItemFromEquipLocation: {
        auto packet = NewPacket<DropItemFromEquipLocConfigCmdPacket>(command);
        const auto& c = As<DropItemFromEquipLocationConfigCmd>(command);
        packet->ItemId = c.GetItemId();
        packet->EquipLocation = c.GetEquipLocation();
        packet->Toss = c.GetToss();
        return packet;
    }
    case ConfigCommandType::UseItem: {
        auto packet = NewPacket<UseItemConfigCmdPacket>(command);
        const auto& c = As<UseItemConfigCmd>(command);
        packet->ItemId = c.GetItemId();
        packet->Destroy = c.GetConsume();
        return packet;
    }
    case ConfigCommandType::UseRelic: {
        auto packet = NewPacket<UseRelicConfigCmdPacket>(command);
        const auto& c = As<UseRelicConfigCmd>(command);
        packet->RelicId = c.GetRelicId();
        packet->ItemId = c.GetTargetItemId();
        return packet;
    }
    case ConfigCommandType::PickUpItem: {
        auto packet = NewPacket<PickupItemConfigCmdPacket>(command);
        packet->ItemId.SetObjectId(As<CharPickUpConfigCmd>(command).GetItemId());
        return packet;
    }
    case ConfigCommandType::CreateRemoveSkillBuff: {
        auto packet = NewPacket<CreateRemoveSkillBuffConfigCmdPacket>(command);
        const auto& c = As<CreateRemoveSkillBuffConfigCmd>(command);
        packet->Level = c.GetBuffLevel();
        packet->ModLevel1 = c.GetModifierLevel1();
        packet->ModLevel2 = c.GetModifierLevel2();
        packet->SkillName = c.GetBuffName();
        packet->ModName1 = c.GetModifierName1();
        packet->ModName2 = c.GetModifierName2();
        // The duration is sent in milliseconds.
        packet->TimeToLive = c.GetDurationMs();
        packet->CasterId = c.GetCasterId();
        return packet;
    }
    case ConfigCommandType::SkillTargetResult: {
        auto packet = NewPacket<SkillTargetResultConfigCmdPacket>(command);
        const auto& c = As<SkillTargetResultConfigCmd>(command);
        packet->SkillNumber = c.GetSkillIndex();
        // The cast keeps the low 16 bits, so a seed arrives unchanged only within 0 to 65535;
        // 70000 would arrive as 4464.
        packet->Seed = static_cast<uint16_t>(c.GetSeed());
        packet->WeaponId = c.GetWeaponId();
        packet->UseWeapon = c.GetMelee();
        packet->OriginCoords = FrameAt(c.GetPosition());
        packet->HitIteration = static_cast<int32_t>(c.GetHitCounter());
        packet->TargetIds.SetIds(c.GetTargetIds());
        return packet;
    }
    // These commands have no data besides their actor, so the packet from NewPacket is already
    // complete.
    case ConfigCommandType::IncrementBaseStrength:
        return NewPacket<IncBaseStrengthConfigCmdPacket>(command);
    case ConfigCommandType::IncrementBaseDexterity:
        return NewPacket<IncBaseDexterityConfigCmdPacket>(command);
    case ConfigCommandType::IncrementBaseIntelligence:
        return NewPacket<IncBaseIntelligenceConfigCmdPacket>(command);
    case ConfigCommandType::IncrementBaseLife:
        return AmountPacket<IncBaseLifeConfigCmdPacket>(command);
    case ConfigCommandType::IncrementBaseMana:
        return AmountPacket<IncBaseManaConfigCmdPacket>(command);
    case ConfigCommandType::ReleaseTrap:
        return NewPacket<ReleaseTrapConfigCmdPacket>(command);
    case ConfigCommandType::ReleaseStun:
        return NewPacket<ReleaseStunConfigCmdPacket>(command);
    case ConfigCommandType::ReleaseImmobilize:
        return NewPacket<ReleaseImmobilizeConfigCmdPacket>(command);
    case ConfigCommandType::CreateProjectile: {
        auto packet = NewPacket<CreateProjectileConfigCmdPacket>(command);
        const auto& c = As<CreateProjectileConfigCmd>(command);
        packet->SkillNumber = c.GetSkillIndex();
        packet->ProjectileId = c.GetProjectileId();
        packet->WeaponId = c.GetWeaponId();
        packet->Origin = c.GetLaunchCoords();
        packet->TargetId.SetObjectId(c.GetTargetId());
        packet->TargetPoint = c.GetTargetPosition();
        // Cut to 16 bits like the seed of a skill result.
        packet->Seed = static_cast<uint16_t>(c.GetSeed());
        packet->HitIteration = static_cast<int32_t>(c.GetHitCounter());
        return packet;
    }
    case ConfigCommandType::SpawnObject: {
        auto packet = NewPacket<SpawnObjectConfigCmdPacket>(command);
        const auto& c = As<SpawnObjectConfigCmd>(command);
        packet->SkillNumber = c.GetSkillIndex();
        packet->Origin = c.GetCoords();
        packet->TargetId = c.GetTargetId();
        packet->SpawnCoords = c.GetPlacements();
        packet->SpawnIds = c.GetIds();
        packet->SpawnValue = static_cast<int16_t>(c.GetSeed());
        return packet;
    }
    case ConfigCommandType::SkillStateUpdate: {
        auto packet = NewPacket<SkillStateUpdateConfigCmdPacket>(command);
        const auto& c = As<SkillStateUpdateConfigCmd>(command);
        packet->SkillNumber = c.GetSkillIndex();
        packet->Level = c.GetState().skillLevel;
        packet->Enabled = c.GetState().skillEnabled;
        return packet;
    }
    case ConfigCommandType::SkillActiveStateUpdate: {
        auto packet = NewPacket<SkillActiveStateUpdateConfigCmdPacket>(command);
        const auto& c = As<SkillActiveStateUpdateConfigCmd>(command);
        packet->SkillNumber = c.GetSkillIndex();
        packet->SubLevel = c.GetState().skillSubLevel;
        packet->Active = c.GetState().skillActive;
        packet->Transition = c.GetState().skillTransition;
        return packet;
    }
    case ConfigCommandType::RemoveInventoryItem: {
        auto packet = NewPacket<RemoveInventoryItemConfigCmdPacket>(command);
        packet->ItemId = As<RemoveInventoryItemConfigCmd>(command).GetItemId();
        return packet;
    }
    case ConfigCommandType::FixedItemStateChange: {
        auto packet = NewPacket<FixedItemStateChangeConfigCmdPacket>(command);
        const auto& c = As<FixedItemStateChangeConfigCmd>(command);
        packet->State = c.GetState();
        packet->TargetId.SetObjectId(c.GetObjectId());
        // The command holds a number, the packet a flag: any nonzero value is sent as true.
        // CreateConfigCmdFromPacket does not read the flag back.
        packet->DoSound = c.GetValue() != 0;
        return packet;
    }
    case ConfigCommandType::FixedItemTarget: {
        auto packet = NewPacket<FixedItemTargetConfigCmdPacket>(command);
        const auto& c = As<FixedItemTargetConfigCmd>(command);
        packet->PrimaryTargetId.SetObjectId(c.GetTargetId());
        packet->SecondaryTargetIds.SetIds(c.GetIds());
        return packet;
    }
    case ConfigCommandType::FixedItemSkillTarget: {
        auto packet = NewPacket<FixedItemSkillTargetConfigCmdPacket>(command);
        const auto& c = As<FixedItemSkillTargetConfigCmd>(command);
        packet->PrimaryTargetId.SetObjectId(c.GetTargetId());
        packet->SkillTargetIds.SetIds(c.GetIds());
        return packet;
    }
    case ConfigCommandType::StrategicMovementTarget: {
        auto packet = NewPacket<StrategicMovementTargetConfigCmdPacket>(command);
        packet->TargetIds.SetIds(As<StrategicMovementTargetConfigCmd>(command).GetIds());
        return packet;
    }
    case ConfigCommandType::PlaySound: {
        auto packet = NewPacket<PlaySoundConfigCmdPacket>(command);
        // The index is signed in the command and unsigned in the packet; the decoder casts it
        // back.
        packet->SoundIndex = static_cast<uint32_t>(As<PlaySoundConfigCmd>(command).GetSoundIndex());
        return packet;
    }
    case ConfigCommandType::RequestAllyAttack: {
        auto packet = NewPacket<RequestAllyAttackConfigCmdPacket>(command);
        const auto& c = As<RequestAllyAttackConfigCmd>(command);
        packet->RequesterId.SetObjectId(c.GetRequesterId());
        packet->TargetId = c.GetTargetId();
        return packet;
    }
    case ConfigCommandType::RequestAllyMove: {
        auto packet = NewPacket<RequestAllyMoveConfigCmdPacket>(command);
        const auto& c = As<RequestAllyMoveConfigCmd>(command);
        packet->RequesterId.SetObjectId(c.GetRequesterId());
        packet->TargetPoint = c.GetPosition();
        return packet;
    }
    case ConfigCommandType::ShowCharacter: {
        auto packet = NewPacket<ShowCharacterConfigCmdPacket>(command);
        packet->Visible = As<ShowCharacterConfigCmd>(command).GetVisible();
        return packet;
    }
    case ConfigCommandType::StartStopDamageEffect: {
        auto packet = NewPacket<StartStopDamageEffectConfigCmdPacket>(command);
        const auto& c = As<StartStopDamageEffectConfigCmd>(command);
        packet->Start = c.GetStart();
        packet->EffectType = c.GetDamageKind();
        return packet;
    }
    case ConfigCommandType::ActivateSkill: {
        auto packet = NewPacket<ActivateSkillConfigCmdPacket>(command);
        const auto& c = As<ActivateSkillConfigCmd>(command);
        packet->SkillIndex = c.GetSkillIndex();
        packet->TargetId.SetObjectId(c.GetTargetId());
        packet->TargetPoint = c.GetPosition();
        return packet;
    }
    case ConfigCommandType::QuestMoveCompleted:
        return NewPacket<QuestMoveCompletedConfigCmdPacket>(command);
    case ConfigCommandType::QuestAnimationCompleted:
        return NewPacket<QuestAnimationCompletedConfigCmdPacket>(command);
    case ConfigCommandType::DisableRodoviSkillEffects:
        return NewPacket<DisableRodoviSkillEffectsConfigCmdPacket>(command);
    case ConfigCommandType::SetCausesAnger: {
        auto packet = NewPacket<SetCausesAngerConfigCmdPacket>(command);
        packet->CausesAnger = As<SetCausesAngerConfigCmd>(command).GetOn();
        return packet;
    }
    case ConfigCommandType::SetInvincible: {
        auto packet = NewPacket<SetInvincibleConfigCmdPacket>(command);
        packet->Invincible = As<SetInvincibleConfigCmd>(command).GetOn();
        return packet;
    }
    case ConfigCommandType::SetTeam: {
        auto packet = NewPacket<SetTeamConfigCmdPacket>(command);
        const Team& team = As<SetTeamConfigCmd>(command).GetTeam();
        // Both numbers are written even when the team is not set; the receiver ignores them unless
        // IsSet is true.
        packet->Team.Major = team.GetMajor();
        packet->Team.Minor = team.GetMinor();
        packet->Team.IsSet = team.IsSet();
        return packet;
    }
    case ConfigCommandType::DecrementBaseStrength:
        return NewPacket<DecBaseStrengthConfigCmdPacket>(command);
    case ConfigCommandType::DecrementBaseDexterity:
        return NewPacket<DecBaseDexterityConfigCmdPacket>(command);
    case ConfigCommandType::DecrementBaseIntelligence:
        return NewPacket<DecBaseIntelligenceConfigCmdPacket>(command);
    case ConfigCommandType::DecrementBaseLife:
        return AmountPacket<DecBaseLifeConfigCmdPacket>(command);
    case ConfigCommandType::DecrementBaseMana:
        return AmountPacket<DecBaseManaConfigCmdPacket>(command);
    }
    // As in the decoder, this is the answer for a type without a case, and the caller gets no
    // packet to send.
    return nullptr;
}

namespace {

/// The approach move an action may carry, from the fields every action packet starts with.
void TakeApproachMove(const CharacterActionPacket& packet, CharacterAction& action) {
    // Without the flag the approach fields are not looked at, and the action is left as it was
    // built.
    if (!packet.HasApproachMove) {
        return;
    }
    ApproachMove move;
    move.target = packet.ApproachDestination;
    move.targetId = packet.ApproachTargetId;
    move.skillIndex = static_cast<int32_t>(packet.ApproachSkillNumber);
    move.value = packet.ApproachSpeed;
    action.SetApproachMove(move);
}

// The reverse of TakeApproachMove. WriteApproachMove fills the move and also tells whether there
// is one; when there is none, the packet's other approach fields keep their defaults and only the
// flag says so.
void GiveApproachMove(const CharacterAction& action, CharacterActionPacket& packet) {
    ApproachMove move;
    packet.HasApproachMove = action.WriteApproachMove(move);
    if (packet.HasApproachMove) {
        packet.ApproachDestination = move.target;
        packet.ApproachTargetId = move.targetId;
        // An index of -1 is cast to 4294967295 here, and the cast back to int32_t in
        // TakeApproachMove makes it -1 again.
        packet.ApproachSkillNumber = static_cast<uint32_t>(move.skillIndex);
        packet.ApproachSpeed = move.value;
    }
}

/// Where the character stands now; a position without a region when it does not exist here.
WorldVec3 CurrentPosition(uint32_t characterId) {
    auto* character = ObjectManager::Instance().GetObject<Character>(characterId);
    // The empty position has no region, which is how code further on can recognise that no place
    // is known; EndsTheMoveAt refuses such a place.
    return character != nullptr ? character->GetPosition() : WorldVec3();
}

// Lets BuildAction refuse a pick-up or a use for a character that does not exist on this machine.
bool HasCharacter(uint32_t id) {
    return ObjectManager::Instance().GetObject<Character>(id) != nullptr;
}

// A checked cast, unlike As: it gives null when the class is not the one that the type in the
// header promises, and BuildAction then builds nothing.
template <class Packet>
Packet* AsAction(NetPacket& packet) {
    return dynamic_cast<Packet*>(&packet);
}

// Only for packets that keep their character in EntityId. The attack packet uses AttackerId, and
// the stun, immobilize and trap packets use ParentId, so those are made without this helper.
template <class Packet>
std::unique_ptr<Packet> NewActionPacket(const CharacterAction& action) {
    auto packet = std::make_unique<Packet>();
    packet->EntityId.SetObjectId(action.GetCharacterId());
    return packet;
}

// A checked cast from the action to its class. When it gives null, the number from GetActionType
// does not fit the object, and no packet is made.
template <class Action>
const Action* AsKind(const CharacterAction& action) {
    return dynamic_cast<const Action*>(&action);
}

/// The action of a packet type, or null when the class does not match the type or a rule of the
/// kind refuses it.
std::unique_ptr<CharacterAction> BuildAction(NetPacket& packet, const WorldVec3*& position) {
    // For the kinds whose packet tells where the character stands, position is pointed at the
    // field inside the packet, so it is valid only as long as the packet lives. The other kinds
    // leave it as the caller set it.
    switch (static_cast<PacketType>(packet.GetHeader().packetType)) {
    case PacketType::IdleAction:
        if (auto* p = AsAction<IdleActionPacket>(packet)) {
            position = &p->Position;
            return std::make_unique<IdleAction>(p->EntityId.GetObjectId());
        }
        break;
    case PacketType::LongIdleAction:
        if (auto* p = AsAction<LongIdleActionPacket>(packet)) {
            position = &p->Position;
            return std::make_unique<LongIdleAction>(p->EntityId.GetObjectId());
        }
        break;
    case PacketType::MoveTo:
        // Both ends of the move must lie in a region; if either lacks one, no action is built. The
        // class test comes first because the others read through p. No position is reported: the
        // start is passed to the action itself.
        if (auto* p = AsAction<MoveToPacket>(packet);
            p != nullptr && p->StartLocation.GetRegion() != nullptr && p->WorldLocation.GetRegion() != nullptr) {
            return std::make_unique<MoveToAction>(p->EntityId.GetObjectId(), p->StartLocation, p->WorldLocation,
                                                  p->TargetId, p->SkillNumber, p->Speed);
        }
        break;
    case PacketType::Walk:
        // The same rule as for MoveTo. A walk carries no skill number and no speed.
        if (auto* p = AsAction<WalkPacket>(packet);
            p != nullptr && p->StartLocation.GetRegion() != nullptr && p->WorldLocation.GetRegion() != nullptr) {
            return std::make_unique<WalkAction>(p->EntityId.GetObjectId(), p->StartLocation, p->WorldLocation,
                                                p->TargetId);
        }
        break;
    case PacketType::PickUpItem:
        // Pick-up and use are refused here when the character is missing; for the other kinds that
        // is found out only in RunReceivedAction.
        if (auto* p = AsAction<PickUpItemPacket>(packet); p != nullptr && HasCharacter(p->EntityId.GetObjectId())) {
            position = &p->Position;
            return std::make_unique<PickUpAction>(p->EntityId.GetObjectId(), p->ItemId);
        }
        break;
    case PacketType::UseItem:
        if (auto* p = AsAction<UseItemPacket>(packet); p != nullptr && HasCharacter(p->EntityId.GetObjectId())) {
            position = &p->Position;
            return std::make_unique<UseAction>(p->EntityId.GetObjectId(), p->ItemId);
        }
        break;
    case PacketType::Attack:
        if (auto* p = AsAction<AttackPacket>(packet)) {
            // The standing place is the attacker's. Location, passed to the action below, is the
            // place the attack is aimed at.
            position = &p->AttackerPosition;
            // The seed is signed in the packet and unsigned in the action: 40000 is sent as
            // -25536, and the cast to uint16_t makes it 40000 again.
            return std::make_unique<AttackAction>(p->AttackerId.GetObjectId(), p->DefenderId, p->Location,
                                                  p->SkillNumber, static_cast<uint16_t>(p->Seed));
        }
        break;
    // This packet and the next two carry just the character, in a field named ParentId where
    // others have EntityId.
    case PacketType::TakeStun:
        if (auto* p = AsAction<TakeStunPacket>(packet)) {
            return std::make_unique<TakeStunAction>(p->ParentId.GetObjectId());
        }
        break;
    case PacketType::Immobilize:
        if (auto* p = AsAction<ImmobilizePacket>(packet)) {
            return std::make_unique<ImmobilizeAction>(p->ParentId.GetObjectId());
        }
        break;
    case PacketType::TakeTrap:
        if (auto* p = AsAction<TakeTrapPacket>(packet)) {
            return std::make_unique<TakeTrapAction>(p->ParentId.GetObjectId());
        }
        break;
    case PacketType::Die:
        if (auto* p = AsAction<DiePacket>(packet)) {
            // The list is the one the sender's action had reserved, read there with
            // GetReservedIds, so the action here is built with the same ids.
            return std::make_unique<DieAction>(p->EntityId.GetObjectId(), p->DeathHandlerIds);
        }
        break;
    case PacketType::ChatAction:
        if (auto* p = AsAction<ChatActionPacket>(packet)) {
            return std::make_unique<ChatAction>(p->EntityId.GetObjectId(), p->TargetId);
        }
        break;
    case PacketType::PlayAnimationAction:
        if (auto* p = AsAction<PlayAnimationActionPacket>(packet)) {
            // The animation's name does not travel as text but as its MD5 digest, which is put
            // back into an Md5Digest for the action.
            Md5Digest name;
            name.bytes = p->AnimationNameDigest;
            return std::make_unique<PlayAnimationAction>(p->EntityId.GetObjectId(),
                                                         static_cast<int32_t>(p->AnimationType), name, p->Loop,
                                                         static_cast<int32_t>(p->Iteration), p->SpeedModifier);
        }
        break;
    case PacketType::EngageNpc:
        if (auto* p = AsAction<EngageNpcPacket>(packet)) {
            // Only the character and its target are in the packet; the last two arguments do not
            // travel and are passed as zero.
            return std::make_unique<EngageNpcAction>(p->EntityId.GetObjectId(), p->TargetId, 0, 0);
        }
        break;
    case PacketType::SpawnAction:
        if (auto* p = AsAction<SpawnActionPacket>(packet)) {
            return std::make_unique<SpawnAction>(p->EntityId.GetObjectId());
        }
        break;
    case PacketType::Respawn:
        if (auto* p = AsAction<RespawnPacket>(packet)) {
            return std::make_unique<RespawnAction>(p->EntityId.GetObjectId(), p->RespawnCoords);
        }
        break;
    default:
        break;
    }
    // Reached for a type without a case, for a class that does not fit its type, and for an action
    // that one of the tests above refused.
    return nullptr;
}

} // namespace

// The checked way into BuildAction. On success position is either null or points into the packet,
// so it must be used before the packet is destroyed. On failure both the result and position are
// null.
std::unique_ptr<CharacterAction> CreateActionFromPacket(NetPacket& packet, const WorldVec3*& position) {
    // Cleared first, because BuildAction sets it only for the kinds that tell a standing place.
    position = nullptr;
    auto* base = dynamic_cast<CharacterActionPacket*>(&packet);
    // A packet that was not read whole is refused before any of its fields is used, as for
    // commands.
    if (base == nullptr || packet.HasReadFailed()) {
        return nullptr;
    }
    std::unique_ptr<CharacterAction> action = BuildAction(packet, position);
    if (action == nullptr) {
        // Keeps the promise that a position never comes without an action, whatever BuildAction
        // did before it gave up.
        position = nullptr;
        return nullptr;
    }
    // The approach fields belong to the common base, so they are taken once here and not in each
    // case of BuildAction.
    TakeApproachMove(*base, *action);
    return action;
}

namespace {

/// Kept for a fall: a body that falls starts where its owner last had it. A move says only where
/// it leads, so once one starts no place is known.
void NoteToldPlace(const CharacterAction& action, const WorldVec3* position) {
    // There are three outcomes: a position replaces the remembered place, a move or walk erases
    // it, and any other kind without a position, such as a death, leaves it alone. The last one
    // matters, since the fall that follows a death needs the place told before it.
    if (position != nullptr) {
        // An attack also gives the place it aims at, which is stored with the standing place;
        // other kinds store an empty position there.
        const auto* attack = dynamic_cast<const AttackAction*>(&action);
        RememberToldPlace(action.GetCharacterId(), *position,
                          attack != nullptr ? attack->GetTargetPosition() : WorldVec3());
    } else if (dynamic_cast<const MoveToAction*>(&action) != nullptr ||
               dynamic_cast<const WalkAction*>(&action) != nullptr) {
        ForgetToldPlace(action.GetCharacterId());
    }
}

/// Whether the action is the owner's word that the character came to stand where the move a copy
/// still makes here leads: the idle a hero's machine sends as his move ends. An idle sent while the
/// owner runs on (which his own controller turns away) names a place short of that.
bool EndsTheMoveAt(const CharacterAction& action, Character& character, const WorldVec3& place) {
    const auto type = static_cast<CharacterActionType>(action.GetActionType());
    // Any of these tests is enough to leave the move running: only an idle counts, only while the
    // copy moves, and only with a place that has a region.
    if ((type != CharacterActionType::Idle && type != CharacterActionType::LongIdle) || !character.IsMoving() ||
        place.GetRegion() == nullptr) {
        return false;
    }
    const Path* path = character.GetPath();
    if (path == nullptr) {
        return false;
    }
    const WorldVec3 end = path->GetEnd();
    // The end's region is tested before the subtraction, so no distance is taken from a place
    // without one. The comparison uses squared lengths and therefore needs no root; a distance
    // exactly at the limit does not count.
    return end.GetRegion() != nullptr && (end - place).LengthSquared() < PathFollower::kAtDistanceSquared;
}

/// The machine that sends an action keeps the place the others will read from its packet, in the
/// packet's rounding, so that a fall starts from the same place on the sender as on them.
void NoteOwnToldPlace(NetPacket& packet) {
    // Outside a network game no other machine reads the packet, so the round trip below is skipped
    // and no place is noted.
    if (!TheEngine().IsNetworkGame()) {
        return;
    }
    // The packet is written to its own buffer and read into a second one, which loses whatever
    // precision the format loses. Write has to come first, as it fills the buffer and returns the
    // size that Read needs.
    const uint32_t size = packet.Write();
    std::unique_ptr<NetPacket> read = NetworkPacketCreator().CreatePacket(packet.GetHeader().packetType);
    // Without a packet class for this type nothing is noted, and the place remembered before
    // stays.
    if (read == nullptr) {
        return;
    }
    read->Read(packet.GetBuffer(), static_cast<int32_t>(size));
    const WorldVec3* position = nullptr;
    // The position points into the second packet, so it has to be used within this function, while
    // that packet exists. An action that a receiver would refuse is not noted here either.
    if (std::unique_ptr<CharacterAction> action = CreateActionFromPacket(*read, position)) {
        NoteToldPlace(*action, position);
    }
}

} // namespace

// The encoder for actions, called through the hook installed at the end. Besides making the packet
// it can change the sender's remembered told place, so calling it is not a pure conversion. It
// returns null for None and for an action whose class does not fit its type.
std::unique_ptr<NetPacket> CreatePacketFromAction(const CharacterAction& action) {
    const uint32_t id = action.GetCharacterId();
    // Held as the common base so that the approach move can be added once, after the switch.
    std::unique_ptr<CharacterActionPacket> packet;
    switch (static_cast<CharacterActionType>(action.GetActionType())) {
    case CharacterActionType::Idle: {
        auto p = NewActionPacket<IdleActionPacket>(action);
        // The place is where the character stands as the packet is made; the action itself does
        // not supply it. The other cases that fill a standing place do the same.
        p->Position = CurrentPosition(id);
        packet = std::move(p);
        break;
    }
    case CharacterActionType::LongIdle: {
        auto p = NewActionPacket<LongIdleActionPacket>(action);
        p->Position = CurrentPosition(id);
        packet = std::move(p);
        break;
    }
    case CharacterActionType::MoveTo:
        if (const auto* a = AsKind<MoveToAction>(action)) {
            auto p = NewActionPacket<MoveToPacket>(action);
            p->StartLocation = a->GetFrom();
            p->WorldLocation = a->GetTo();
            p->TargetId = a->GetTargetId();
            p->SkillNumber = a->GetSkillIndex();
            p->Speed = a->GetValue();
            packet = std::move(p);
        }
        break;
    case CharacterActionType::Walk:
        if (const auto* a = AsKind<WalkAction>(action)) {
            auto p = NewActionPacket<WalkPacket>(action);
            p->StartLocation = a->GetFrom();
            p->WorldLocation = a->GetTo();
            p->TargetId = a->GetTargetId();
            packet = std::move(p);
        }
        break;
    case CharacterActionType::PickUp:
        if (const auto* a = AsKind<PickUpAction>(action)) {
            auto p = NewActionPacket<PickUpItemPacket>(action);
            p->ItemId = a->GetTargetId();
            p->Position = CurrentPosition(id);
            packet = std::move(p);
        }
        break;
    case CharacterActionType::Use:
        if (const auto* a = AsKind<UseAction>(action)) {
            auto p = NewActionPacket<UseItemPacket>(action);
            p->ItemId = a->GetTargetId();
            p->Position = CurrentPosition(id);
            packet = std::move(p);
        }
        break;
    case CharacterActionType::Attack:
        if (const auto* a = AsKind<AttackAction>(action)) {
            // Made directly, since this packet names its character AttackerId and NewActionPacket
            // would set EntityId.
            auto p = std::make_unique<AttackPacket>();
            p->AttackerId.SetObjectId(id);
            p->DefenderId = a->GetTargetId();
            p->Location = a->GetTargetPosition();
            p->SkillNumber = a->GetSkillIndex();
            // Keeps the low 16 bits, with values above 32767 becoming negative; BuildAction undoes
            // the sign.
            p->Seed = static_cast<int16_t>(a->GetSeed());
            p->AttackerPosition = CurrentPosition(id);
            packet = std::move(p);
        }
        break;
    // This case and the next two return at once, so they pass by the approach move and the told
    // place handled after the switch.
    case CharacterActionType::TakeStun: {
        auto p = std::make_unique<TakeStunPacket>();
        p->ParentId.SetObjectId(id);
        return p;
    }
    case CharacterActionType::Immobilize: {
        auto p = std::make_unique<ImmobilizePacket>();
        p->ParentId.SetObjectId(id);
        return p;
    }
    case CharacterActionType::TakeTrap: {
        auto p = std::make_unique<TakeTrapPacket>();
        p->ParentId.SetObjectId(id);
        return p;
    }
    case CharacterActionType::Die:
        if (const auto* a = AsKind<DieAction>(action)) {
            auto p = NewActionPacket<DiePacket>(action);
            // Sent so that the other machines build the death with the ids reserved here.
            p->DeathHandlerIds = a->GetReservedIds();
            packet = std::move(p);
        }
        break;
    case CharacterActionType::Chat:
        if (const auto* a = AsKind<ChatAction>(action)) {
            auto p = NewActionPacket<ChatActionPacket>(action);
            p->TargetId = a->GetNpcId();
            packet = std::move(p);
        }
        break;
    case CharacterActionType::PlayAnimation:
        if (const auto* a = AsKind<PlayAnimationAction>(action)) {
            auto p = NewActionPacket<PlayAnimationActionPacket>(action);
            // The names differ on the two sides: the action's kind goes into AnimationType and its
            // hold into Iteration. BuildAction casts both back to signed numbers.
            p->AnimationType = static_cast<uint32_t>(a->GetKind());
            p->AnimationNameDigest = a->GetAnimationName().bytes;
            p->SpeedModifier = a->GetSpeed();
            p->Loop = a->GetLoop();
            p->Iteration = static_cast<uint32_t>(a->GetHold());
            packet = std::move(p);
        }
        break;
    case CharacterActionType::EngageNpc:
        if (const auto* a = AsKind<EngageNpcAction>(action)) {
            auto p = NewActionPacket<EngageNpcPacket>(action);
            p->TargetId = a->GetNpcId();
            packet = std::move(p);
        }
        break;
    case CharacterActionType::Spawn:
        // A spawn carries nothing but the character, so no cast to its class is needed.
        packet = NewActionPacket<SpawnActionPacket>(action);
        break;
    case CharacterActionType::Respawn:
        if (const auto* a = AsKind<RespawnAction>(action)) {
            auto p = NewActionPacket<RespawnPacket>(action);
            p->RespawnCoords = a->GetCoords();
            packet = std::move(p);
        }
        break;
    // Listed so that the switch names it; the packet stays null and nothing is sent.
    case CharacterActionType::None:
        break;
    }
    // Null here means that the action's class did not fit its type, or that the type has no
    // packet.
    if (packet != nullptr) {
        // The approach move goes in first because NoteOwnToldPlace writes the packet out and
        // should find it complete.
        GiveApproachMove(action, *packet);
        NoteOwnToldPlace(*packet);
    }
    return packet;
}

// The position may point into the packet. That holds for the whole call, because the packet
// belongs to the caller and outlives RunReceivedAction. A refused packet is passed on as a null
// action, which is logged there.
void HandleCharacterActionPacket(NetPacket& packet) {
    const WorldVec3* position = nullptr;
    std::unique_ptr<CharacterAction> action = CreateActionFromPacket(packet, position);
    RunReceivedAction(std::move(action), position);
}

// Takes over the action, and uses the position, which may be null, only during the call. A null
// action or an unknown character is logged and dropped.
void RunReceivedAction(std::unique_ptr<CharacterAction> action, const WorldVec3* position) {
    if (action == nullptr) {
        Engine::Log(Engine::kLogError, "NetworkController: CharacterAction packet filtered (objectID mismatch?).");
        return;
    }
    auto* character = ObjectManager::Instance().GetObject<Character>(action->GetCharacterId());
    if (character == nullptr) {
        Engine::Log(Engine::kLogError, "NetworkController: CharacterAction filtered, no object with objectID %d",
                    action->GetCharacterId());
        return;
    }
    // A character controlled on this machine takes its actions from here, so one that arrives for
    // it is dropped without a log line and without touching its told place.
    if (character->IsLocallyControlled()) {
        return;
    }
    // Comes before the action is run, so that the copy is being updated when the action starts.
    character->SetUpdateActive(true);
    // Has to happen while the action is still held here: further down it is moved into the
    // controller. It also covers a copy that has no controller.
    NoteToldPlace(*action, position);
    // A copy reaches the end of its owner's move as late as the move reached this machine, and its
    // controller turns the owner's idle away while the move runs: it would run on until it arrived
    // by itself or its owner's standing place was told, a settling time after the idle. The idle
    // says where the owner stands, so the copy stands there now.
    if (position != nullptr && EndsTheMoveAt(*action, *character, *position)) {
        character->StandAt(*position);
    }
    // The controller is an object of its own, found by the id the character keeps, and it may be
    // missing.
    auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(character->GetControllerId());
    if (controller != nullptr) {
        controller->ExecuteAction(std::move(action));
        return;
    }
    // Without a controller nobody can run the action and it is discarded, but the place told with
    // it still corrects where the character stands.
    if (position != nullptr) {
        character->CorrectPosition(*position);
    }
}

namespace {

/// Installs the encoders when the program starts, before any command or action is made.
const bool kEncodersInstalled = [] {
    // This runs while global objects are being initialised, and the order between source files is
    // not defined then. The two setters must therefore not depend on a global of another file that
    // needs its own initialiser to have run. The bool only gives the function something to
    // initialise.
    ActorConfigCommand::SetPacketEncoder(&CreatePacketFromConfigCmd);
    CharacterAction::SetPacketEncoder(&CreatePacketFromAction);
    return true;
}();

} // namespace

} // namespace GAME
