#include "WidgetFixture.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace GAME::Testing {

namespace {

void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

std::string ReadBinary(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::string SolidDds(int width, int height, std::array<uint8_t, 4> rgba) {
    std::string s = "DDS ";
    PutU32(s, 124);
    PutU32(s, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8);
    PutU32(s, static_cast<uint32_t>(height));
    PutU32(s, static_cast<uint32_t>(width));
    PutU32(s, static_cast<uint32_t>(width * 4));
    PutU32(s, 0);
    PutU32(s, 0);
    for (int i = 0; i < 11; ++i) {
        PutU32(s, 0);
    }
    PutU32(s, 32);
    PutU32(s, 0x41);
    PutU32(s, 0);
    PutU32(s, 32);
    PutU32(s, 0x00ff0000);
    PutU32(s, 0x0000ff00);
    PutU32(s, 0x000000ff);
    PutU32(s, 0xff000000);
    PutU32(s, 0x1000);
    for (int i = 0; i < 4; ++i) {
        PutU32(s, 0);
    }
    for (int i = 0; i < width * height; ++i) {
        s.push_back(static_cast<char>(rgba[2]));
        s.push_back(static_cast<char>(rgba[1]));
        s.push_back(static_cast<char>(rgba[0]));
        s.push_back(static_cast<char>(rgba[3]));
    }
    return s;
}

void WidgetScreen::AddRecord(const std::string& path, const RecordMaker& record) {
    std::string stored = path;
    for (char& c : stored) {
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    arz_.Add(stored, record.bytes);
}

void WidgetScreen::OpenRecords() {
    folder_.Write("fonts/linlibertine_r.fnt",
                  ReadBinary("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    ASSERT_TRUE(archive_.Load(arz_.Build(), false));
    ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
}

void WidgetScreen::TearDown() {
    FontStyleManager::Clear();
    ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
    ObjectManager::DeleteInstance();
    EngineOnDevice::TearDown();
}

std::string WidgetScreen::Texture(const std::string& name, int width, int height, std::array<uint8_t, 4> rgba) const {
    folder_.Write("ui/" + name + ".dds", SolidDds(width, height, rgba));
    return "UI/" + name + ".dds";
}

void WidgetScreen::ClearScreen() {
    canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    canvas_->Clear(ClearFlags::kColor);
}

} // namespace GAME::Testing
