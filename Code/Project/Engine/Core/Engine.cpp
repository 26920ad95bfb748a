#include "Engine/Core/Engine.h"

#include "Engine/Core/DebugOverlays.h"
#include "Engine/Core/StatisticsDisplay.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Entities/EntityGuidMap.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Environment/ZoneManager.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsNoiseGen.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/NetworkShim.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/Resource.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Water/WaterType.h"
#include "Engine/World/World.h"
#include "Utility/Platform/Device.h"
#include "Utility/Threads/OperatingSystem.h"
#include "Utility/Threads/Thread.h"
#include "Utility/Time/Clocks.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>

namespace GAME {

namespace {

/// Process-wide ids of the two channels the engine registers.
int gEngineLogChannel = 0;
int gGraphicsLogChannel = 0;

// The resources keep asking for the frame after the engine that installed this source is gone.
uint32_t EngineFrameNumber() {
    return gEngine != nullptr ? gEngine->GetFrameNumber() : 0;
}

// An engine installs this source as it starts, which can be before it is the process's engine: the
// fuzz entries name theirs only once it has started.
Resource* EngineResource(const std::string& name) {
    ResourceManager<EffectResource>* manager = gEngine != nullptr ? gEngine->GetResourceManager() : nullptr;
    return manager != nullptr ? manager->GetResource(name) : nullptr;
}

} // namespace

Engine::Engine() = default;

Engine::~Engine() {
    // The clocks outlive the engine: they must not call back into it once it is gone.
    SetFrameTimerResync(nullptr);
    environmentManager_.reset();
    if (resourceLoader_ != nullptr) {
        resourceLoader_->Stop();
    }
    // An engine that ends inside a network game leaves it before its world goes: the peers hear of
    // it, and the replication lists are done with the entities the world is about to destroy.
    StopNetwork();
    ResetWorld();

    debugFontStyle_ = nullptr;
    for (DisplayWidget* overlay :
         {static_cast<DisplayWidget*>(renderDebugger_.get()), static_cast<DisplayWidget*>(profileDisplay_.get())}) {
        if (overlay != nullptr) {
            RemoveDisplayWidget(overlay);
        }
    }
    renderDebugger_.reset();
    profileDisplay_.reset();
    if (statisticsDisplay_ != nullptr) {
        RemoveDisplayWidget(statisticsDisplay_.get());
        statisticsDisplay_.reset();
    }

    StopNetwork();
    clientConnectionManager_.reset();
    serverConnectionManager_.reset();
    stubConnectionManager_.reset();
    currentConnectionManager_ = nullptr;
    clientShim_.reset();
    serverShim_.reset();
    stubShim_.reset();
    currentShim_ = nullptr;

    world_.reset();

    FontStyleManager::Clear();
    Jukebox::Destroy();
    PathFinder::Destroy();
    ZoneManager::Destroy();
    inputDevice_.reset();
    DebugRenderManager::DestroyInstance();
    EditorFilter::DestroyInstance();
    // The water types go before the noise textures they hold.
    WaterTypeRegistry::Destroy();
    GraphicsNoiseGen::Destroy();
    EntityGuidMap::Destroy();
    LocalizationManager::DestroyInstance();
    DayNightCycle::Destroy();
    if (initialized_) {
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::Instance().LogUndestroyedObjects();
        ObjectManager::DeleteInstance();
    }

    if (resourceManager_ != nullptr) {
        SetRecordResourceSource(nullptr);
        if (GetEffectResourceManager() == resourceManager_.get()) {
            SetEffectResourceManager(nullptr);
        }
        resourceManager_.reset();
    }
    if (GetSoundManager() == soundManager_.get()) {
        SetSoundManager(nullptr);
    }
    soundManager_.reset();
    physicsEngine_.reset();
    if (options_ != nullptr) {
        options_->SetGraphicsDeviceSource(nullptr);
    }
    graphicsEngine_.reset();
    resourceLoader_.reset();
    databaseArchive_.reset();
    if (logFile_ != nullptr) {
        std::fclose(logFile_);
        logFile_ = nullptr;
    }
    options_.reset();
    // The file system is borrowed from the shell, which deletes it after the engine; code that
    // asks for the process's file system later must not be handed one that is gone.
    if (fileSystem_ != nullptr && GAME::GetFileSystem() == fileSystem_) {
        GAME::SetFileSystem(nullptr);
    }
    if (gEngine == this) {
        gEngine = nullptr;
    }
}

bool Engine::Initialize(SDL_Window* window, const RenderSettings& graphicsSettings, bool toolMode,
                        FileSystem* fileSystem, std::string_view identityText) {
    SetFileSystem(fileSystem);
    toolMode_ = toolMode;
    identityText_.assign(identityText);
    // Only ASCII letters fold: the text's other bytes, UTF-8 ones included, stay as given.
    for (char& c : identityText_) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    initialized_ = true;
    Thread::RecordMainThread();
    SetMainThreadPriority(true);

    logFile_ = logFileName_.empty() ? nullptr : std::fopen(logFileName_.c_str(), "w");
    if (logFile_ != nullptr) {
        std::fputs("<html>\n", logFile_);
        std::fputs("<font size=1 face=\"Arial, Helvetica\">\n", logFile_);
        std::fputs("<b>Oskavarden Log</b><br>\n", logFile_);
        std::fputs(GAME::Format("Version: %s<br>\n", WideToUtf8(GetVersionString())).c_str(), logFile_);
        std::fputs("<hr><p>\n", logFile_);
        std::fflush(logFile_);
    }

    // The player's choice in the options, which start out in the device's language; the
    // options screen promises a new choice from the next start.
    LocalizationManager::Instance().Load(GetOptions().GetString(OptionString::kLanguage));
    // A text file that its archive could not give back would leave tag names all over the
    // menus and the HUD: like any other damaged game data, it ends the start with a message.
    if (const std::vector<std::string> damaged = LocalizationManager::Instance().GetDamagedFiles(); !damaged.empty()) {
        FailOnDamagedDataFile(damaged.front());
    }

    if (window != nullptr || !toolMode_) {
        graphicsEngine_ = std::make_unique<GraphicsEngine>();
        graphicsEngine_->SetOptions(&GetOptions());
        GetOptions().SetGraphicsDeviceSource(
            [graphics = graphicsEngine_.get()](GameOptions& options) { graphics->GetDefaultOptions(options); });
        if (!graphicsEngine_->CreateDevice(this, graphicsSettings, window)) {
            FatalError(LocalizationManager::Instance().Format("tagMenuError33"));
        }
    }

    gEngineLogChannel = RegisterLogChannel("Engine");
    gGraphicsLogChannel = RegisterLogChannel("Graphics");

    InitializeClocks();
    // The services below the engine learn the frame number, the network slot and the frame-timer
    // resynchronisation from here.
    SetFrameNumberSource(&EngineFrameNumber);
    SetFrameTimerResync([this] { ResetGameTimer(); });
    ObjectManager::Instance().SetSlotSource([this] {
        if (!networkGame_ || currentConnectionManager_ == nullptr) {
            return 0;
        }
        // A client browsing for a game has no host id yet, but its menus still make their own
        // objects (the sounds of their buttons). They take the one slot no machine of a game
        // has, so they can never be mistaken for objects of the host or of another client.
        const int32_t slot = currentConnectionManager_->GetLocalSlot();
        return slot < 0 ? static_cast<int32_t>(kUnjoinedSlot) : slot;
    });

    databaseArchive_ = std::make_unique<DatabaseArchive>();
    ConnectTableDepot();
    OpenDatabaseArchive("database.arz");
    databaseChecksum_ = databaseArchive_->GetChecksum();

    singleProcessorMode_ = GetOptions().GetBool(OptionBool::kForceSingleProcessorMode) || GetProcessorCount() <= 1;

    resourceLoader_ = std::make_unique<ResourceLoader>();
    resourceLoader_->SetSingleProcessorMode(singleProcessorMode_);
    resourceLoader_->Start();
    resourceManager_ = std::make_unique<ResourceManager<EffectResource>>(resourceLoader_.get());
    SetEffectResourceManager(resourceManager_.get());
    SetRecordResourceSource(&EngineResource);
    resourceLoader_->SetQueueStatisticsSink([this](int queued) {
        if (graphicsEngine_ != nullptr && graphicsEngine_->IsStatisticsShown()) {
            PrintStatistics("%d resources in queue", queued);
        }
    });

    if (graphicsEngine_ != nullptr && !graphicsEngine_->Initialize(this, graphicsSettings, resourceLoader_.get())) {
        FatalError(LocalizationManager::Instance().Format("tagMenuError33"));
    }
    physicsEngine_ = std::make_unique<PhysicsEngine>();
    if (!physicsEngine_->Initialize()) {
        Log(kLogError, "Couldn't initialize physics engine.");
    }

    if (!toolMode_) {
        inputDevice_ = InputDevice::Create();
        if (inputDevice_ != nullptr && graphicsEngine_ != nullptr) {
            inputDevice_->SetScreenScaleSource(
                [graphics = graphicsEngine_.get()] { return graphics->GetScreenScale(); });
        }
        if (inputDevice_ != nullptr && inputDevice_->Initialize(window, 256, 256)) {
            Log(kLogInfo, "Input Device initialized successfully.");
        } else {
            Log(kLogError, "Couldn't initialize Input Device.");
        }
    }

    soundManager_ = std::make_unique<SoundManager>(resourceLoader_.get());
    SetSoundManager(soundManager_.get());
    environmentManager_ = std::make_unique<SectorEnvironmentManager>();
    // Without a sound output the manager stays silent and the game runs on.
    if (soundManager_->Initialize()) {
        Log(kLogInfo, "MILES Sound Device initialized successfully.");
    } else {
        Log(kLogError, "Couldn't initialize MILES Sound Device.");
    }

    const std::string overlayStyle = graphicsEngine_ != nullptr ? debugFontStyleName_ : std::string();
    if (inputDevice_ != nullptr) {
        renderDebugger_ = std::make_unique<RenderDebugger>(overlayStyle);
        AddDisplayWidget(renderDebugger_.get());
    }
    profileDisplay_ = std::make_unique<ProfileDisplay>(overlayStyle);
    AddDisplayWidget(profileDisplay_.get());
    statisticsDisplay_ =
        std::make_unique<StatisticsDisplay>(graphicsEngine_ != nullptr ? debugFontStyleName_ : std::string());
    AddDisplayWidget(statisticsDisplay_.get());

    clientConnectionManager_ = std::make_unique<ClientConnectionManager>();
    serverConnectionManager_ = std::make_unique<ServerConnectionManager>();
    stubConnectionManager_ = std::make_unique<StubConnectionManager>();
    clientShim_ = std::make_unique<ClientNetworkShim>();
    serverShim_ = std::make_unique<ServerNetworkShim>();
    stubShim_ = std::make_unique<StubNetworkShim>();
    SetSinglePlayerMode();

    if (graphicsEngine_ != nullptr) {
        graphicsEngine_->SetWidgetList(&displayWidgets_);
        debugFontStyle_ = &FontStyleManager::Instance().GetStyle(debugFontStyleName_);
        DebugRenderManager::Instance().SetFont(debugFontStyle_->font);
    }

    world_ = std::make_unique<World>();

    ResumeGameTime();
    ResumeGameplayTime();
    DayNightCycle::Get().Enable(GetOptions().GetBool(OptionBool::kDayNightCycle));
    return true;
}

int Engine::RegisterLogChannel(std::string_view name) {
    auto it = std::find(logChannelNames_.begin(), logChannelNames_.end(), name);
    if (it == logChannelNames_.end()) {
        logChannelNames_.emplace_back(name);
        return static_cast<int>(logChannelNames_.size());
    }
    return static_cast<int>(it - logChannelNames_.begin()) + 1;
}

std::string_view Engine::GetLogChannelName(int channel) const {
    if (channel < 1 || static_cast<size_t>(channel) > logChannelNames_.size()) {
        return {};
    }
    return logChannelNames_[static_cast<size_t>(channel - 1)];
}

bool Engine::OpenDatabaseArchive(const std::string& path) {
    std::unique_ptr<File> file = fileSystem_ != nullptr ? fileSystem_->OpenFile(path, 0) : nullptr;
    if (file == nullptr) {
        Log(kLogDetail, "Unable to open database archive: %s", path);
        return false;
    }
    const uint32_t size = file->GetSize();
    bool loaded = false;
    if (const uint8_t* bytes = size > 0 ? file->MapAll() : nullptr) {
        loaded = databaseArchive_->Load(std::span<const uint8_t>(bytes, size), true) && !databaseArchive_->WasDamaged();
        file->Unmap();
    }
    fileSystem_->CloseFile(file);
    if (!loaded) {
        // Without its records the game shows nothing that works; stopping says why.
        FailOnDamagedDataFile(path);
    }
    Log(kLogInfo, "Loaded database archive: %s", path);
    return true;
}

void Engine::FailOnDamagedDataFile(const std::string& path) {
    Log(kLogError, "The game data file %s is damaged or incomplete.", path);
    const std::wstring name = Utf8ToWide(path);
    std::wstring message = LocalizationManager::Instance().Format(kDamagedDataFileTag, name);
    // The texts may be what is damaged: the file is named whatever the tag gave.
    if (message.find(name) == std::wstring::npos) {
        message += L" (" + name + L")";
    }
    FatalError(message);
}

bool Engine::ReopenDatabase(const std::string& extraArchive) {
    ObjectManager::Instance().ClearTables();
    ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
    databaseArchive_ = std::make_unique<DatabaseArchive>();
    ConnectTableDepot();
    OpenDatabaseArchive("database.arz");
    databaseChecksum_ = databaseArchive_->GetChecksum();
    return OpenDatabaseArchive(extraArchive);
}

void Engine::ConnectTableDepot() {
    TableDepot& depot = ObjectManager::Instance().GetTableDepot();
    depot.SetArchive(databaseArchive_.get());
    depot.SetReadsFromArchive(ReadsRecordsFromArchive());
}

} // namespace GAME
