// Random bytes as a text skin (.uis): reading its areas (names, bitmaps, regions) and looking
// one up must never crash, hang or allocate without bound.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Text/InterfaceSkin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)GAME::Fuzz::Files();
    GAME::Fuzz::WriteBytes("fuzz.uis", data, size);
    GAME::InterfaceSkin skin;
    (void)skin.Load("fuzz.uis");
    (void)skin.GetArea("DropBoxTL");
    return 0;
}
