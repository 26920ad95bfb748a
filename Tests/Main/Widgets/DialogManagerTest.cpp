// The message box of the game's message queue on a 4:3 and a 16:9 screen: it is drawn centred
// where its buttons take touches, a click answers the front message and files the reply under
// its type, a finger sliding off a pressed button answers nothing, cancel closes through the
// close button, and each message shows only on its own layer.
#include "WidgetFixture.h"

#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIDialogManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

using Testing::Pixel;

using Testing::Touch;

// Runs each case on a 4:3 and a 16:9 screen, with a real message queue behind the manager. A test
// puts messages in the queue, lets Frame show them to the manager, sends touches at layout
// positions, then reads the outcome back from the queue, not from the manager.
class DialogManager : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    DialogManager() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        // The sizes and plain colours carry the pixel checks: each button has its own colour, so
        // one pixel tells which piece was drawn. The 400 x 200 background is also the size Corner
        // centres.
        const std::string background = Texture("dialog", 400, 200, {30, 30, 90, 255});
        const std::string yes = Texture("yes", 100, 40, {0, 220, 0, 255});
        const std::string no = Texture("no", 100, 40, {220, 0, 0, 255});
        const std::string ok = Texture("ok", 100, 40, {220, 220, 0, 255});
        const std::string close = Texture("close", 24, 24, {250, 250, 250, 255});
        AddRecord("Records/UI/FontStyles/Dialog.dbr", Record().Int("fontSize", 16));
        auto button = [&](const std::string& texture, int x, int y) {
            return Record().Text("bitmapNameUp", texture).Int("bitmapPositionX", x).Int("bitmapPositionY", y);
        };
        AddRecord("Records/UI/Yes.dbr", button(yes, 40, 140));
        AddRecord("Records/UI/No.dbr", button(no, 260, 140));
        AddRecord("Records/UI/Ok.dbr", button(ok, 150, 140));
        AddRecord(UIDialogManager::kCloseButtonRecord, button(close, 370, 6));
        // The text spans 20 to 380 across and 20 to 120 down, so it ends above the button row,
        // which starts at 140. Keep that gap if the layout changes, or letters may land on the
        // pixels that are read back.
        AddRecord(UIDialogManager::kTextRecord, Record()
                                                    .Text("style", "Records/UI/FontStyles/Dialog.dbr")
                                                    .Int("textBoxX", 20)
                                                    .Int("textBoxY", 20)
                                                    .Int("textBoxXSize", 360)
                                                    .Int("textBoxYSize", 100));
        AddRecord("Records/UI/Dialog.dbr", Record()
                                               .Text("YesButton", "Records/UI/Yes.dbr")
                                               .Text("NoButton", "Records/UI/No.dbr")
                                               .Text("OkButton", "Records/UI/Ok.dbr")
                                               .Text("Background", background));
        OpenRecords();
        // The manager is not handed the queue; the two meet through the game engine made here. It
        // exists before the dialog's record is loaded and is destroyed before the base fixture is
        // torn down.
        rules_ = CreateGameEngine();
        manager_.LoadFromRecord("Records/UI/Dialog.dbr");
    }
    void TearDown() override {
        DestroyGameEngine();
        WidgetScreen::TearDown();
    }

    MessageQueue& Queue() { return rules_->GetMessageQueue(); }
    void Ask(int32_t type, bool modal = true, bool close = true, uint8_t layer = 0) {
        Queue().AddMessage(MessageButtons::YesOrNo, layer, type, L"Leave the valley?", modal, close);
    }
    void Tell(int32_t type, bool close) {
        Queue().AddMessage(MessageButtons::Confirm, 0, type, L"Saved.", true, close);
    }
    /// The dialog's corner as the rule centres it, in screen pixels.
    Vec2 Corner() const {
        // Adding 0.5 before the floor rounds the centred corner to a whole pixel, and the position
        // test compares it exactly. At a scale of 1 on 1024 x 768 it would be (312, 284).
        const Vec2 s = Scale();
        return {std::floor((static_cast<float>(GetParam().first) - 400.0f * s.x) * 0.5f + 0.5f),
                std::floor((static_cast<float>(GetParam().second) - 200.0f * s.y) * 0.5f + 0.5f)};
    }
    /// What the screen shows at a point.
    Pixel ColourAt(Vec2 point) const { return At(static_cast<int>(point.x), static_cast<int>(point.y)); }
    /// The screen point at layout offset (x, y) of the dialog.
    Vec2 Point(float x, float y) const {
        const Vec2 s = Scale();
        return {Corner().x + x * s.x, Corner().y + y * s.y};
    }
    // Press and release at the same point make a click. The release matters: a test below shows
    // that one landing elsewhere leaves the message unanswered.
    void Tap(Vec2 at) {
        manager_.HandlePointerEvent(Touch(PointerKind::kPress, at), {0, 0}, nullptr, Scale());
        manager_.HandlePointerEvent(Touch(PointerKind::kRelease, at), {0, 0}, nullptr, Scale());
    }
    void Frame() {
        // Update comes first so that the manager takes in changes to the queue before it draws.
        // Clearing removes the previous frame's pixels, and the flush comes before a test reads
        // any.
        manager_.Update(33);
        ClearScreen();
        manager_.Render(*canvas_, {0, 0}, Scale(), 1.0f);
        canvas_->Flush(false);
    }

    GameEngine* rules_ = nullptr;
    UIDialogManager manager_;
};

TEST_P(DialogManager, IsDrawnCentredWhereItsButtonsAreTouched) {
    Ask(8);
    Frame();
    EXPECT_EQ(manager_.GetDialogPosition().x, Corner().x);
    EXPECT_EQ(manager_.GetDialogPosition().y, Corner().y);
    // "Yes" covers 40 to 140 by 140 to 180 in the layout, so (90, 160) is its centre; for "No",
    // which starts at 260, the centre is (310, 160).
    const Vec2 yes = Point(90, 160);
    // Beside the centred labels, near the buttons' lower left corners.
    EXPECT_EQ(ColourAt(Point(45, 176)), (Pixel{0, 220, 0, 255}));
    EXPECT_EQ(ColourAt(Point(265, 176)), (Pixel{220, 0, 0, 255}));
    // The background between the buttons, and nothing of the hidden "Ok" button.
    const Vec2 middle = Point(200, 160);
    EXPECT_EQ(ColourAt(middle), (Pixel{30, 30, 90, 255}));
    Screenshot("dialog_manager_" + std::to_string(GetParam().first));

    Tap(yes);
    EXPECT_EQ(Queue().GetCount(), 0u);
    const uint64_t reply = Queue().TakeReply(8);
    // The low 32 bits of a reply hold the message type; ReplyAnswer gets the yes or no out of the
    // same value.
    EXPECT_EQ(static_cast<int32_t>(reply & 0xffffffffu), 8);
    EXPECT_TRUE(ReplyAnswer(reply));
}

TEST_P(DialogManager, AnswersTheQueuedQuestionsOneAtATime) {
    Ask(8);
    Ask(4);
    Frame();
    Tap(Point(310, 160)); // "No" to the first
    EXPECT_EQ(Queue().GetCount(), 1u);
    EXPECT_EQ(Queue().CountReplies(8), 1u);
    EXPECT_FALSE(ReplyAnswer(Queue().TakeReply(8)));
    // This frame brings the second question to the front before the tap meant for it. Replies are
    // kept by type, so the "No" to 8 and the "Yes" to 4 cannot be mixed up.
    Frame();
    Tap(Point(90, 160));
    EXPECT_TRUE(ReplyAnswer(Queue().TakeReply(4)));
    Frame();
    EXPECT_FALSE(manager_.IsShown());
}

TEST_P(DialogManager, AFingerSlidingOffAPressedButtonAnswersNothing) {
    Ask(8);
    Frame();
    const Vec2 yes = Point(90, 160);
    manager_.HandlePointerEvent(Touch(PointerKind::kPress, yes), {0, 0}, nullptr, Scale());
    // (200, 100) is still on the dialog but above the button row, so the release falls on no
    // button and the question stays queued.
    manager_.HandlePointerEvent(Touch(PointerKind::kDrag, Point(200, 100)), {0, 0}, nullptr, Scale());
    manager_.HandlePointerEvent(Touch(PointerKind::kRelease, Point(200, 100)), {0, 0}, nullptr, Scale());
    EXPECT_EQ(Queue().GetCount(), 1u);
    EXPECT_EQ(Queue().CountReplies(8), 0u);
}

TEST_P(DialogManager, CancelClosesThroughTheCloseButton) {
    struct Case {
        bool question;
        bool close;
        size_t left;
        size_t replies;
    };
    // A closable question gets a "no" reply, a closable notice goes without one, and a notice that
    // cannot be closed stays queued, though cancel is still consumed.
    for (const Case& c : {Case{true, true, 0, 1}, Case{false, true, 0, 0}, Case{false, false, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.question) + std::to_string(c.close));
        c.question ? Ask(9, true, c.close) : Tell(9, c.close);
        Frame();
        EXPECT_TRUE(manager_.HandleCancel()); // consumed even when nothing answers
        EXPECT_EQ(Queue().GetCount(), c.left);
        EXPECT_EQ(Queue().CountReplies(9), c.replies);
        if (c.replies > 0) {
            // Taking the reply also keeps the count right for the next case, which uses type 9
            // again and expects no reply.
            EXPECT_FALSE(ReplyAnswer(Queue().TakeReply(9)));
        }
        // Clears the notice that could not be closed, so a case added after it would not find an
        // old message at the front.
        Queue().RemoveType(9);
        Frame();
    }
}

TEST_P(DialogManager, AMessageLivesOnItsOwnLayer) {
    Ask(8, true, true, 1);
    manager_.SetLayer(0);
    Frame();
    // IsShown is true although the message belongs to layer 1 and nothing is drawn on layer 0. It
    // therefore does not tell whether the dialog can be seen or touched on the current layer.
    EXPECT_TRUE(manager_.IsShown());
    EXPECT_EQ(ColourAt(Point(90, 160)), (Pixel{0, 0, 0, 255}));
    EXPECT_FALSE(manager_.HandlePointerEvent(Touch(PointerKind::kPress, Point(90, 160)), {0, 0}, nullptr, Scale()));
    EXPECT_FALSE(manager_.HandleCancel());
    manager_.SetLayer(1);
    // The change of layer takes effect at once: cancel works here without another frame.
    EXPECT_TRUE(manager_.HandleCancel());
    EXPECT_EQ(Queue().CountReplies(8), 1u);
}

TEST_P(DialogManager, OnlyAModalMessageTakesTouchesOutsideIt) {
    const Vec2 outside{5.0f, 5.0f};
    Ask(8, false);
    Frame();
    EXPECT_FALSE(manager_.HandlePointerEvent(Touch(PointerKind::kPress, outside), {0, 0}, nullptr, Scale()));
    EXPECT_TRUE(manager_.HandlePointerEvent(Touch(PointerKind::kPress, Point(200, 100)), {0, 0}, nullptr, Scale()));
    // The question that is not modal has to go first; otherwise it would stay at the front, and
    // the modal one behind it would not be the one tested.
    Queue().RemoveType(8);
    Ask(8, true);
    Frame();
    EXPECT_TRUE(manager_.HandlePointerEvent(Touch(PointerKind::kPress, outside), {0, 0}, nullptr, Scale()));
}

TEST_P(DialogManager, AnEmptyQueueLetsEverythingThrough) {
    Ask(8);
    Frame();
    EXPECT_TRUE(manager_.IsShown());
    Queue().RemoveType(8);
    Frame();
    EXPECT_FALSE(manager_.IsShown());
    EXPECT_FALSE(manager_.GetYesButton().GetUpBitmap().HasTexture()); // given back once
    // The touch is where "Yes" was a frame ago, so a button that outlived its message would be
    // caught here.
    EXPECT_FALSE(manager_.HandlePointerEvent(Touch(PointerKind::kPress, Point(90, 160)), {0, 0}, nullptr, Scale()));
    EXPECT_FALSE(manager_.HandleCancel());
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogManager, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
