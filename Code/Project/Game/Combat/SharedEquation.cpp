/*
 * Keeps one parsed equation per text and lets many owners evaluate it with their own variables.
 * Get parses against a single forwarding context, and Evaluate sets the thread's current owner,
 * which that context asks for each variable while the tree runs.
 */
#include "Game/Combat/SharedEquation.h"

#include "Utility/Log.h"
#include "Utility/Threads/CriticalSection.h"

#include <map>
#include <string>

namespace GAME {

namespace {

/// The owner evaluating an equation on this thread; the shared trees ask it for every variable.
thread_local EquationInterface_Algebra* tEvaluating = nullptr;

class ForwardingContext : public EquationInterface_Algebra {
public:
    bool GetVariable(const std::string& name, float& value) override {
        // Outside Evaluate there is no owner on the thread, and every name is reported as unknown.
        return tEvaluating != nullptr && tEvaluating->GetVariable(name, value);
    }
};

ForwardingContext gForwarding;

struct Cache {
    CriticalSection lock;
    /// A text that does not parse is remembered as null, so it is not parsed again.
    std::map<std::string, std::shared_ptr<const SharedEquation>, std::less<>> equations;
};

Cache& GetCache() {
    static Cache cache;
    return cache;
}

} // namespace

std::shared_ptr<const SharedEquation> SharedEquation::Get(std::string_view text) {
    Cache& cache = GetCache();
    // Held through the parse as well, so two threads asking for the same new text cannot both
    // parse it.
    CriticalSectionLock guard(cache.lock);
    if (const auto it = cache.equations.find(text); it != cache.equations.end()) {
        return it->second;
    }
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    std::shared_ptr<const SharedEquation> shared;
    if (equation->Parse(text, &gForwarding)) {
        shared = std::make_shared<const SharedEquation>(std::move(equation));
    }
    cache.equations.emplace(std::string(text), shared);
    return shared;
}

float SharedEquation::Evaluate(EquationInterface_Algebra& variables) const {
    // Saved and put back so that an owner may evaluate another equation while answering a
    // variable; the outer one then goes on with its own owner.
    EquationInterface_Algebra* const previous = tEvaluating;
    tEvaluating = &variables;
    const float value = equation_->Evaluate();
    tEvaluating = previous;
    return value;
}

std::shared_ptr<const SharedEquation> LoadSharedEquation(std::string_view text, std::string_view failureLine) {
    if (text.empty()) {
        return nullptr;
    }
    auto equation = SharedEquation::Get(text);
    if (!equation) {
        Log(LogLevel::Error, "%s", failureLine);
    }
    return equation;
}

} // namespace GAME
