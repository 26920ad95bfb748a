// A designer equation parsed once per text and shared by every object that evaluates it: the
// combat record of every character that names the same combat record, the regeneration of every
// character bio, the experience curve of every character of one level file. The parsed tree asks
// a forwarding context for its variables, which answers with the object that is evaluating on
// this thread, so each owner keeps its own variable values while the tree exists once.
//
// The cache is locked: characters load their records on the level-loading threads too.
// Evaluation runs on the thread of the caller and allocates nothing.
#pragma once

#include "Engine/Text/DesignerEquation.h"

#include <memory>
#include <string_view>

namespace GAME {

class SharedEquation {
public:
    /// The parsed equation of a text, parsed on its first request; null when it does not parse.
    static std::shared_ptr<const SharedEquation> Get(std::string_view text);

    /// The equation's value with `variables` answering its names.
    float Evaluate(EquationInterface_Algebra& variables) const;

    explicit SharedEquation(std::unique_ptr<DesignerEquation_Algebra> equation) : equation_(std::move(equation)) {}

private:
    std::unique_ptr<DesignerEquation_Algebra> equation_;
};

/// The equation of a record text; null for an empty text, and null with `failureLine` logged at
/// the error level for a text that does not parse.
std::shared_ptr<const SharedEquation> LoadSharedEquation(std::string_view text, std::string_view failureLine);

} // namespace GAME
