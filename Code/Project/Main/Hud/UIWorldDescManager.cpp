/*
 * Lays out, draws and answers taps on the name labels that float over items and usable containers
 * in the world. Update rebuilds the list from scratch each time: for what the camera sees while a
 * label mode is on, otherwise for the selected object alone. Select has to be called again before
 * each Update, which ends by forgetting the selection. Label rectangles are stored relative to the
 * viewport, and Render adds its corner back. The scale last handed to Render or HandlePointerEvent
 * is the one the next layout uses, and one text widget draws every label in turn.
 */
#include "Main/Hud/UIWorldDescManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItemContainer.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UIText.h"
#include "Utility/Strings/Strings.h"

#include <algorithm>
#include <cmath>

namespace GAME {

UIWorldDescManager::UIWorldDescManager(InGameUI* owner)
    : owner_(owner), textWidget_(std::make_unique<UIBorderedText>()) {}

UIWorldDescManager::~UIWorldDescManager() {
    ClearLabels();
}

void UIWorldDescManager::SetTextStyle(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    textWidget_->LoadFromTable(ObjectManager::Instance().LoadTable(recordName));
}

// An action outside the three label modes turns the labels off. Both filters are cleared first, so
// a mode never inherits one from the mode before.
bool UIWorldDescManager::SetMode(int32_t action, const InputDevice::Modifiers& /*modifiers*/) {
    filterBroken_ = false;
    filterCommon_ = false;
    switch (action) {
    case kModeNoFilter:
        active_ = true;
        break;
    case kModeFilterBroken:
        filterBroken_ = true;
        active_ = true;
        break;
    case kModeFilterBrokenAndCommon:
        filterBroken_ = true;
        filterCommon_ = true;
        active_ = true;
        break;
    default:
        active_ = false;
        break;
    }
    if (filterBroken_) {
        TheGameEngine().SetFilteredLabelModeUsed();
    }
    ClearLabels();
    return active_;
}

void UIWorldDescManager::ClearLabels() {
    // Labels hold object ids, not pointers, so an object that has gone since the last layout is
    // looked up as null and skipped here.
    for (const Label& label : labels_) {
        if (auto* actor = ObjectManager::Instance().GetObject<Actor>(label.objectId)) {
            actor->SetHighlighted(false);
        }
    }
    labels_.clear();
}

// Of the objects that are not items, only usable containers pass. An item with a physics object is
// held back even when it is the selected one, because that test comes before the exception for
// selectedId_.
bool UIWorldDescManager::IsFilteredOut(const Entity* object) const {
    if (object == nullptr) {
        return true;
    }
    const auto* item = dynamic_cast<const Item*>(object);
    if (item == nullptr) {
        const auto* chest = dynamic_cast<const FixedItemContainer*>(object);
        return chest == nullptr || !chest->IsUsable();
    }
    if (item->HasPhysicsObject()) {
        return true;
    }
    return !IsItemClassShown(item->GetClassification()) && item->GetObjectId() != selectedId_;
}

// Returns true when the object is refused, an id with no object behind it included; the earlier
// selection then stands.
bool UIWorldDescManager::Select(uint32_t objectId) {
    // The filter lets the selected object through whatever its classification, so the object is
    // tested as the one selected: the item aimed at shows its label even when its class is hidden.
    const auto* object = ObjectManager::Instance().GetObject<Entity>(objectId);
    const uint32_t previous = selectedId_;
    selectedId_ = objectId;
    const bool filtered = IsFilteredOut(object);
    if (filtered) {
        selectedId_ = previous;
    }
    return filtered;
}

const WorldCamera* UIWorldDescManager::GetCamera() const {
    return TheGameEngine().GetCamera();
}

IntRect UIWorldDescManager::GetViewport() const {
    return owner_ != nullptr ? owner_->GetViewport() : IntRect{0, 0, 0, 0};
}

// Centres the label above the object's projected origin, clamps it into the view, then moves it up
// until it clears the labels already placed. Returns false, with out left as it was, when that
// takes it above the top edge.
bool UIWorldDescManager::FindWorldPosition(const Entity& object, const std::wstring& text, Rect& out) const {
    const float sy = scale_.y;
    const WorldCamera* camera = GetCamera();
    const IntRect viewport = GetViewport();
    Vec2 point{0.0f, 0.0f};
    if (camera != nullptr && camera->GetRegion() != nullptr) {
        point = camera->ProjectToScreen(object.GetCoords().GetOrigin(), viewport);
        point.x -= static_cast<float>(viewport.x);
        point.y -= static_cast<float>(viewport.y);
    }
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    const std::string& styleName = textWidget_->GetStyleName();
    if (styleName.empty()) {
        Engine::Log(Engine::kLogError, "Failure to find the fontstyle in UIWorldDescManager::FindWorldPosition.");
    } else {
        const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
        const float f = static_cast<float>(style.size) * sy;
        const float width = std::ceil(static_cast<float>(GraphicsCanvas::MeasureText(
                                style.font, text, static_cast<int32_t>(f), style.attributes))) +
                            6.0f * sy;
        float textHeight = 0.0f;
        // Each line break adds a whole line advance to the first line's height. At size 16 and
        // scale 1, text with one break is 16 + 1 * 17 = 33 high, and the label 33 + 6 = 39; empty
        // text leaves just the 6.
        if (!text.empty()) {
            textHeight = f + static_cast<float>(CountLineBreaks(text)) * (std::trunc(f) + 1.0f);
        }
        const float height = std::ceil(textHeight) + 6.0f * sy;
        rect = {std::floor(point.x - width / 2.0f), std::floor(point.y - 40.0f * sy - height / 2.0f), width, height};
        // A label over a thing by the edge of the view is pushed in whole, so it can be read and
        // tapped.
        const float right = static_cast<float>(viewport.width) - width;
        const float bottom = static_cast<float>(viewport.height) - height;
        // The outer max wins when a label is larger than the view, so it starts at the left or top
        // edge and runs over the opposite one.
        rect.x = std::max(0.0f, std::min(rect.x, std::floor(right)));
        rect.y = std::max(0.0f, std::min(rect.y, std::floor(bottom)));
    }
    // After each move the scan starts over, since the new place may meet a label already passed.
    // At scale 1 a label at y 249 and 22 high sends an overlapping one to 249 - 22 - 4 = 223,
    // which leaves a gap of 4 if both are equally high. Moves go upward, so the loop ends either
    // clear of the placed labels or above the view.
    for (size_t i = 0; i < labels_.size();) {
        if (RectsOverlap(labels_[i].rect, rect)) {
            rect.y = rect.y - labels_[i].rect.height - 4.0f * sy;
            if (rect.y < 0.0f) {
                return false;
            }
            i = 0;
        } else {
            ++i;
        }
    }
    out = rect;
    return true;
}

void UIWorldDescManager::AddLabel(Entity& object, bool selected) {
    const uint32_t id = object.GetObjectId();
    if (IsFilteredOut(&object) || !object.IsInWorld() ||
        std::any_of(labels_.begin(), labels_.end(), [id](const Label& l) { return l.objectId == id; })) {
        return;
    }
    std::wstring text;
    if (const auto* actor = dynamic_cast<const Actor*>(&object)) {
        text = TrimWideSpaces(StripLineBreakCodes(actor->GetDisplayName(false)));
    }
    Rect rect;
    if (!FindWorldPosition(object, text, rect)) {
        return;
    }
    labels_.push_back({rect, std::move(text), id, selected});
    // Highlighted only once a label has been placed; ClearLabels finds the actor through that
    // label to undo it.
    if (auto* actor = dynamic_cast<Actor*>(&object)) {
        actor->SetHighlighted(true);
    }
}

// Entities are placed in the order given: earlier labels keep their place, and later ones are
// moved up or left out.
void UIWorldDescManager::BuildLabelsFor(const std::vector<Entity*>& entities) {
    ClearLabels();
    for (Entity* entity : entities) {
        AddLabel(*entity, entity->GetObjectId() == selectedId_);
    }
    for (Label& label : labels_) {
        if (RectContainsPoint(label.rect, lastPointer_)) {
            label.selected = true;
        }
    }
}

void UIWorldDescManager::Update() {
    if (suspended_) {
        ClearLabels();
    } else if (active_) {
        std::vector<Entity*> inView;
        World* world = TheEngine().GetWorld();
        const WorldCamera* camera = GetCamera();
        if (world != nullptr && camera != nullptr && camera->GetRegion() != nullptr) {
            world->GetEntitiesInFrustum(inView, camera->GetWorldFrustum(GetViewport()), true, 2, false);
        }
        BuildLabelsFor(inView);
    } else {
        ClearLabels();
        if (auto* object = ObjectManager::Instance().GetObject<Entity>(selectedId_)) {
            AddLabel(*object, true);
        }
    }
    // Dropped after each pass, so an object that is not selected again loses its label, or its
    // exemption from the class filter, at the next one.
    selectedId_ = 0;
}

bool UIWorldDescManager::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 scale) {
    lastPointer_ = {event.x, event.y};
    scale_ = scale;
    if (suspended_) {
        return false;
    }
    const IntRect viewport = GetViewport();
    const Vec2 point{event.x - static_cast<float>(viewport.x), event.y};
    bool onLabel = false;
    for (const Label& label : labels_) {
        if (!RectContainsPoint(label.rect, point)) {
            continue;
        }
        onLabel = true;
        // Only a press acts; other events over a label still make the method return true, so the
        // caller can tell that the pointer is on one.
        if (event.kind != PointerKind::kPress) {
            continue;
        }
        auto* actor = ObjectManager::Instance().GetObject<Actor>(label.objectId);
        Player* hero = LocalHero();
        auto* controller =
            hero != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
        if (actor != nullptr && controller != nullptr) {
            WorldVec3 position = actor->GetCoords().GetOrigin();
            uint32_t targetId = label.objectId;
            controller->HandleTap(true, false, false, position, targetId);
        }
    }
    return onLabel;
}

void UIWorldDescManager::Render(GraphicsCanvas& canvas, Vec2 scale) {
    if (suspended_) {
        return;
    }
    scale_ = scale;
    const IntRect viewport = GetViewport();
    auto place = [&](const Label& label) {
        textWidget_->SetRect({label.rect.x + static_cast<float>(viewport.x),
                              label.rect.y + static_cast<float>(viewport.y), label.rect.width, label.rect.height});
    };
    // A run of labels none of whose drawings meet is drawn a part at a time, every fill, then
    // every text, then every border, which gives the picture drawing them one by one gives with
    // three changes of the renderer's state for the run instead of three for each label. Labels
    // are stacked clear of each other, so a run holds many; a label whose drawing would meet one
    // of the run's (labels side by side, a border) starts the next run.
    using Part = UIBorderedText::Part;
    runBounds_.clear();
    size_t runStart = 0;
    auto drawRun = [&](size_t end) {
        for (const Part part : {Part::Fill, Part::Text, Part::Border}) {
            for (size_t i = runStart; i < end; ++i) {
                const Label& label = labels_[i];
                place(label);
                if (part == Part::Text) {
                    textWidget_->SetText(label.text);
                }
                textWidget_->SetHighlight(label.selected);
                textWidget_->RenderPart(part, canvas, {0.0f, 0.0f}, scale);
            }
        }
        runStart = end;
        runBounds_.clear();
    };
    for (size_t i = 0; i < labels_.size(); ++i) {
        place(labels_[i]);
        const Rect bounds = textWidget_->GetDrawnBounds(scale);
        if (std::ranges::any_of(runBounds_, [&](const Rect& drawn) { return RectsOverlap(drawn, bounds); })) {
            // Draws the labels before i and empties the bounds; label i then opens the new run.
            // If, of labels 0, 1 and 2, the last meets the first, 0 and 1 are drawn here and 2 by
            // the call after the loop.
            drawRun(i);
        }
        runBounds_.push_back(bounds);
    }
    drawRun(labels_.size());
}

} // namespace GAME
