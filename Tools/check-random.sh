#!/usr/bin/env bash
# Fails on a random draw that bypasses the game's generators. Peers of a network game and repeated
# test runs agree only when every draw goes through CRand or PresentationRand (the C library's
# generator with a state of its own), a seeded RandomUniform or the game rules' shared
# RandomUniformLocked; the C library's own generators and the standard library's engines are
# hidden state that nothing seeds on purpose. Utility/Random/, which wraps the C library's generator, is the one exception. The
# system's entropy source (std::random_device) stays allowed: it gives secrets such as a link's
# key material, which must not be predictable and never feed a game rule.
set -uo pipefail
cd "$(dirname "$0")/.."

pattern='(^|[^[:alnum:]_.>])(std::)?(s?rand|s?random|[delmnj]?rand48|rand_r|arc4random(_uniform)?)[[:space:]]*\(|mt19937|minstd_rand|ranlux|knuth_b|default_random_engine'
status=0
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    num=${rest%%:*}
    code=${rest#*:}
    # Comments may name the C library's functions.
    code=${code%%//*}
    [[ $code =~ $pattern ]] || continue
    echo "$file:$num: draws outside the game's generators (use CRand, PresentationRand, RandomUniform or the game's shared source)"
    status=1
done < <(git grep --untracked -n -E "$pattern" -- 'Code/*.h' 'Code/*.cpp' 'Platform/*.h' 'Platform/*.cpp' \
    ':!Code/Project/Utility/Random/')

[[ $status -eq 0 ]] && echo "Random check: every draw goes through the game's generators."
exit $status
