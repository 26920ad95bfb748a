#include "ContentBuilder.h"
#include "FontConverter.h"
#include "GlslCheck.h"
#include "LooseKinds.h"
#include "MapKind.h"
#include "PictureConverter.h"
#include "QuestKind.h"
#include "RecordKind.h"
#include "ShaderSetConverter.h"
#include "SoundConverter.h"
#include "TextConverter.h"
#include "VideoKind.h"
#include "WorldConverters.h"

namespace GAME {

void AddStandardKinds(ContentBuilder& builder) {
    // The sets' programs and the device's own are checked by one checker, which checks a stage
    // that several sets share once.
    auto glsl = std::make_shared<GlslChecker>();
    builder.AddConverter(MakeTextConverter());
    builder.AddConverter(MakeShaderSetConverter(glsl));
    builder.AddConverter(MakePictureConverter());
    builder.AddConverter(MakeSoundConverter());
    builder.AddConverter(MakeMusicConverter());
    builder.AddConverter(MakeFontConverter());
    builder.AddConverter(MakeMeshConverter());
    builder.AddConverter(MakeAnimationConverter());
    builder.AddConverter(MakeEffectConverter());
    builder.AddKind(MakeTextLanguagesKind());
    builder.AddKind(std::make_unique<RecordKind>());
    // Levels create the entities and terrain types of the records built just before.
    builder.AddKind(std::make_unique<MapKind>());
    // Quests name the records built before them.
    builder.AddKind(std::make_unique<QuestKind>());
    builder.AddKind(std::make_unique<ShaderFolderKind>(glsl));
    builder.AddKind(std::make_unique<SettingsKind>());
    builder.AddKind(std::make_unique<VideoKind>());
}

} // namespace GAME
