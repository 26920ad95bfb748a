/*
 * Hands the seven values out in list order, so reordering the list changes every value drawn.
 */
#include "Game/Skills/AttackRandoms.h"

#include "Utility/Random/RandomUniform.h"

namespace GAME {

void AttackRandoms::Draw(RandomUniform& source) {
    for (int32_t* value : {&random1, &random2, &random3, &random4, &random5, &random6, &random7}) {
        *value = source.RandomInt(minimum, maximum);
    }
}

} // namespace GAME
