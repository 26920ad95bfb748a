/*
 * Gives the root class its node, identity and name hash; derived classes replace the virtual
 * defaults.
 */
#include "Engine/Objects/Object.h"

#include "Utility/Hash/MD5.h"

namespace GAME {

RTTI_ClassInfo& Object::StaticClassInfo() {
    // Being local to the function, the node is built on first use, whichever source file's
    // initialisers run first.
    static RTTI_ClassInfo info("Object", nullptr,
                               []() -> std::unique_ptr<Object> { return std::make_unique<Object>(); });
    return info;
}

const RTTI_ClassInfo& Object::GetClassInfo() const {
    return StaticClassInfo();
}

void Object::Load(const LoadTable& /*record*/) {}

void Object::SetObjectName(std::string_view recordName) {
    recordName_ = recordName;
    nameHash_ = HashName(recordName_).Low32();
}

namespace {
[[maybe_unused]] const RTTI_ClassInfo& gRegisteredObject = Object::StaticClassInfo();
}

} // namespace GAME
