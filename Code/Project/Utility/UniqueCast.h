// Hands an owner over to a narrower type. Any thread.
#pragma once

#include <concepts>
#include <memory>

namespace GAME {

/// Moves the ownership of `from` into a pointer to the derived class `To`. The caller knows the
/// object is a `To` (it made it so, or has tested its class); `from` is empty afterwards.
template <class To, class From>
requires std::derived_from<To, From>
[[nodiscard]] std::unique_ptr<To> StaticUniqueCast(std::unique_ptr<From>&& from) noexcept {
    return std::unique_ptr<To>(static_cast<To*>(from.release()));
}

} // namespace GAME
