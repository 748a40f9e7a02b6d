#include "game/core/GameManager.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Instantiate.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/json/JsonRecord.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneCamera.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UIPanel.h"
#include "framework/CacheManager.h"
#include "framework/PoolManager.h"
#include "framework/Utils.h"
#include "framework/backend/Constant.h"
#include "framework/platform/PlatformHooks.h"
#include "framework/platform/SerializeEventReport.h"
#include "game/core/DailyRun.h"
#include "game/core/GameEvents.h"
#include "game/core/GameReports.h"
#include "game/core/GameServices.h"
#include "game/core/RunStatistics.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/core/TimeManager.h"

namespace {

engine::SaveStore& Store() {
    return engine::SaveStore::Default();
}

// Clamps a 64-bit sum into the int32 balance range (a balance never wraps around).
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// --- lifecycle ---

void GameManager::Awake() {
    if (GameManager* other = _instance.get(); other && other != this) {
        engine::Log::ErrorHere("a second game manager was made; it is ignored");
        return;
    }
    _instance = this;
    // The platform side reads the user values and sets the interstitial answer through its doors.
    Quorva::PlatformHooks::UserData = [](const char* name) -> std::optional<std::string> {
        GameManager* game = Instance();
        if (!game) return std::nullopt;
        return game->GetUserData(name);
    };
    Quorva::PlatformHooks::SetInsertAdReady = [](bool ready) {
        if (GameManager* game = Instance()) game->isInsertAdReady = ready;
    };
    // The resource loader, single-touch input and running in the background are the desktop
    // engine's defaults already: nothing to switch here.
}

void GameManager::Start() {
    if (_instance.get() != this) return;
    GameUIInit();
    GameDataInit();
    UserDataInit();
}

void GameManager::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
}

void GameManager::Update() {
    if (_instance.get() != this) return;
    ProgressUp();
    _poolLoop += engine::Time::DeltaTime();
    if (_poolLoop >= kPoolCleanInterval) {
        if (Quorva::PoolManager* pool = Quorva::PoolManager::Instance()) pool->CleanTimeoutItem(10);
        _poolLoop = 0.0f;
    }
}

// --- program start ---

void GameManager::GameUIInit() {
    // The screens open before the data is initialised, so the hall's first opening sees
    // endingMode at its creation value.
    ScreenRegistry::Open("ShadowPanel", engine::UILevel::Bg);
    ScreenRegistry::Open("DamageTextPanel", engine::UILevel::Common);
    ScreenRegistry::Open("HealthPanel", engine::UILevel::Common);
    ScreenRegistry::Open("JoystickPanel", engine::UILevel::Common);
    ScreenRegistry::Open("CoinPanel", engine::UILevel::PopUI);
    ScreenRegistry::Open("StatusBarPanel", engine::UILevel::Common);
    ScreenRegistry::Open("RunInfoPanel", engine::UILevel::Common);
    ScreenRegistry::Open("StartPanel", engine::UILevel::Common);
}

void GameManager::GameDataInit() {
    TextPropressTime = 600.0f;
    AllEnenmyList.clear();
    FarEnemies.Clear();
    endingMode = EndingMode::Null;
    gameLevel = -1;
    _income = 0;
    _chapterProgress = 0.0f;
    _totalProgress = TextPropressTime;
    _coin = SaveData::Coin();
    _ticket = SaveData::Ticket();
    IsLazyTime = true;
    IsTestMode = false;

    // The ground seen at the four screen corners, with the hero at the origin. A corner whose
    // ray hits nothing stays where it was (the origin at program start).
    engine::SceneCamera* sceneCamera = engine::SceneCamera::Main();
    if (!sceneCamera) {
        engine::Log::WarningHere("no main camera: corners stay at the origin");
        return;
    }
    const engine::Camera& camera = sceneCamera->Sync();
    const float w = static_cast<float>(camera.ScreenWidth());
    const float h = static_cast<float>(camera.ScreenHeight());
    const struct {
        glm::vec2 screen;
        glm::vec3* corner;
    } corners[] = {{{0, h}, &LeftUp}, {{w, h}, &RightUp}, {{w, 0}, &RightDown}, {{0, 0}, &LeftDown}};
    for (const auto& c : corners) {
        const engine::Ray ray = camera.ScreenPointToRay(c.screen);
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ray.origin, ray.direction, hit, 100.0f, 1u)) *c.corner = hit.point;
    }
}

std::string GameManager::UserNameText() {
    Quorva::CacheManager* cache = Quorva::CacheManager::Instance();
    if (!cache) return "0";
    return Quorva::CacheManager::ValueText(cache->GetValue(kUserNamePreference));
}

void GameManager::UserDataInit() {
    if (Store().HasKey(kUserDataInitKey)) return;  // once per install
    // The marker and the starter values land together: a kill between them must not leave a
    // marked install without its coins and ids (the next start simply does it all again).
    engine::SaveStore::Transaction transaction(Store());
    Store().SaveString(kUserDataInitKey, "true");
    CoinUp(100);
    PlayId = UserNameText();
    QuorvaId = Quorva::Utils::GetPlayerid("");
    UserCreateTime = FormatDateTime(std::chrono::system_clock::now());
    Store().SaveString(kPlayIdKey, PlayId);
    Store().SaveString(kQuorvaIdKey, QuorvaId);
    Store().SaveString(kUserCreateTimeKey, UserCreateTime);
    if (!transaction.Commit())
        engine::Log::ErrorHere("the first launch's values were not saved; the next start makes them again");
    GameReports::Report("UserInfo", "",
                        engine::JsonRecord::Write(_UserInfo{Constant::Version, UserCreateTime}));
}

// --- properties ---

void GameManager::SetGameLevel(std::int32_t value) {
    const std::int32_t old = gameLevel;
    gameLevel = value;
    if (value != old) engine::TypeEventSystem::Global().Send(GameLevelUpEvent{value});
}

std::int32_t GameManager::Income() {
    // trunc(Kills x 0.05) in whole numbers: one coin per 20 kills, exact for every count.
    const std::int64_t kills = static_cast<std::int64_t>(Kills) - (_endless ? _endlessKillsFrom : 0);
    _income = static_cast<std::int32_t>(kills >= 0 ? kills / 20 : -((-kills) / 20));
    return _income;
}

// --- every frame ---

void GameManager::ProgressUp() {
    if (IsLazyTime || (!_endless && _chapterProgress >= _totalProgress)) return;
    const float dt = engine::Time::DeltaTime();
    _chapterProgress += dt;

    if (gameLevel <= 4) {
        const float p = _chapterProgress / _totalProgress;
        if (p > 0.91f)
            SetGameLevel(5);
        else if (gameLevel < 4 && p > 0.71f)
            SetGameLevel(4);
        else if (gameLevel < 3 && p > 0.51f)
            SetGameLevel(3);
        else if (gameLevel < 2 && p > 0.31f)
            SetGameLevel(2);
        else if (gameLevel <= 0 && p > 0.11f)
            SetGameLevel(1);
        else if (gameLevel < 0 && p > 0.01f)
            SetGameLevel(0);
    }

    for (std::size_t i = 0; i < _timE.size(); ++i) {
        if (gameLevel <= 0) break;
        const auto q = static_cast<std::int32_t>(_chapterProgress / _totalProgress * 100.0f);
        if (q >= _timE[i]) {
            _timE[i] += _cosT[i];
            if (GameServices::CreateItems) GameServices::CreateItems(static_cast<std::int32_t>(i));
        }
    }

    if (_chapterProgress > TimeToPlayInsertAd) {
        if (TimeToWaitInsertAd > 0.0f) {
            TimeToWaitInsertAd -= dt;
        } else {
            TimeToPlayInsertAd += 15.0f;
            if (GameServices::IsInsertAdReady) GameServices::IsInsertAdReady();
        }
    }
    if (isInsertAdReady) {
        isInsertAdReady = false;
        engine::TypeEventSystem::Global().Send(InsertAdEvent{});
    }
}

// --- run lifecycle ---

void GameManager::ResetRunSchedules() {
    // The game's rule: pick-up slots and the interstitial schedule start afresh with every run,
    // since the progress they are compared with starts again at 0 (otherwise a second run would
    // see almost no pick-ups). For the first run these are the values the manager was made with.
    _timE = kFirstPickUpPercent;
    _cosT = kPickUpStepPercent;
    TimeToPlayInsertAd = kFirstInsertAdTime;
}

void GameManager::OnStartButtonDown() {
    endingMode = EndingMode::Null;
    _endless = false;
    _endlessKillsFrom = 0;
    IsLazyTime = false;
    ResetRunSchedules();
    RunStatistics::Current().Reset();
    TakeFirstSkill();
    StartGame.Invoke();
}

void GameManager::TakeFirstSkill() {
    ScreenRegistry::Open("PausePanel", engine::UILevel::Common);
    ScreenRegistry::Open("SkillPanel", engine::UILevel::Common);
    ScreenRegistry::Open("FirstSkillPanel", engine::UILevel::Common);
}

void GameManager::GameOver(EndingMode mode) {
    if (endingMode != EndingMode::Null) return;
    endingMode = mode;
    IsLazyTime = true;
    _victoryHeld = mode == EndingMode::Victory && !_endless;
    DailyRun::RunEnded(mode == EndingMode::Victory, _chapterProgress, Kills);
    FinshGame.Invoke();
    const std::string level = "Level_" + std::to_string(SaveData::Chapter() + 1);
    switch (mode) {
        case EndingMode::Defeat:
            GameReports::Report("Fail", "", level + "_Fail");
            ScreenRegistry::Hide("StatusBarPanel");
            ScreenRegistry::Open("DefeatPanel", engine::UILevel::Common);
            break;
        case EndingMode::Victory:
            GameReports::Report("Win", "", level + "_Win");
            ScreenRegistry::Hide("StatusBarPanel");
            ScreenRegistry::Open("VictoryPanel", engine::UILevel::Common);
            ResetEnemy();
            break;
        default:
            engine::Log::Error("非法输入");
            break;
    }
}

bool GameManager::ContinueEndless() {
    if (!HoldsRunForEndless()) {
        engine::Log::WarningHere("no victory holds the run: the endless horde cannot begin");
        return false;
    }
    _endless = true;
    _victoryHeld = false;
    _endlessKillsFrom = Kills;
    _income = 0;
    endingMode = EndingMode::Null;
    IsLazyTime = false;
    ScreenRegistry::Show("StatusBarPanel");
    StartEndless.Invoke();
    return true;
}

void GameManager::GameRetryButtonDown() {
    _victoryHeld = false;
    // The horde began from a victory: the chapter was won even though the run ended in a defeat.
    if (WonThisRun()) ChapterUp();
    ScreenRegistry::Show("StatusBarPanel");
    ScreenRegistry::Close("PausePanel");
    ScreenRegistry::Open("StartPanel", engine::UILevel::Common);
    Kills = 0;
    _chapterProgress = 0.0f;
    _totalProgress = TextPropressTime;
    gameLevel = -1;  // directly: no GameLevelUpEvent
    _income = 0;
    // The crowd's animation instances belong to the enemies' CrowdAnimation components and end
    // with the objects ResetEnemy destroys (pooled ones are inactive and not drawn).
    ResetEnemy();
    ResetGame.Invoke();
    _endless = false;
    _endlessKillsFrom = 0;
}

void GameManager::ResetEnemy() {
    for (const auto& enemy : AllEnenmyList)
        if (engine::GameObject* object = enemy.get()) engine::Destroy(object);
    AllEnenmyList.clear();
    FarEnemies.Clear();
}

void GameManager::AddEnemy(engine::GameObject* enemy) {
    if (enemy) AllEnenmyList.emplace_back(enemy);
}

void GameManager::RemoveEnemy(engine::GameObject* enemy) {
    auto it =
        std::find_if(AllEnenmyList.begin(), AllEnenmyList.end(),
                     [enemy](const engine::Ref<engine::GameObject>& e) { return e.RawUnchecked() == enemy; });
    if (it != AllEnenmyList.end()) AllEnenmyList.erase(it);
}

void GameManager::ChapterUp() {
    SaveData::SetChapter(SaveData::Chapter() + 1);
}

// --- wallet ---

bool GameManager::CoinUp(std::int32_t value) {
    std::int64_t amount = value;
    if (value >= 1) {
        const float scaled = (GameServices::Income() + 1.0f) * static_cast<float>(value);
        amount = static_cast<std::int64_t>(std::clamp(scaled, -2.0e9f, 2.0e9f));
    }
    const std::int64_t total = static_cast<std::int64_t>(_coin) + amount;
    if (total < 0) {
        engine::TypeEventSystem::Global().Send(CoinDownEvent{});
        return false;
    }
    // Coins picked up or won by a card during a run (the end screen pays when the run is over).
    if (!IsLazyTime && total > _coin) RunStatistics::Current().CoinsGained(total - _coin);
    _coin = ClampToInt32(total);
    SaveData::SetCoin(_coin);
    CallToCoinUp.Invoke();
    return true;
}

bool GameManager::TicketUp(std::int32_t value) {
    if (value == 1 && SaveData::Ticket() == 0) engine::TypeEventSystem::Global().Send(FirstTicketUpEvent{});
    const std::int64_t total = static_cast<std::int64_t>(_ticket) + value;
    if (total < 0) return false;
    _ticket = ClampToInt32(total);
    SaveData::SetTicket(_ticket);
    engine::TypeEventSystem::Global().Send(TicketUpEvent{});
    if (_ticket == 0 && ScreenRegistry::IsShowing("TicketPanel")) ScreenRegistry::Close("TicketPanel");
    return true;
}

// --- pause ---

void GameManager::OnPauseButtonDown() {
    PauseGame();
}
void GameManager::PauseGame() {
    if (engine::Time::TimeScale() != 0.0f) engine::Time::SetTimeScale(0.0f);
    // A paused game is often left for good: its play time is written now.
    if (TimeManager* clock = TimeManager::Instance()) clock->SaveNow();
}
void GameManager::OnContinueButtonDown() {
    ContinueGame();
}
void GameManager::ContinueGame() {
    if (engine::Time::TimeScale() != 1.0f) engine::Time::SetTimeScale(1.0f);
}

// --- queries ---

bool GameManager::CheckInCamera(const glm::vec3& cpos, float offset) const {
    // The corners were taken with the hero at the origin; the camera keeps its offset from the
    // hero, so they apply relative to where the hero stands now.
    const glm::vec3 d = cpos - GameServices::Hero();
    if (d.z > (LeftUp.z + RightUp.z + offset) * 0.5f || d.z < (LeftDown.z + RightDown.z - offset) * 0.5f)
        return false;
    if (LeftDown.x - offset <= d.x && d.x <= RightDown.x + offset) return true;
    if (d.x > RightUp.x + offset || d.x < LeftUp.x - offset) return false;
    // Inside the slanted sides of the view's trapezoid.
    const float left =
        LeftDown.x + (d.z - LeftDown.z) / (LeftUp.z - LeftDown.z) * (LeftUp.x - LeftDown.x) - offset;
    const float right =
        RightDown.x + (d.z - RightDown.z) / (RightUp.z - RightDown.z) * (RightUp.x - RightDown.x) + offset;
    return d.x >= left && d.x <= right;
}

std::string GameManager::GetUserData(const char* propertyName) {
    if (!propertyName) return "";
    const std::string_view name = propertyName;
    if (name == kPlayIdKey) {
        std::string value = Store().HasKey(kPlayIdKey) ? Store().LoadString(kPlayIdKey) : PlayId;
        if (value == "0" || value.empty()) {
            // The login may have stored the user name since the first launch.
            value = UserNameText();
            PlayId = value;
            Store().SaveString(kPlayIdKey, value);
        }
        return value;
    }
    if (name == kQuorvaIdKey)
        return Store().HasKey(kQuorvaIdKey) ? Store().LoadString(kQuorvaIdKey) : QuorvaId;
    if (name == kUserCreateTimeKey)
        return Store().HasKey(kUserCreateTimeKey) ? Store().LoadString(kUserCreateTimeKey) : UserCreateTime;
    if (name == "historytime") return FormatDateTime(std::chrono::system_clock::now());
    if (name == "version") return Constant::Version;
    return "";
}

std::string GameManager::FormatDateTime(std::chrono::system_clock::time_point dateTime) {
    return Quorva::SerializeEventReport::FormatDateTime(dateTime);
}
