// The chat window in the sample skin, loaded from the records the content builder wrote, at a 4:3
// and a 16:9 screen: open with a line of each kind, its list resized by dragging the grip above
// it, and closed with the bubbles of new messages, a long one cut short. Saved as pictures.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Graphics/FontStyle.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIChatWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GAME {
namespace {

using Testing::Touch;

class ChatSkin : public Testing::BuiltSkinScreen {
protected:
    void SetUp() override {
        BuiltSkinScreen::SetUp();
        rules_ = CreateGameEngine();
        chat_ = std::make_unique<UIChatWindow>();
        chat_->LoadFromRecord(UIChatWindow::kRecord);
    }
    void TearDown() override {
        chat_.reset();
        DestroyGameEngine();
        BuiltSkinScreen::TearDown();
    }
    void Draw(const std::string& picture) {
        canvas_->SetClearColor({0.18f, 0.24f, 0.2f, 1.0f}); // a grassy backdrop standing for the world
        canvas_->Clear(ClearFlags::kColor);
        chat_->Render(*canvas_, {0, 0}, Scale(), 1.0f);
        canvas_->Flush(false);
        Screenshot(Sized(picture));
        EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    }
    bool Pointer(int32_t kind, Vec2 at) {
        UIWidget* hit = nullptr;
        return chat_->HandlePointerEvent(Touch(kind, at), {0, 0}, &hit, Scale());
    }
    /// A point of the window's layout on the screen.
    Vec2 OnScreen(Vec2 layout) const {
        const Vec2 o = chat_->ContentOrigin({0, 0});
        const float s = chat_->ContentScale(Scale());
        return {o.x + layout.x * s, o.y + layout.y * s};
    }

    GameEngine* rules_ = nullptr;
    std::unique_ptr<UIChatWindow> chat_;
};

TEST_P(ChatSkin, TheOpenWindowShowsItsLinesAndTheGripResizesTheList) {
    chat_->SetOpen(true);
    rules_->AddChatLine(L"Astrid", L"the bridge is down", ChatKind::kAll);
    rules_->AddChatLine(L"Bo", L"follow the river", ChatKind::kParty);
    rules_->AddChatLine(L"Astrid", L"bring the rope", ChatKind::kWhisper);
    chat_->Update(16);
    ASSERT_EQ(chat_->GetMessageList().GetEntries().size(), 3u);
    Draw("hud_chat_open");

    // The whole window lies on the screen.
    const Rect list = chat_->GetMessageList().GetRect();
    const Vec2 topLeft = OnScreen({list.x - 3.0f, list.y - 30.0f});
    const Vec2 edit = OnScreen({chat_->GetEditBox().GetRect().x, chat_->GetEditBox().GetRect().y});
    EXPECT_GE(topLeft.x, 0.0f);
    EXPECT_GE(topLeft.y, 0.0f);
    EXPECT_LT(edit.y, static_cast<float>(GetParam().second));
    // The speak-to toggle's label is drawn on the toggle.
    const Rect toggle = chat_->GetSpeakToButton().UIButton::GetRect();
    const Rect label = chat_->GetSpeakToButton().GetTextRect();
    EXPECT_TRUE(RectContainsPoint(toggle, {label.x + label.width / 2.0f, label.y + label.height / 2.0f}))
        << "label at " << label.x << ", " << label.y << "; toggle at " << toggle.x << ", " << toggle.y;

    // Drag the grip far up: the list grows to its tallest, its bottom edge staying; then far down.
    const float bottom = list.y + list.height;
    const Rect grip = chat_->GetDragButton().UIButton::GetRect();
    Vec2 at = OnScreen({grip.x + grip.width / 2.0f, grip.y + grip.height / 2.0f});
    Pointer(PointerKind::kPress, at);
    ASSERT_TRUE(chat_->IsDragging()) << "the press took the grip";
    for (int step = 0; step < 40; ++step) {
        at.y -= 25.0f;
        Pointer(PointerKind::kDrag, at);
    }
    Rect grown = chat_->GetMessageList().GetRect();
    EXPECT_FLOAT_EQ(grown.height, 500.0f);
    EXPECT_FLOAT_EQ(grown.y + grown.height, bottom);
    for (int step = 0; step < 60; ++step) {
        at.y += 25.0f;
        Pointer(PointerKind::kDrag, at);
    }
    Pointer(PointerKind::kRelease, at);
    EXPECT_FALSE(chat_->IsDragging());
    const Rect shrunk = chat_->GetMessageList().GetRect();
    EXPECT_FLOAT_EQ(shrunk.height, 75.0f);
    EXPECT_FLOAT_EQ(shrunk.y + shrunk.height, bottom);
    chat_->Update(16);
    Draw("hud_chat_open_small");
}

TEST_P(ChatSkin, ClosedNewMessagesPopUpAndALongOneIsCutShort) {
    std::wstring story;
    for (int i = 0; i < 200; ++i) {
        story += L"word" + std::to_wstring(i) + L" ";
    }
    rules_->AddChatLine(L"Bo", story, ChatKind::kAll);
    rules_->AddChatLine(L"Astrid", L"the bridge is down", ChatKind::kParty);
    chat_->Update(16);
    for (int frame = 0; frame < 30; ++frame) {
        chat_->Update(33); // the bubbles fade in and climb to their places
    }
    const auto& popups = chat_->GetPopups();
    ASSERT_EQ(popups.size(), 2u);
    const UIChatWindow::Popup& cut = popups[0];
    ASSERT_GT(cut.lines.size(), 1u);
    EXPECT_EQ(cut.lines.back().substr(cut.lines.back().size() - 3), L"...") << "the last line is cut";
    // A font size a line and 3 between lines; the text holds no line break.
    const auto size = static_cast<float>(FontStyleManager::Instance().GetStyle(UIChatWindow::kDefaultTextStyle).size);
    const auto count = static_cast<float>(cut.lines.size());
    EXPECT_FLOAT_EQ(cut.height, count * size + (count - 1.0f) * 3.0f);
    EXPECT_LE(cut.width, 700.0f);
    // The older bubble stands above the newer one, clear of it.
    const Rect older = chat_->GetPopupRect(popups[0], {0, 0}, Scale());
    const Rect newer = chat_->GetPopupRect(popups[1], {0, 0}, Scale());
    EXPECT_LE(older.y + older.height, newer.y);
    EXPECT_GE(older.y, 0.0f);
    Draw("hud_chat_bubbles");

    // A touch on a bubble opens the window; elsewhere it is not taken.
    EXPECT_FALSE(Pointer(PointerKind::kPress, {newer.x + newer.width + 40.0f, newer.y + newer.height + 40.0f}));
    EXPECT_FALSE(chat_->IsOpen());
    EXPECT_TRUE(Pointer(PointerKind::kPress, {newer.x + 4.0f, newer.y + 4.0f}));
    EXPECT_TRUE(chat_->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Screens, ChatSkin, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
