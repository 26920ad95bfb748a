// The random numbers of one attack, drawn once when the attack record is built so that every roll
// of the attack is fixed from then on, on every machine that builds it from the same seed. A
// value owned by the attack record; one thread at a time.
#pragma once

#include <cstdint>

namespace GAME {

class RandomUniform;

class AttackRandoms {
public:
    /// The bounds the attack record uses: 0 and 0x7FFFFFFD.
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
