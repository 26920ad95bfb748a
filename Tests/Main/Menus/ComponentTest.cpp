// The menu tree: which child hears an event first, how a move carries the children along, and
// what removing and destroying a child leave behind.
#include "Main/Menus/MenuComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

/// Records the events it sees in a shared log and consumes them when told to.
class Probe : public MenuComponent {
public:
    // The log is held by reference and the destructor writes to it, so it has to outlive the
    // probe. The tests declare the log before the components for that reason.
    Probe(MenuComponent* parent, std::string name, std::vector<std::string>& log, bool consume)
        : MenuComponent(parent), name_(std::move(name)), log_(log), consume_(consume) {}
    ~Probe() override { log_.push_back("~" + name_); }
    // The name is logged on the way in, before any child is asked. The base call stands left of
    // the ||, so children hear the event even when this probe consumes it itself.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override {
        log_.push_back(name_);
        return MenuComponent::HandlePointerEvent(event, scale) || consume_;
    }
    // Unlike the pointer handler, this does not go through the base class, so a key stops at the
    // probe and would not reach its children.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override {
        log_.push_back(name_ + ":key");
        return consume_;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool consume_;
};

InputDevice::PointerEvent Press(float x, float y) {
    InputDevice::PointerEvent event;
    event.kind = PointerKind::kPress;
    event.x = x;
    event.y = y;
    return event;
}

// Both probes would consume the press, so a log of just "second" proves that the order is last
// made, first asked, and that asking ends at the first taker.
TEST(MenuComponentTest, TheLaterChildHearsFirstAndADisabledParentStillPassesOn) {
    std::vector<std::string> log;
    MenuComponent root(nullptr);
    root.Disable();
    root.Make<Probe>("first", log, true);
    root.Make<Probe>("second", log, true);
    EXPECT_TRUE(root.HandlePointerEvent(Press(5, 5), {1, 1}));
    EXPECT_EQ(log, std::vector<std::string>{"second"});

    // The first root still lives here; its probes log their destruction only at the end of the
    // test, after the last check.
    log.clear();
    MenuComponent other(nullptr);
    other.Make<Probe>("a", log, false);
    other.Make<Probe>("b", log, false);
    EXPECT_FALSE(other.HandleButtonEvent(InputDevice::ButtonEvent{}));
    EXPECT_EQ(log, (std::vector<std::string>{"b:key", "a:key"}));
}

// Positions are set relative to the parent but GetRect gives absolute ones: window 100 + 10 = 110,
// child 110 + 5 = 115, grandchild 115 + 1 = 116.
TEST(MenuComponentTest, AMoveCarriesTheDirectChildrenOnly) {
    std::vector<std::string> log;
    MenuComponent root(nullptr);
    root.SetPosition(100, 50);
    MenuComponent* window = root.Make<MenuComponent>();
    window->SetRect(10, 20, 300, 200);
    EXPECT_FLOAT_EQ(window->GetRect().x, 110);
    EXPECT_FLOAT_EQ(window->GetRect().y, 70);
    MenuComponent* child = window->Make<MenuComponent>();
    child->SetPosition(5, 5);
    MenuComponent* grandchild = child->Make<MenuComponent>();
    grandchild->SetPosition(1, 1);
    ASSERT_FLOAT_EQ(grandchild->GetRect().x, 116);

    // The window now stands at (140, 70), so the child follows to 145 and 75. The grandchild stays
    // at 116, where a move of the whole tree would give 146.
    window->SetPosition(40, 20);
    EXPECT_FLOAT_EQ(child->GetRect().x, 145);
    EXPECT_FLOAT_EQ(child->GetRect().y, 75);
    EXPECT_FLOAT_EQ(grandchild->GetRect().x, 116);

    // Centred on a point with the scaled size: 300 x 200 at scale 2 x 1.5 around (512, 384).
    window->SetCenteredPosition({2.0f, 1.5f}, 512, 384);
    // The parent's offset is added to the centre as well, which gives 312 and 284.
    EXPECT_FLOAT_EQ(window->GetRect().x, 100 + 512 - 300);
    EXPECT_FLOAT_EQ(window->GetRect().y, 50 + 384 - 150);
}

TEST(MenuComponentTest, RemovingAndDestroyingChildren) {
    std::vector<std::string> log;
    MenuComponent root(nullptr);
    Probe* a = root.Make<Probe>("a", log, false);
    Probe* b = root.Make<Probe>("b", log, false);
    MenuComponent stranger(nullptr);
    EXPECT_EQ(root.RemoveChild(&stranger), nullptr);
    EXPECT_EQ(root.GetChildren().size(), 2u);

    // DestroyChild nulls the pointer it is handed, even for a component that is not a child, so it
    // needs a variable and not an address expression.
    MenuComponent* notChild = &stranger;
    root.DestroyChild(notChild);
    EXPECT_EQ(notChild, nullptr);
    EXPECT_EQ(root.GetChildren().size(), 2u);

    root.BringToFront(a);
    EXPECT_EQ(root.GetChildren().back().get(), a);
    EXPECT_EQ(a->GetParent(), &root);

    // Removing hands ownership to the caller and clears the parent; the probe dies only at the
    // reset.
    std::unique_ptr<MenuComponent> removed = root.RemoveChild(b);
    EXPECT_EQ(removed.get(), b);
    EXPECT_EQ(b->GetParent(), nullptr);
    removed.reset();
    EXPECT_EQ(log.back(), "~b");

    root.DestroyChild(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(log.back(), "~a");
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(MenuComponentTest, AComponentNeverAddedIsNeitherAskedNorDrawn) {
    std::vector<std::string> log;
    MenuComponent root(nullptr);
    // Naming a parent in the constructor sets the link upwards but does not enter the component in
    // the parent's list, as Make does.
    Probe loose(&root, "loose", log, true);
    EXPECT_EQ(loose.GetParent(), &root);
    EXPECT_FALSE(root.HandlePointerEvent(Press(0, 0), {1, 1}));
    EXPECT_TRUE(log.empty());
}

TEST(MenuComponentTest, RectangleEdges) {
    // The left and top edges belong to the rectangle, the right and bottom do not: 10 + 20 = 30 is
    // already outside.
    const Rect r{10, 10, 20, 20};
    EXPECT_TRUE(MenuRectContains(r, 10, 10));
    EXPECT_FALSE(MenuRectContains(r, 30, 15));
    EXPECT_FALSE(MenuRectContains(r, 15, 30));
    EXPECT_TRUE(MenuRectContains(r, 29.9f, 29.9f));
}

} // namespace
} // namespace GAME
