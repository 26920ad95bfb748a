// Moving a character far across the world in a sequence every machine plays in step: the character
// dissolves in a cloud, its owner's screen fades to black, the destination's regions load where
// they are needed, the character is put down there and reappears. The four kinds differ in who
// moves the character and who must load: the local kinds run for this machine's own player (on the
// machine that decides the rules, or on a joined client), the non-local kinds for another
// machine's player. GameEngine::StartTeleport picks the kind. Owned by the GameActivityList; main
// thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/Activities/LoadingHintPage.h"
#include "Game/Rules/Activities/LoadingProgressWheel.h"
#include "Game/Rules/Activities/NetworkRegionLoader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class Character;

class TeleportActivity : public GameActivity {
public:
    enum class State : int32_t {
        Starting = 0,
        Vanishing = 1,
        InTransit = 2,
        Appearing = 3,
        Finishing = 4,
        Finished = 5
    };
    static constexpr int32_t kPhaseTimeMs = 2500;
    static constexpr int32_t kSecondStepMs = 1000;
    static constexpr const char* kDissolveTexture = "System/Textures/Cloud.tex";
    static constexpr const char* kOutgoingSound = "Records/Sounds/SoundPak/Player/PlayerTeleportOutgoing.dbr";
    static constexpr const char* kEffectRecord = "Records/Effects/Default/343_Teleport_FXPak.dbr";

    TeleportActivity();
    /// Takes back what the activity set, however it ended (the transfer and the pending transfer
    /// of the local kinds, the in-transition flag, the world-ready mark and the character's
    /// flags), then destroys the sound object; the region loader goes with the activity.
    ~TeleportActivity() override;

    void Render(GraphicsCanvas& canvas, const Vec2& scale) override;
    bool IsFinished() const override { return state_ == State::Finished; }

    /// A machine is leaving the game: the teleports of its player, running or still waiting to
    /// run, end at their next update, since that machine reports no more loading. On the host, a
    /// teleport that has taken the machine's record out of the entity list first puts the record
    /// and the player back, so that the leave finds and removes them as it would without a
    /// teleport.
    static void EndTeleportsOfSlot(int32_t networkSlot);

    /// Aims at the region that holds the offset (whole world units). A destination in no region
    /// gets no sound, no announcement and no loading, and the activity ends at its next update.
    void Start(int32_t x, int32_t y, int32_t z, uint32_t characterId);

    State GetState() const { return state_; }
    int32_t GetElapsed() const { return elapsedMs_; }
    uint32_t GetCharacterId() const { return characterId_; }
    const WorldVec3& GetDestination() const { return destination_; }
    bool IsDestinationLoaded() const { return destinationLoaded_; }
    const NetworkRegionLoaderBase* GetRegionLoader() const { return regionLoader_.get(); }
    /// The black screen's opacity of the current state and time.
    float GetFadeOpacity() const;

protected:
    /// Tells the machines that must know; per kind.
    virtual void Announce() = 0;
    virtual std::unique_ptr<NetworkRegionLoaderBase> MakeRegionLoader() = 0;

    Character* GetCharacter() const;
    void SetState(State state);
    /// The elapsed time and the loader: the start of every update.
    void UpdateCommon(int32_t elapsedMs);
    /// The start of the local kinds' update: the common step and the progress wheel. False when
    /// the activity has ended (no destination, or the character is gone).
    bool UpdateLocal(int32_t elapsedMs);
    /// In transit: true once the loader is done; the time is then counted from the last whole
    /// second of the transit.
    bool UpdateWaiting();
    void Vanish();
    void Appear();
    void PlaceEffect();
    /// State 0 of every kind: the flags on, the character dissolving away, the effect placed.
    void StartVanishing();
    /// The local kinds at the end of vanishing: the screen dark, the world not ready, the graphics
    /// reloaded and the progress wheel shown for the transit.
    void EnterLocalTransit();
    /// States 3 and 4: once the character has appeared, its flags go and the activity ends. The
    /// kinds that end in two steps drop the invincibility first and the teleporting flag an
    /// update later.
    void UpdateAppearing(bool inTwoSteps);
    /// The phases of every kind, one update of them: the start dissolves the character, the kind
    /// ends the vanishing once it has lasted and runs the transit, and the appearing ends in one
    /// step or in two.
    void UpdatePhases(bool appearInTwoSteps);
    /// The kind's step once the vanishing has lasted its time.
    virtual void EndVanishing() = 0;
    /// The kind's step in each update of the transit.
    virtual void UpdateTransit() = 0;
    /// The destination on the ground, the character moved there (or added when it is out of the
    /// world) and its movement begun anew from there.
    void PutDownOnGround();

    /// Each of these keeps on record what it set, so that the activity can take it back however
    /// it ends. The flags are skipped while the character is missing.
    void SetCharacterFlags(bool invincible, bool teleporting);
    void SetInvincibleFlag(bool on);
    void SetTeleportingFlag(bool on);
    void SetTransition(bool on);
    void SetWorldNotReady(bool notReady);
    /// The local kinds' transfer: begun at construction, and one pending transfer added when they
    /// announce; the destructor ends both.
    void BeginTransfer();
    void AddPendingTransfer();

    void PrintStatisticsAs(const char* kind) const;

    State state_ = State::Starting;
    int32_t elapsedMs_ = 0;
    WorldVec3 destination_;
    uint32_t characterId_ = 0;
    uint32_t soundId_ = 0;
    bool destinationLoaded_ = false;
    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    int32_t offsetZ_ = 0;
    /// Set by a start whose destination lies in no region.
    bool noDestination_ = false;
    /// The machine of the character has left the game.
    bool machineLeft_ = false;
    std::unique_ptr<NetworkRegionLoaderBase> regionLoader_;
    LoadingProgressWheel wheel_{LoadingProgressWheel::kGreyArt, LoadingProgressWheel::kColouredArt};
    LoadingHintPage hintPage_;

private:
    bool transferBegun_ = false;
    bool pendingTransferAdded_ = false;
    bool inTransition_ = false;
    bool worldNotReady_ = false;
    bool invincibleSet_ = false;
    bool teleportingSet_ = false;
};

/// This machine's own player where the rules are decided (single play and the host).
class TeleportLocalServerActivity : public TeleportActivity {
public:
    /// Marks a transfer active.
    TeleportLocalServerActivity();

    void Update(int32_t elapsedMs) override;
    void PrintStatistics() override;
    void WarpToDestination();

protected:
    void Announce() override;
    std::unique_ptr<NetworkRegionLoaderBase> MakeRegionLoader() override;
    void EndVanishing() override;
    void UpdateTransit() override;
};

/// A joined client's own player.
class TeleportLocalClientActivity : public TeleportActivity {
public:
    /// Marks a transfer active.
    TeleportLocalClientActivity();

    void Update(int32_t elapsedMs) override;
    void PrintStatistics() override;
    void PlaceAtDestination();

protected:
    void Announce() override;
    std::unique_ptr<NetworkRegionLoaderBase> MakeRegionLoader() override;
    void EndVanishing() override;
    void UpdateTransit() override;
};

/// Another machine's player, on the machine that decides the rules: takes the character out of
/// the world and out of its client's view until that client has loaded the destination.
class TeleportNonLocalServerActivity : public TeleportActivity, public NRLoaderListener {
public:
    ~TeleportNonLocalServerActivity() override;

    void Update(int32_t elapsedMs) override;
    void PrintStatistics() override;
    void Arrive();
    void Depart();
    void OnDestinationLoaded();
    void OnRegionsLoaded() override { OnDestinationLoaded(); }
    /// The player's machine has left: the record and the player, when away, are put back.
    void OnMachineLeft();
    /// Another machine has left: a machine that takes its slot before the character arrives
    /// never saw it go, so it is offered the character as new.
    void ForgetMachine(int32_t networkSlot);

    bool IsWaitingForArrival() const { return waitingForArrival_; }
    bool IsArrivalPending() const { return arrivalPending_; }

protected:
    void Announce() override;
    std::unique_ptr<NetworkRegionLoaderBase> MakeRegionLoader() override;
    void EndVanishing() override;
    void UpdateTransit() override;

private:
    /// Installs the kept record in the server entity list again, when it is away, with only the
    /// objects that still exist and a view at the destination.
    void PutBackRecord();

    bool waitingForArrival_ = false;
    bool arrivalPending_ = false;
    bool savedRecordTaken_ = false;
    /// What the client had been told, by object id, kept while the character is away.
    int32_t savedHostId_ = 0;
    bool savedReady_ = false;
    std::map<uint32_t, int32_t> savedEntities_;
    /// Of those, the characters alive when the record was taken.
    std::set<uint32_t> savedAlive_;
    /// The other machines that knew the character as it left, with what their records held of
    /// it: their own teleport keeps and moves their copy, so they know it when it arrives.
    std::vector<std::pair<int32_t, int32_t>> othersKnew_;
};

/// Another machine's player, on a joined client: plays on even without the character.
class TeleportNonLocalClientActivity : public TeleportActivity {
public:
    void Update(int32_t elapsedMs) override;
    void PrintStatistics() override;
    void PlaceAtDestination();

protected:
    void Announce() override {}
    std::unique_ptr<NetworkRegionLoaderBase> MakeRegionLoader() override;
    void EndVanishing() override;
    void UpdateTransit() override;
};

} // namespace GAME
