// Random bytes as a save slot's file (its "dict", the property list that holds every save file
// of the slot by name): decoding it, and writing what it gave back as the store does when it
// starts, must never crash, hang or allocate without bound.
#include "Platform/Desktop/ToolBox.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto slot = GAME::ToolBox::DecodeSlot(std::span(data, size))) {
        (void)GAME::ToolBox::EncodeSlot(*slot);
    }
    return 0;
}
