#pragma once
// The run manager: one instance for the life of the program (GameManager::Instance()). It owns
// what belongs to one run and to the wallet: the progress clock and the difficulty derived from
// it, the ending of the run and the lifecycle callback lists, the coin and ticket balances and
// the kill count, the pick-up and interstitial schedules, the list of live enemies, and the
// program-start set-up (permanent screens, ground corners of the camera view, the once-per-install
// user record).
//
// The run lifecycle is announced only through the callback lists below, in registration order:
//   StartGame     a run starts (OnStartButtonDown)
//   FinshGame     the run has ended (GameOver)
//   ResetGame     back in the hall (GameRetryButtonDown); every run-scoped component resets
//   StartEndless  a won run goes on as the endless horde (ContinueEndless, from the victory screen)
//   CallToCoinUp  the coin balance changed
// A victory holds the run's build (skills, the hero's stats) while its screen is open, so the
// endless horde can go on with it; leaving for the hall lets it go at ResetGame. In the horde the
// progress clock runs past the chapter's end, and the run ends at death as a defeat.
// IsLazyTime is set while no run is being played; the engine's time scale (PauseGame /
// ContinueGame) is independent of it.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/json/JsonFields.h"
#include "framework/platform/UserInfo.h"
#include "game/core/EndingMode.h"
#include "game/core/GameEvent.h"
#include "game/enemies/FarCrowd.h"

class GameManager : public engine::Component {
  public:
    // The extension of the "UserInfo" report.
    using _UserInfo = Quorva::UserInfo;

    static constexpr std::int32_t kPickUpSlots = 5;
    static constexpr std::array<std::int32_t, kPickUpSlots> kFirstPickUpPercent = {11, 40, 20, 30, 30};
    static constexpr std::array<std::int32_t, kPickUpSlots> kPickUpStepPercent = {9, 21, 17, 18, 19};
    static constexpr float kFirstInsertAdTime = 120.0f;
    static constexpr float kPoolCleanInterval = 10.0f;
    static constexpr const char* kUserDataInitKey = "UserDataInit";
    static constexpr const char* kPlayIdKey = "play_id";
    static constexpr const char* kQuorvaIdKey = "quorva_id";
    static constexpr const char* kUserCreateTimeKey = "user_create_time";
    static constexpr const char* kUserNamePreference = "zvb_userName";

    GameManager() = default;
    GameManager(const GameManager&) = delete;

    // The live manager, or null before the scene made it.
    static GameManager* Instance() { return _instance.get(); }

    // --- fields, in declaration order ---
    std::string PlayId;
    std::string QuorvaId;
    std::string UserCreateTime;
    GameEvent StartGame;
    GameEvent FinshGame;
    GameEvent ResetGame;
    GameEvent CallToCoinUp;
    GameEvent StartEndless;
    // Every live enemy and boss: the spawners add, an enemy removes itself when it dies or is pooled.
    std::vector<engine::Ref<engine::GameObject>> AllEnenmyList;
    // The endless horde's enemies far from the hero, kept as rows rather than objects (the
    // spawner moves them in and out); empty outside the horde.
    FarCrowd FarEnemies;
    // Every live enemy: the listed ones and the far crowd's.
    std::size_t LiveEnemyCount() const { return AllEnenmyList.size() + FarEnemies.Count(); }
    // The hero model templates, indexed by JellyType value (set in the scene).
    std::vector<engine::Ref<engine::GameObject>> Jelly3DList;
    EndingMode endingMode = EndingMode::Victory;  // Null from GameDataInit on
    bool IsLazyTime = true;
    std::int32_t Kills = 0;
    bool IsTestMode = false;
    float TextPropressTime = 600.0f;
    bool CanVibrate = true;
    bool CanPlaySound = true;
    glm::vec3 LeftUp{0.0f}, RightUp{0.0f}, RightDown{0.0f}, LeftDown{0.0f};
    // Progress seconds after which the next interstitial is sought.
    float TimeToPlayInsertAd = kFirstInsertAdTime;
    // Hold-off after a rewarded video; counts down while positive.
    float TimeToWaitInsertAd = 0.0f;
    // Set by the SDK bridge's answer to the readiness query.
    bool isInsertAdReady = false;

    // --- properties ---
    // The progress fraction of the run (0 to 1).
    float ChapterProgress() const { return _chapterProgress / _totalProgress; }
    std::int32_t GameLevel() const { return gameLevel; }
    // Stores the level; a different value sends GameLevelUpEvent.
    void SetGameLevel(std::int32_t value);
    // The end-of-run income: trunc(Kills x 0.05), kept in _income; in the endless horde only the
    // kills made since the victory count (the victory's reward was paid when the horde began).
    std::int32_t Income();
    // Whether the run goes on as the endless horde.
    bool IsEndless() const { return _endless; }
    // Whether this run's chapter is won: a victory on screen, or the horde after one.
    bool WonThisRun() const { return endingMode == EndingMode::Victory || _endless; }
    // A victory on screen of a chapter run: its skills and hero stats are kept for the horde.
    bool HoldsRunForEndless() const { return _victoryHeld; }
    std::int32_t Coin() const { return _coin; }
    std::int32_t Ticket() const { return _ticket; }

    // Raw progress seconds (the debug screen jumps it; tests read the schedules).
    float ChapterProgressSeconds() const { return _chapterProgress; }
    void SetChapterProgressSeconds(float seconds) { _chapterProgress = seconds; }
    float TotalProgress() const { return _totalProgress; }
    // The progress percent at which pick-up slot i next places a pick-up.
    std::int32_t PickUpPercent(std::int32_t slot) const { return _timE[static_cast<std::size_t>(slot)]; }

    // --- operations ---
    void OnStartButtonDown();
    void TakeFirstSkill();
    // The first ending of a run stands; later calls are ignored.
    void GameOver(EndingMode mode);
    void GameRetryButtonDown();
    // From the victory screen: the run goes on as the endless horde (StartEndless); false, and
    // nothing changes, unless a victory holds the run.
    bool ContinueEndless();
    void ResetEnemy();
    void ChapterUp();
    // A gain (>= 1) is scaled by the hero's income; a spend that would make the balance
    // negative is refused with CoinDownEvent.
    bool CoinUp(std::int32_t value);
    // A spend that would make the balance negative is refused without an event.
    bool TicketUp(std::int32_t value);
    void OnPauseButtonDown();
    void PauseGame();
    void OnContinueButtonDown();
    void ContinueGame();
    // Whether the world point lies in the ground area the camera shows, widened by `offset`.
    bool CheckInCamera(const glm::vec3& cpos, float offset) const;
    // The user-data fields every analytics report carries; null or an unknown name gives "".
    std::string GetUserData(const char* propertyName);
    std::string GetUserData(const std::string& propertyName) { return GetUserData(propertyName.c_str()); }
    // "2024-03-07 09:05:01" in local time.
    static std::string FormatDateTime(std::chrono::system_clock::time_point dateTime);

    // Enemy registry helpers for the spawners and enemies.
    void AddEnemy(engine::GameObject* enemy);
    void RemoveEnemy(engine::GameObject* enemy);

    // Program start, step by step (Start runs all three).
    void GameUIInit();
    void GameDataInit();
    void UserDataInit();
    // One frame of the progress clock.
    void ProgressUp();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ResetRunSchedules();
    std::string UserNameText();

    static inline engine::Ref<GameManager> _instance;

    float _poolLoop = 0.0f;
    float _chapterProgress = 0.0f;
    float _totalProgress = 600.0f;
    std::int32_t gameLevel = -1;
    std::int32_t _income = 0;
    bool _endless = false;
    bool _victoryHeld = false;
    std::int32_t _endlessKillsFrom = 0;
    std::int32_t _coin = 0;
    std::int32_t _ticket = 0;
    std::array<std::int32_t, kPickUpSlots> _timE = kFirstPickUpPercent;
    std::array<std::int32_t, kPickUpSlots> _cosT = kPickUpStepPercent;
};
