/*
 * Reads skin files into named areas and obtains each area's texture through the registered
 * callbacks. The constructor calls Load, which opens and maps the file and hands its bytes to
 * ReadText; that splits them into tokens, fills one SkinArea per block and passes the region text
 * to ParseRegion. The callbacks are one setting shared by every skin, so they must be set before a
 * skin is read for its areas to get textures. The destructor gives textures back through whatever
 * callbacks are set at that moment.
 */
#include "Engine/Text/InterfaceSkin.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Text/TextTokenizer.h"

#include <charconv>

namespace GAME {

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

struct RegionReader {
    std::string_view text;
    size_t position = 0;

    void SkipBlanks() {
        while (position < text.size() && IsBlank(text[position])) {
            ++position;
        }
    }
    bool Expect(char c) {
        SkipBlanks();
        if (position < text.size() && text[position] == c) {
            ++position;
            return true;
        }
        return false;
    }
    bool Number(float& value) {
        SkipBlanks();
        // std::from_chars takes a minus sign but no plus, so a leading "+" is stepped over here.
        if (position < text.size() && text[position] == '+') {
            ++position;
        }
        const char* begin = text.data() + position;
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
        if (error != std::errc()) {
            return false;
        }
        position += static_cast<size_t>(end - begin);
        return true;
    }
};

// Reads "( x , y , width , height )", blanks optional. The area keeps its rectangle unless the
// whole pattern matches.
void ParseRegion(std::string_view text, SkinArea& area) {
    RegionReader reader{text};
    float values[4] = {};
    if (!reader.Expect('(')) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // The first three numbers need a comma after them, the fourth the closing bracket. "(0, 0,
        // 32)" therefore fails at i = 2, where a comma is expected but ")" stands.
        if (!reader.Number(values[i]) || !reader.Expect(i < 3 ? ',' : ')')) {
            return;
        }
    }
    area.x = values[0];
    area.y = values[1];
    area.width = values[2];
    area.height = values[3];
}

} // namespace

namespace {

SkinTextureCallbacks& TextureCallbacks() {
    static SkinTextureCallbacks callbacks;
    return callbacks;
}

} // namespace

void SetSkinTextureCallbacks(const SkinTextureCallbacks& callbacks) {
    TextureCallbacks() = callbacks;
}

InterfaceSkin::InterfaceSkin(std::string_view fileName) {
    Load(fileName);
}

InterfaceSkin::~InterfaceSkin() {
    const SkinTextureCallbacks& callbacks = TextureCallbacks();
    for (const auto& [name, area] : areas_) {
        if (area->texture != nullptr && callbacks.unload != nullptr) {
            callbacks.unload(area->texture);
        }
    }
}

bool InterfaceSkin::Load(std::string_view fileName) {
    FileSystem* files = GetFileSystem();
    std::unique_ptr<File> file = files != nullptr ? files->OpenFile(fileName, 0) : nullptr;
    if (file == nullptr) {
        return false;
    }
    bool result = true;
    const uint32_t size = file->GetSize();
    if (size > 0) {
        const uint8_t* data = file->MapAll();
        // The view points into the mapped bytes, so parsing has to finish before Unmap; the areas
        // keep their own string copies.
        result = data != nullptr && ReadText(std::string_view(reinterpret_cast<const char*>(data), size));
        file->Unmap();
    }
    files->CloseFile(file);
    return result;
}

bool InterfaceSkin::ReadText(std::string_view text) {
    TextTokenizer reader(text);
    while (!reader.AtEnd()) {
        if (reader.ReadToken() != "Area") {
            continue;
        }
        if (reader.ReadToken() != "{") {
            return false;
        }
        auto area = std::make_unique<SkinArea>();
        std::string name;
        bool closed = false;
        while (!reader.AtEnd()) {
            const std::string key = reader.ReadToken();
            // Tested before the separator is read, since a closing brace has none and the next
            // token would be swallowed.
            if (key == "}") {
                closed = true;
                break;
            }
            reader.ReadToken(); // the separator, whatever it is
            if (key == "name") {
                name = reader.ReadDelimitedToken('"', '"', true);
            } else if (key == "bitmap") {
                area->bitmap = reader.ReadDelimitedToken('"', '"', true);
            } else if (key == "region") {
                ParseRegion(reader.ReadDelimitedToken('(', ')', false), *area);
            }
        }
        // An area cut off by the end of the text is not stored, nor one without a name; of two
        // areas with one name the first stays.
        if (closed && !name.empty() && !areas_.contains(name)) {
            // The texture is loaded only once the area is sure to be stored. Loading it earlier
            // would leave the texture of a dropped duplicate with no area through which the
            // destructor could unload it.
            if (TextureCallbacks().load != nullptr && !area->bitmap.empty()) {
                area->texture = TextureCallbacks().load(area->bitmap);
            }
            areas_.emplace(std::move(name), std::move(area));
        }
    }
    return true;
}

const SkinArea* InterfaceSkin::GetArea(std::string_view name) const {
    const auto found = areas_.find(name);
    return found != areas_.end() ? found->second.get() : nullptr;
}

} // namespace GAME
