// Random bytes as a character file, Player.chr: its header (save signature of the character's
// id), its summary and the signature that ends it, read as the play menu lists the saved
// characters, must never crash, hang or allocate without bound. The regressions are damaged saves:
// cut short, a bit flipped, signed with the old fixed value, lengths that point past the end.
#include "Fuzz/Support/CharacterFileInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)GAME::Fuzz::TheEngine();
    (void)GAME::Game::IsCharacterFileWhole(data, size);
    GAME::Fuzz::ReadAsCharacterFile(data, size, [](GAME::IOStreamRead& stream, bool soundHeader) {
        if (soundHeader) {
            std::wstring name;
            int32_t saveId = 0;
            GAME::Game::ReadCharacterSummary(stream, name, saveId);
        }
    });
    return 0;
}
