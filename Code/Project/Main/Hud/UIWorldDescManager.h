// Name labels over the items lying on the ground (and over chests that can be opened) in the
// world view, so that the player sees them and taps one to send the hero to pick it up. The
// in-game root owns one, keeps it updated and drawn, switches it on and off with its ground-label
// flag and the keys of the ground-item-popup actions, and asks it to show one object's label alone
// when that object becomes the target. Every labelled actor carries the highlight flag while its
// label lives. Main thread only.
#pragma once

#include "Engine/Input/InputDevice.h"
#include "Main/Hud/InGameUIPicking.h"
#include "Utility/Math/Rect.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Entity;
class GraphicsCanvas;
class InGameUI;
class UIBorderedText;
class WorldCamera;

class UIWorldDescManager {
public:
    /// The key-binding actions of the ground-item-popup keys.
    static constexpr int32_t kModeNoFilter = 32;
    static constexpr int32_t kModeFilterBroken = 33;
    static constexpr int32_t kModeFilterBrokenAndCommon = 34;

    struct Label {
        /// Pixels relative to the owner's viewport.
        Rect rect{};
        std::wstring text;
        uint32_t objectId = 0;
        bool selected = false;
    };

    explicit UIWorldDescManager(InGameUI* owner);
    virtual ~UIWorldDescManager();
    UIWorldDescManager(const UIWorldDescManager&) = delete;
    UIWorldDescManager& operator=(const UIWorldDescManager&) = delete;

    /// The look of the labels, from a text-style record.
    void SetTextStyle(const std::string& recordName);
    /// Switches by the key-binding action: 32, 33 and 34 show every label in view, anything else
    /// only the selected one. Clears the labels; answers whether every label is shown.
    bool SetMode(int32_t action, const InputDevice::Modifiers& modifiers = {});
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    bool IsSuspended() const { return suspended_; }
    bool IsActive() const { return active_; }
    bool OnKey(const InputDevice::ButtonEvent& /*event*/) { return false; }
    /// Takes the highlight off every labelled object that still exists and forgets the labels.
    void ClearLabels();
    /// The object's label is shown (highlighted) at the next update when it passes the filter;
    /// answers whether the object is filtered out.
    bool Select(uint32_t objectId);
    /// A finger down on a label sends the hero to the labelled object; any event on a label is
    /// consumed.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 scale);
    void Update();
    void Render(GraphicsCanvas& canvas, Vec2 scale);

    /// Whether the object gets no label.
    bool IsFilteredOut(const Entity* object) const;
    const std::vector<Label>& GetLabels() const { return labels_; }
    uint32_t GetSelectedId() const { return selectedId_; }
    /// Builds labels for the given entities as an active update does for those in view, in place
    /// of the view query (for tests and the benchmark).
    void BuildLabelsFor(const std::vector<Entity*>& entities);

private:
    /// The label rectangle of the text over the object, pushed inside the viewport and stacked
    /// above the labels that overlap it; false when stacking would take it off the top.
    bool FindWorldPosition(const Entity& object, const std::wstring& text, Rect& out) const;
    void AddLabel(Entity& object, bool selected);
    const WorldCamera* GetCamera() const;
    IntRect GetViewport() const;

    InGameUI* owner_;
    std::unique_ptr<UIBorderedText> textWidget_;
    bool suspended_ = false;
    std::vector<Label> labels_;
    /// The drawn bounds of the labels of the run Render is gathering, kept for the next frame's.
    std::vector<Rect> runBounds_;
    Vec2 lastPointer_{-1.0f, -1.0f};
    Vec2 scale_{1.0f, 1.0f};
    bool filterBroken_ = false;
    bool filterCommon_ = false;
    bool active_ = false;
    InGameUIActorFilteringFunction filter_;
    uint32_t selectedId_ = 0;
};

} // namespace GAME
