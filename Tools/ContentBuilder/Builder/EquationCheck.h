// Checks of the designer equations that records hold. The game's parser reads one operator to a
// bracket level and quietly drops what follows a second one ("a*4+b" is a*4), takes "level2" as
// the number 2 and lets a closing bracket be missing; each of these gives a value the designer did
// not write. The builder therefore asks for the form that the game reads in full: every level one
// operand or two operands around one operator, every bracket closed, nothing left over. The
// variables an equation names are checked against the object the game evaluates it with, where
// the builder knows that object.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// Why a float equation is not in the fully read form, or nothing when it is. `variables`
/// receives the names it uses, in order.
std::optional<std::string> CheckEquationForm(std::string_view text, std::vector<std::string>& variables);

/// The first of the variables that the object evaluating the record key `key` does not answer,
/// or nothing (also when the builder does not know which object evaluates the key).
std::optional<std::string> FindUnknownEquationVariable(std::string_view key, const std::vector<std::string>& variables);

} // namespace GAME
