// A bundle of effects bound to one character: particle effects at named attach points and mesh
// effects, switched on and off together, with a tint of the character while on and start, stop
// and looping sounds. Damage kinds, buffs and skills each show through one. The pack adds its
// effects through the character's effect slots once, when attached; it holds the character by id
// and does nothing once the character is gone. Owned by whoever shows it (the character, a skill
// manager); it owns its three sound packs. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;
class SoundPak;

class CharFxPak {
public:
    static constexpr int32_t kSoundFadeMs = 10;

    CharFxPak() = default;
    /// Destroys the three sound packs.
    virtual ~CharFxPak();
    CharFxPak(const CharFxPak&) = delete;
    CharFxPak& operator=(const CharFxPak&) = delete;

    /// Reads the pack's keys from the record; nothing for an empty name.
    virtual void Load(const std::string& recordName);
    /// Detaches first, then adds the mesh and particle effects to the owner once.
    virtual void Attach();
    /// Switches off, then removes every effect from the owner.
    virtual void Detach();
    /// Queues the three sounds.
    virtual void RequestLoad();
    virtual void SetActive(bool on);
    virtual void Activate();
    virtual void Deactivate();

    void SetOwner(uint32_t ownerId) { ownerId_ = ownerId; }
    uint32_t GetOwner() const { return ownerId_; }
    bool IsActive() const { return active_; }
    const std::vector<uint32_t>& GetParticleEffectIds() const { return particleIds_; }
    const std::vector<uint32_t>& GetMeshEffectIds() const { return meshIds_; }

private:
    Character* FindOwner() const;
    SoundPak* Sound(uint32_t id) const;
    void ReleaseSounds();

    std::vector<std::string> particleNames_;
    std::vector<std::string> particleAttachPoints_;
    std::vector<std::string> meshNames_;
    uint32_t ownerId_ = 0;
    std::vector<uint32_t> particleIds_;
    std::vector<uint32_t> meshIds_;
    bool active_ = false;
    bool useTint_ = false;
    std::array<float, 4> tint_{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> savedColor_{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t startSoundId_ = 0;
    uint32_t stopSoundId_ = 0;
    uint32_t activeSoundId_ = 0;
};

} // namespace GAME
