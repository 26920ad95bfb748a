// A second, unscrolled statistics page with the secondary statistics only: regeneration, the two
// abilities, cast and run speed, the secondary resistances and the play records, under two tab
// captions and a tab picture. Its values are worked out as on the first page, from an accumulator
// it never resolves.
//
// Owned by the character pane, which builds it beside the first page and keeps it on the same
// character, but neither loads nor selects it: the pane shows only the first page. Main thread
// only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Windows/UICharStatsRows.h"
#include "Main/Windows/UICharStatsTab.h"
#include "Main/Windows/UICharStatsTab1.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class UICharStatsTab2 : public UICharStatsTab {
public:
    UICharStatsTab2();
    ~UICharStatsTab2() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override { valuesDirty_ = true; }
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    void OnButtonEvent(int32_t /*kind*/, UIButton* /*button*/) override {}

    StatRow& GetRow(StatRowId row);

private:
    std::vector<std::unique_ptr<StatRow>> rows_;
    std::vector<StatRowId> ids_;
    UITextStaticString tab1Caption_;
    UITextStaticString tab2Caption_;
    UIBitmapSingle tabBitmap_;
    std::array<UIBitmapSingle, 3> bars_;
};

} // namespace GAME
