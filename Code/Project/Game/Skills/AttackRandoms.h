// Seven random numbers drawn in one go between two bounds, so that every roll made from them is
// fixed once they are drawn, on every machine that draws them from the same seed. Every attack
// record holds one, drawn when the record is built; its combat resolution seeds its generators
// from the values. A plain value; one thread at a time.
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

    /// The values an attack's resolution seeds from: the first seeds the attack's accumulator,
    /// the third the defender's rolls, the fourth the defender's retaliation; the rest are
    /// carried unused.
    uint32_t AccumulatorSeed() const { return static_cast<uint32_t>(random1); }
    uint32_t DefenderSeed() const { return static_cast<uint32_t>(random3); }
    uint32_t RetaliationSeed() const { return static_cast<uint32_t>(random4); }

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
