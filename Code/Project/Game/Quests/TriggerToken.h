// A named token a player earns in quests: token actions grant and remove it, quest steps and
// conditions test it by name, and the player saves the ones it owns. The file references are
// designer bookkeeping and take no part in comparisons. A plain value; any thread.
#pragma once

#include <string>
#include <vector>

namespace GAME {

class IOStream;

class TriggerToken {
public:
    TriggerToken() = default;
    explicit TriggerToken(std::string name) : name_(std::move(name)) {}

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::vector<std::string>& GetFileReferences() const { return fileReferences_; }
    void AddFileReference(std::string reference) { fileReferences_.push_back(std::move(reference)); }

    /// Names equal byte for byte; letter case counts.
    bool IsSameToken(const TriggerToken& other) const { return name_ == other.name_; }
    bool HasName(const std::string& name) const { return name_ == name; }

    /// The token's own block: "name", "fileReferenceCount" and that many "fileReference". A
    /// damaged count stops at the first reference that is not found. Reading answers false, and
    /// consumes nothing, when no token block is next.
    bool Stream(IOStream& stream);

private:
    std::string name_;
    std::vector<std::string> fileReferences_;
};

} // namespace GAME
