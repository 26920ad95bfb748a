// How quest files name their conditions and actions: by class name, through one process-wide
// registry per family that maps the exact, case-sensitive name to the producer of that class.
// The registries are filled by start-up registration before any quest is read and only read
// afterwards, so they need no lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace GAME {

/// Makes a new object of one class of the family with the given id.
template <class Family>
class TriggerProducer {
public:
    virtual ~TriggerProducer() = default;
    virtual std::unique_ptr<Family> Create(uint32_t id) const = 0;
};

template <class Family>
class TriggerProducerRegistry {
public:
    /// The registry, made on first use.
    static TriggerProducerRegistry& Instance() {
        static TriggerProducerRegistry registry;
        return registry;
    }
    /// A null producer is ignored; a later one under the same name replaces the earlier one.
    void Register(std::string_view name, const TriggerProducer<Family>* producer) {
        if (producer != nullptr) {
            producers_.insert_or_assign(std::string(name), producer);
        }
    }
    /// Null for an unknown name.
    std::unique_ptr<Family> Create(std::string_view name, uint32_t id) const {
        auto found = producers_.find(name);
        return found == producers_.end() ? nullptr : found->second->Create(id);
    }

private:
    std::map<std::string, const TriggerProducer<Family>*, std::less<>> producers_;
};

/// The producer of one class, for registration by name.
template <class Family, class Kind>
class TriggerProducerOf : public TriggerProducer<Family> {
public:
    std::unique_ptr<Family> Create(uint32_t id) const override { return std::make_unique<Kind>(id); }
};

} // namespace GAME
