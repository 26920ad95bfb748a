// Seven random numbers drawn in one go between two bounds, so that every roll made from them is
// fixed once they are drawn, on every machine that draws them from the same seed. The attack
// record does not hold this class: it draws its seven seeds, with the same bounds, into the
// randoms of Game/Combat/CombatAttributeAccumulator.h. A plain value; one thread at a time.
#pragma once

#include <cstdint>

namespace GAME {

class RandomUniform;

class AttackRandoms {
public:
    /// The bounds the attack record draws its seeds between: 0 and 0x7FFFFFFD.
    static constexpr int32_t kAttackMinimum = 0;
    static constexpr int32_t kAttackMaximum = 2147483645;

    AttackRandoms(int32_t minimum, int32_t maximum) : minimum(minimum), maximum(maximum) {}
    virtual ~AttackRandoms() = default;

    /// Fills random1 to random7 in order, each with the source's integer draw between the bounds.
    void Draw(RandomUniform& source);

    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t random1 = 0;
    int32_t random2 = 0;
    int32_t random3 = 0;
    int32_t random4 = 0;
    int32_t random5 = 0;
    int32_t random6 = 0;
    int32_t random7 = 0;
};

} // namespace GAME
