#include "ContentBuilder.h"
#include "FontConverter.h"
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
    builder.AddConverter(MakeTextConverter());
    builder.AddConverter(MakeShaderSetConverter());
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
    builder.AddKind(std::make_unique<LooseFolderKind>("Shaders", LooseFolderKind::Names::Kept));
    builder.AddKind(std::make_unique<SettingsKind>());
    builder.AddKind(std::make_unique<VideoKind>());
}

} // namespace GAME
