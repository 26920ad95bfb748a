// The class tree of every object the data can name. Each registered class owns one static node
// that knows its name, its parent and how to make a default instance; the object manager creates
// objects by name from the "Object" root, and typed lookups ask IsA instead of dynamic_cast.
// The tree is built by static initialisers before any thread starts and is read-only afterwards,
// so reading it needs no lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class Object;

class RTTI_ClassInfo {
public:
    using Factory = std::unique_ptr<Object> (*)();

    /// Registers a class: the node is appended to the parent's children (a root has no parent).
    RTTI_ClassInfo(std::string_view name, RTTI_ClassInfo* parent, Factory factory);
    /// Takes the node out of its parent's children.
    virtual ~RTTI_ClassInfo();
    RTTI_ClassInfo(const RTTI_ClassInfo&) = delete;
    RTTI_ClassInfo& operator=(const RTTI_ClassInfo&) = delete;

    /// True when this node is `target` or one of its descendants.
    [[nodiscard]] bool IsA(const RTTI_ClassInfo& target) const;

    /// A new instance of the class of that exact (case-sensitive) name at or below this node, or
    /// null. Searched depth-first, parent before children, children in order of registration.
    [[nodiscard]] std::unique_ptr<Object> CreateObject(std::string_view className) const;

    const std::string& GetName() const { return name_; }
    const RTTI_ClassInfo* GetParent() const { return parent_; }
    const std::vector<RTTI_ClassInfo*>& GetChildren() const { return children_; }

private:
    std::string name_;
    RTTI_ClassInfo* parent_;
    std::vector<RTTI_ClassInfo*> children_;
    Factory factory_;
};

} // namespace GAME

/// In the class body of a registered class: declares its node and the GetClassInfo override.
#define GAME_DECLARE_CLASS(ClassName)                                                                                  \
public:                                                                                                                \
    static ::GAME::RTTI_ClassInfo& StaticClassInfo();                                                                  \
    const ::GAME::RTTI_ClassInfo& GetClassInfo() const override;                                                       \
                                                                                                                       \
private:

/// In the class's source file, at namespace scope: defines the node under the parent's node and
/// registers it from a static initialiser. The node is a function-local static, so a class whose
/// file initialises first still finds its parent's node built, and children keep the order in
/// which their files registered.
#define GAME_REGISTER_CLASS(ClassName, ParentName)                                                                     \
    ::GAME::RTTI_ClassInfo& ClassName::StaticClassInfo() {                                                             \
        static ::GAME::RTTI_ClassInfo info(                                                                            \
            #ClassName, &ParentName::StaticClassInfo(),                                                                \
            []() -> std::unique_ptr<::GAME::Object> { return std::make_unique<ClassName>(); });                        \
        return info;                                                                                                   \
    }                                                                                                                  \
    const ::GAME::RTTI_ClassInfo& ClassName::GetClassInfo() const {                                                    \
        return StaticClassInfo();                                                                                      \
    }                                                                                                                  \
    [[maybe_unused]] static const ::GAME::RTTI_ClassInfo& gRegistered##ClassName = ClassName::StaticClassInfo()
