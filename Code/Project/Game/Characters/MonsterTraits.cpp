/*
 * Turns a monster's record into sound packs, sound chances and an ambient sound timer. Each group
 * reads its fields through one static key table, which also supplies the defaults or the list of
 * keys a record may hold. Packs are created through the ObjectManager and kept as ids, which are
 * resolved again at each request. The timer takes its periods in seconds but runs in milliseconds,
 * and it stands still until Restart draws a length.
 */
#include "Game/Characters/MonsterTraits.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Sound/SoundPak.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/CRandom.h"

namespace GAME {

std::span<const MonsterSoundPacks::Key> MonsterSoundPacks::Keys() {
    // The array length follows the enum, so a new sound needs a row here; without it the last
    // entry would have a null key.
    static constexpr std::array<Key, static_cast<size_t>(MonsterSound::Count)> kKeys{{
        {MonsterSound::Ambient, "ambientSound"},
        {MonsterSound::Alert, "alertSound"},
        {MonsterSound::Rally, "rallySound"},
        {MonsterSound::Rampage, "rampageSound"},
        {MonsterSound::Flee, "fleeSound"},
        {MonsterSound::PetAttack, "petAttackSound"},
        {MonsterSound::PetAcknowledge, "petAcknowledgeSound"},
        {MonsterSound::Alive, "aliveSound"},
    }};
    return kKeys;
}

void MonsterSoundPacks::Describe(std::vector<RecordKeyRead>& reads) {
    for (const Key& entry : Keys()) {
        reads.push_back({entry.key, LoadTableBinary::ValueType::String});
    }
}

MonsterSoundPacks::~MonsterSoundPacks() {
    Release();
}

void MonsterSoundPacks::Release() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t& id : ids_) {
        if (Object* pack = objects.GetObject(id)) {
            objects.DestroyObject(pack, __FILE__, __LINE__);
        }
        // A zeroed id keeps a second Release from acting on it, and lets Load skip a sound and
        // still leave it without a pack.
        id = 0;
    }
}

void MonsterSoundPacks::Load(const LoadTable& record) {
    Release();
    for (const Key& entry : Keys()) {
        const std::string name = record.GetString(entry.key, "");
        if (name.empty()) {
            continue;
        }
        if (const auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(name)) {
            // The slot comes from the entry's sound, not its place in the table, so GetId finds it
            // whatever the row order.
            ids_[static_cast<size_t>(entry.sound)] = pack->GetObjectId();
        }
    }
}

SoundPak* MonsterSoundPacks::Get(MonsterSound sound) const {
    const uint32_t id = GetId(sound);
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<SoundPak>(id);
}

std::span<const RecordKey<MonsterSoundChances>> MonsterSoundChances::RecordKeys() {
    static constexpr RecordKey<MonsterSoundChances> kKeys[] = {
        {"alertSoundChance", &MonsterSoundChances::alertChance_, 0.0f},
        {"rallySoundChance", &MonsterSoundChances::rallyChance_, 0.0f},
        {"rampageSoundChance", &MonsterSoundChances::rampageChance_, 0.0f},
        {"rampageSoundDelay", &MonsterSoundChances::rampageDelaySeconds_, 0.0f},
    };
    return kKeys;
}

MonsterSoundChances::MonsterSoundChances() {
    SetRecordDefaults(RecordKeys(), *this);
}

void MonsterSoundChances::Load(const LoadTable& record) {
    ReadRecordKeys(RecordKeys(), record, *this);
}

int32_t MonsterSoundChances::GetRampageDelayMs() const {
    return SaturatingCast<int32_t>(rampageDelaySeconds_ * 1000.0f);
}

std::span<const RecordKey<AmbientSoundTimer>> AmbientSoundTimer::RecordKeys() {
    static constexpr RecordKey<AmbientSoundTimer> kKeys[] = {
        {"ambientPeriodMin", &AmbientSoundTimer::periodMinSeconds_, 0.0f},
        {"ambientPeriodMax", &AmbientSoundTimer::periodMaxSeconds_, 0.0f},
    };
    return kKeys;
}

AmbientSoundTimer::AmbientSoundTimer() {
    SetRecordDefaults(RecordKeys(), *this);
}

void AmbientSoundTimer::Load(const LoadTable& record) {
    ReadRecordKeys(RecordKeys(), record, *this);
}

void AmbientSoundTimer::Restart() {
    const float minimum = GetPeriodMinMs();
    const float maximum = GetPeriodMaxMs();
    const auto r = static_cast<float>(PresentationRand());
    // With periods of 5 and 15 seconds and r = 2^30, this gives 5000 + 10000 x 0.5 = 10000 ms.
    timerMs_ = minimum + (maximum - minimum) * r / 2147483648.0f;
}

bool AmbientSoundTimer::Update(int elapsedMs) {
    // Stops a timer that has run out from reporting again: 30 ms less a step of 33 returns true
    // once, then false until Restart.
    if (!(timerMs_ > 0.0f)) {
        return false;
    }
    timerMs_ -= static_cast<float>(elapsedMs);
    return timerMs_ <= 0.0f;
}

} // namespace GAME
