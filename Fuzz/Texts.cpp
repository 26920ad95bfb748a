// Random bytes as a language's text file (8-bit or UTF-16 lines of tag=text): loading it and
// formatting its first tag must never crash, hang or allocate without bound.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Text/LocalizationManager.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)GAME::Fuzz::Files();
    GAME::Fuzz::WriteBytes("text_en/dialog.txt", data, size);
    GAME::LocalizationManager texts;
    texts.Load("English");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string tag(bytes.substr(0, std::min(bytes.find('='), std::min<size_t>(bytes.size(), 64))));
    (void)texts.Format(tag, 7, 2.5f, std::wstring(L"text"), "tagOther");
    return 0;
}
