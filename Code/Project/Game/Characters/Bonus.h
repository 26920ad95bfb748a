// The one-time gift to a character that wells, shrines, one-shot items, quest rewards and skills
// hand to Character::ApplyReward, and that the bonus packets carry between host and clients. A
// plain value; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class LoadTable;

struct Bonus {
    Bonus() = default;

    /// Reads the nine record keys; the two words are left alone.
    void Load(const LoadTable& record);
    /// Copies every number, the two words included, but not the effect name.
    void CopyValues(const Bonus& other);

    uint32_t firstWord = 0; ///< a value of the record's users; never read from a record
    float lifePoints = 0.0f;
    float lifePercent = 0.0f;
    float manaPoints = 0.0f;
    float manaPercent = 0.0f;
    int32_t gold = 0; ///< signed: a reward may take gold away
    int32_t skillPoints = 0;
    int32_t attributePoints = 0;
    uint32_t experience = 0;
    std::string effectName;
    uint32_t secondWord = 0; ///< a further value of the record's users; never read from a record
};

} // namespace GAME
