#include "Main/Hud/UIDialogWindow.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/GameCamera.h"
#include "Game/Characters/Npc.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/UILayout.h"

#include <algorithm>
#include <cmath>

namespace GAME {

UIDialogWindow::UIDialogWindow(uint32_t npcId, uint32_t listenerId, Speakable* speakable, UIPlayerHud* hud)
    : npcId_(npcId), listenerId_(listenerId), speakable_(speakable), hud_(hud) {
    auto text = std::make_unique<UIMeasureableTextBox>();
    text_ = text.get();
    scroll_.AddWidget(std::move(text));
}

UIDialogWindow::UIDialogWindow(Speakable* speakable, UIPlayerHud* hud) : UIDialogWindow(0, 0, speakable, hud) {}

UIDialogWindow::~UIDialogWindow() {
    // The speakable is the window's only when it was handed over; the voice stops with it.
    if (owned_ != nullptr && started_ && !finished_) {
        owned_->Stop();
    }
}

void UIDialogWindow::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    frame_.LoadFromRecord(table.GetString("flexibleBorders", ""));
    scroll_.LoadFromRecord(table.GetString("scrollableWindow", ""));
    text_->LoadFromRecord(table.GetString("textBox", ""));
    background_ = {table.GetFloat("bgColorR", 0.0f), table.GetFloat("bgColorG", 0.0f), table.GetFloat("bgColorB", 0.0f),
                   table.GetFloat("bgColorA", 0.0f)};
    // A record without a speed would never reveal its text: the reveal then runs at normal speed.
    const float speed = table.GetFloat("scrollSpeedScale", 1.0f);
    scrollSpeedScale_ = speed > 0.0f ? speed : 1.0f;
    talkDistance_ = std::max(table.GetFloat("talkDistanceThreshold", 1.0f), 1.0f);
}

Npc* UIDialogWindow::FindNpc() const {
    return npcId_ != 0 ? ObjectManager::Instance().GetObject<Npc>(npcId_) : nullptr;
}

float UIDialogWindow::CurrentDistance(const Npc& npc) const {
    return npc.GetDistanceToLocalPlayer();
}

int32_t UIDialogWindow::SoundLength() const {
    return speakable_ != nullptr ? speakable_->GetPlayLength() : -1;
}

int32_t UIDialogWindow::LineHeight() const {
    return text_->GetTextBox().GetFontSize();
}

int32_t UIDialogWindow::TotalHeight() const {
    return lineCount_ * LineHeight();
}

void UIDialogWindow::Start() {
    if (speakable_ != nullptr) {
        // The speakable may outlive the window (its owner keeps it), so the callback it keeps
        // refers to nothing of the window.
        speakable_->Play([](int) {});
        speakable_->SetVolumeScale(1.0f);
        SetText(speakable_->GetText());
    }
    started_ = true;
    SetVisible(true);
    if (Npc* npc = FindNpc()) {
        npc->AddPartner(listenerId_);
        startDistance_ = std::max(CurrentDistance(*npc), 1.0f);
    } else {
        startDistance_ = 1.0f;
    }
    QuestRepository::Get().SetConversationActive(true);
    scroll_.SetContentHeight(0);
    revealPending_ = true;
    fading_ = false;
}

void UIDialogWindow::SetText(const std::wstring& text) {
    UISimpleTextBox& box = text_->GetTextBox();
    std::vector<std::wstring> lines;
    WrapTextWithStyle(text, lines, box.GetStyleName(), box.GetWidth(), -1, true);
    lineCount_ = std::max<int32_t>(1, static_cast<int32_t>(lines.size()));
    box.SetWordWrap(true);
    box.SetHeight(LineHeight() * lineCount_, false);
    box.SetText(text);

    const int32_t length = SoundLength();
    const float duration = length >= 1 ? static_cast<float>(length) * 0.001f : 0.1f * static_cast<float>(text.size());
    text_->StartTimer(duration, scrollSpeedScale_);

    const Vec2 scale = CurrentScreenScale();
    if (npcId_ != 0 && listenerId_ != 0) {
        // The bubble holds whole lines: a speech longer than it scrolls a line at a time, and
        // neither its first nor its last line is ever shown cut in half by an edge.
        const int32_t line = std::max(LineHeight(), 1);
        const float wholeLines =
            static_cast<float>(std::max(static_cast<int32_t>(scroll_.GetHeight()) / line, 1) * line);
        const float width = std::min(scroll_.GetWidth(), static_cast<float>(box.GetWidth()));
        const float height = std::min(wholeLines, static_cast<float>(TotalHeight()));
        scroll_.SetSize({width, height});
    } else {
        anchor_ = {CurrentScreenSize().x * 0.5f, scroll_.GetPosition().y * scale.y};
    }
    frame_.SetRect({0.0f, 0.0f, scroll_.GetWidth(), scroll_.GetHeight()});
    const Rect corner = frame_.GetUpperLeftBitmap().GetRect();
    scroll_.SetPosition({corner.width, corner.height});
}

void UIDialogWindow::StartFade() {
    fading_ = true;
    fadeDuration_ = kFadeSeconds;
    fadeTime_ = 0.0f;
}

void UIDialogWindow::Update(uint32_t elapsedMs) {
    if (!IsVisible()) {
        return;
    }
    Npc* npc = FindNpc();
    if (npc != nullptr && TheGameEngine().GetCamera() != nullptr) {
        const Vec2 screen = CurrentScreenSize();
        const IntRect viewport{0, 0, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
        // A speaker that is not placed in the world projects to no point: the bubble stays put.
        const Vec2 projected = TheGameEngine().GetCamera()->ProjectToScreen(npc->GetOverheadPosition(), viewport);
        if (std::isfinite(projected.x) && std::isfinite(projected.y)) {
            anchor_ = projected;
        }
    }
    bool fadeEnded = false;
    if (fading_) {
        fadeTime_ += static_cast<float>(elapsedMs) * 0.001f;
        alpha_ = 1.0f - std::min(fadeTime_ / fadeDuration_, 1.0f);
        if (speakable_ != nullptr) {
            speakable_->SetVolumeScale(alpha_);
        }
        if (fadeTime_ >= fadeDuration_) {
            fading_ = false;
            fadeEnded = true;
        }
    } else {
        alpha_ = 1.0f;
        if (npc != nullptr && CurrentDistance(*npc) - startDistance_ > talkDistance_) {
            StartFade();
        }
    }
    scroll_.Update(elapsedMs);

    const int32_t total = TotalHeight();
    const int32_t visible = static_cast<int32_t>(scroll_.GetHeight());
    if (text_->IsTimerActive()) {
        // The words come in a whole line at a time: a line sliding in smoothly would show cut
        // in half by the bubble's bottom edge for most of the reveal.
        const float progress = text_->GetTimerProgress().x;
        const int32_t line = std::max(LineHeight(), 1);
        const int32_t risen = static_cast<int32_t>(static_cast<float>(total) * progress) / line * line;
        const int32_t offset = std::min(risen + LineHeight() - visible, total - visible);
        scroll_.SetScrollOffset(offset, false);
    } else if (revealPending_) {
        readyToClose_ = true;
        scroll_.SetContentHeight(total);
        scroll_.SetScrollOffset(total - visible, false);
        revealPending_ = false;
    }

    const bool voiced = SoundLength() >= 1;
    const bool speaking = voiced && speakable_ != nullptr && speakable_->IsPlaying();
    if (!voiced && !text_->IsTimerActive()) {
        // A line without voice has been said once its text stands whole in the bubble (revealed,
        // or stopped by a touch): what the talk gave reaches the journal then, not only once the
        // hero has walked away and the bubble has faded.
        QuestRepository::Get().SetConversationActive(false);
    }
    if (voiced && !speaking) {
        QuestRepository::Get().SetConversationActive(false);
        if (readyToClose_) {
            readyToClose_ = false;
            if (!fading_) {
                StartFade();
            }
        }
    }
    if (!speaking && npcId_ != 0 && npc == nullptr && !fading_ && !fadeEnded) {
        // Nothing else would close a bubble whose speaker has gone, and the quest system would
        // hold back its actions for as long as the bubble stays.
        StartFade();
    }
    if (speakable_ != nullptr) {
        speakable_->Update(static_cast<int>(elapsedMs));
    }
    if (fadeEnded) {
        Finish();
    }
}

void UIDialogWindow::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (speakable_ != nullptr) {
        speakable_->Stop();
    }
    if (owned_ != nullptr) {
        owned_.reset();
        speakable_ = nullptr;
    }
    SetVisible(false);
    if (Npc* npc = FindNpc()) {
        npc->RemovePartner(listenerId_);
    }
    QuestRepository::Get().SetConversationActive(false);
}

void UIDialogWindow::DetachSpeakable() {
    speakable_ = nullptr;
    owned_.reset();
}

void UIDialogWindow::TakeOwnership(std::unique_ptr<Speakable> speakable) {
    speakable_ = speakable.get();
    owned_ = std::move(speakable);
}

Rect UIDialogWindow::BubbleRect(Vec2 origin, Vec2 scale) const {
    const Rect outer = frame_.GetOuterRect();
    const float x = std::trunc(anchor_.x - 0.5f * outer.width * scale.x) + origin.x;
    float y = std::max(std::trunc(anchor_.y - outer.height * scale.y), kTopMargin * scale.y) + origin.y;
    const Rect bubble{x, y, outer.width * scale.x, outer.height * scale.y};
    const Rect& plate = keepClear_;
    if (plate.width > 0.0f && plate.height > 0.0f && RectsOverlap(bubble, plate)) {
        y = std::ceil(plate.y + plate.height + kPlateGap * scale.y);
    }
    return {x, y, bubble.width, bubble.height};
}

void UIDialogWindow::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (!IsVisible()) {
        return;
    }
    const Rect bubble = BubbleRect(origin, scale);
    const Rect outer = frame_.GetOuterRect();
    const Rect inner = frame_.GetRect();
    const float innerW = std::ceil(inner.width * scale.x);
    const float innerH = std::ceil(inner.height * scale.y);
    const Rect fill{bubble.x + (outer.width * scale.x - innerW) * 0.5f,
                    bubble.y + (outer.height * scale.y - innerH) * 0.5f, innerW, innerH};
    canvas.FillRect(fill, {background_[0], background_[1], background_[2], background_[3] * alpha_});
    frame_.Render(canvas, {bubble.x, bubble.y}, scale, alpha_);
    scroll_.Render(canvas, {bubble.x, bubble.y}, scale, alpha_);
}

void UIDialogWindow::StopReveal() {
    if (!text_->IsTimerActive()) {
        return;
    }
    const int32_t total = TotalHeight();
    const int32_t visible = static_cast<int32_t>(scroll_.GetHeight());
    const int32_t line = std::max(LineHeight(), 1);
    const int32_t risen = static_cast<int32_t>(static_cast<float>(total) * text_->GetTimerProgress().x) / line * line;
    scroll_.SetContentHeight(total);
    scroll_.SetScrollOffset(std::max(risen - visible, 0), false);
    text_->StartTimer(0.0f, scrollSpeedScale_);
    revealPending_ = false;
}

bool UIDialogWindow::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                        Vec2 scale) {
    if (!IsVisible() || noInput_) {
        return false;
    }
    const Rect bubble = BubbleRect(origin, scale);
    bool consumed = false;
    if (RectContainsPoint(bubble, {event.x, event.y})) {
        if (hitWidget != nullptr) {
            *hitWidget = this;
        }
        consumed = true;
        if (event.kind == PointerKind::kPress && !fading_) {
            StopReveal();
        }
    }
    const bool scrolled = scroll_.HandlePointerEvent(event, {bubble.x, bubble.y}, hitWidget, scale);
    return consumed || scrolled;
}

} // namespace GAME
