// Models and animations: ".mesh" and ".anim" descriptions below Content/Resource/<archive>/
// (their forms are described in World/MeshWriter.h and World/AnimationWriter.h), packed as ".msh"
// mesh files and ".anm" animation files of the same name.
#pragma once

#include "ContentBuilder.h"

namespace GAME {

/// The converter for ".mesh" files of the Resource mount; refuses a description that does not
/// parse or a model that cannot be written, naming the line where there is one.
FileConverter MakeMeshConverter();

/// The converter for ".anim" files of the Resource mount, refusing as the mesh converter does.
FileConverter MakeAnimationConverter();

/// The converter for ".effect" files of the Resource mount; refuses a description that does not
/// parse, naming the line.
FileConverter MakeEffectConverter();

} // namespace GAME
