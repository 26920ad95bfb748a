/*
 * Nodes link themselves into their parent's child list and unlink when destroyed; class tests
 * climb the parent links, while creation by name descends the child lists.
 */
#include "Engine/Objects/RTTI_ClassInfo.h"

#include "Engine/Objects/Object.h"

#include <algorithm>

namespace GAME {

RTTI_ClassInfo::RTTI_ClassInfo(std::string_view name, RTTI_ClassInfo* parent, Factory factory)
    : name_(name), parent_(parent), factory_(factory) {
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
}

RTTI_ClassInfo::~RTTI_ClassInfo() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        const auto found = std::find(siblings.begin(), siblings.end(), this);
        if (found != siblings.end()) {
            // Erasing shifts the later siblings down without reordering them, so the search order
            // in CreateObject holds.
            siblings.erase(found);
        }
    }
    // Children that outlive their parent (statics die in reverse order of construction, so
    // normally they do not) must not reach back into it.
    for (RTTI_ClassInfo* child : children_) {
        child->parent_ = nullptr;
    }
}

bool RTTI_ClassInfo::IsA(const RTTI_ClassInfo& target) const {
    for (const RTTI_ClassInfo* node = this; node != nullptr; node = node->parent_) {
        // Identity is the node's address, not its name.
        if (node == &target) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<Object> RTTI_ClassInfo::CreateObject(std::string_view className) const {
    if (className == name_) {
        // A match without a factory gives null and skips this node's children, but the caller's
        // loop still tries the siblings after it.
        return factory_ != nullptr ? factory_() : nullptr;
    }
    for (const RTTI_ClassInfo* child : children_) {
        if (auto object = child->CreateObject(className)) {
            return object;
        }
    }
    return nullptr;
}

} // namespace GAME
