/*
 * Runs the hero's skills through a run: draws offers of three, turns the chosen one into a live
 * skill or raises it, and clears everything between runs. GetRandomSkill draws from the two
 * libraries through GetSKillFormLibary and Accepts, and MakeSkillEffective then takes the chosen
 * type. An empty SkillsInEffect is the shared sign of a run without skills: it makes the next
 * offer a first offer and decides which panel a choice closes. GameManager's events drive the
 * clearing, resting and waking.
 */
#include "game/skills/SkillManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/ScreenRegistry.h"
#include "game/data/GetData.h"
#include "game/enemies/EnemyController.h"
#include "game/skills/SkillsType.h"

namespace {
void SetShown(engine::Transform* t, bool shown) {
    if (t && t->GameObject()->ActiveSelf() != shown) t->GameObject()->SetActive(shown);
}
// Returns the member itself, so callers erase from or overwrite the real library.
std::vector<engine::Ref<Skill>>& LibraryOf(SkillManager& m, const Skill& s) {
    return s.IsActiveSkill ? m.ActiveSkillLibary : m.PassiveSkillLibary;
}
}  // namespace

void SkillManager::Awake() {
    if (_instance && _instance.get() != this)
        engine::Log::WarningHere("a second skill manager replaces the first");
    _instance = this;
    skillDatas = GetData::Data().SkillsData;
    EnemyServices::BindEnemysInScreen(&EnemysInScreen);
}

void SkillManager::Start() {
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Add(this, &SkillManager::OnStartGame);
        game->FinshGame.Add(this, &SkillManager::OnFinshGame);
        game->ResetGame.Add(this, &SkillManager::OnResetGame);
        game->StartEndless.Add(this, &SkillManager::OnStartEndless);
        _subscribed = true;
    }
    // Begins from the same empty state as a reset; the screen volume stays hidden until
    // GetScreenEnemysList is first asked.
    OnResetGame();
    SetShown(Screen.get(), false);
}

void SkillManager::OnDestroy() {
    if (_subscribed) {
        // Instance() is asked again because the game manager may already be gone when this object
        // is destroyed.
        if (GameManager* game = GameManager::Instance()) {
            game->StartGame.Remove(this, &SkillManager::OnStartGame);
            game->FinshGame.Remove(this, &SkillManager::OnFinshGame);
            game->ResetGame.Remove(this, &SkillManager::OnResetGame);
            game->StartEndless.Remove(this, &SkillManager::OnStartEndless);
        }
        _subscribed = false;
    }
    // A manager that was replaced in Awake must not unbind the list or clear the instance of its
    // successor.
    if (_instance.get() == this) {
        EnemyServices::BindEnemysInScreen(nullptr);
        _instance = nullptr;
    }
}

void SkillManager::Update() {
    if (engine::Transform* point = FirePoint.get())
        if (engine::Transform* screen = Screen.get()) screen->SetPosition(point->Position());
}

void SkillManager::OnStartGame() {
    SkillsInEffect.clear();
    EnemysInScreen.clear();
}

void SkillManager::OnFinshGame() {
    SetShown(Screen.get(), false);
    // A victory holds the skills for the endless horde: they rest (no emitter fires) until the
    // horde begins or the player leaves for the hall.
    if (GameManager* game = GameManager::Instance(); game && game->HoldsRunForEndless())
        GameObject()->SetActive(false);
}

void SkillManager::OnStartEndless() {
    GameObject()->SetActive(true);
    // The run's end hid the screen volume; the held emitters asked for their list when they
    // started and will not ask again, so the horde shows it for them.
    SetShown(Screen.get(), true);
}

void SkillManager::OnResetGame() {
    // Skills a victory held end here.
    for (const engine::Ref<engine::GameObject>& object : SkillsInEffect)
        if (engine::GameObject* skill = object.get()) engine::Destroy(skill);
    // OnFinshGame may have left this object inactive, and skills added under it in the next run
    // would then stay inactive too.
    GameObject()->SetActive(true);
    SkillsInEffect.clear();
    EnemysInScreen.clear();
    ActiveSkillLibary.clear();
    PassiveSkillLibary.clear();
    ActiveSkill.clear();
    PassiveSkill.clear();
}

// Decides whether a drawn skill may join the offer. With Chapter() at 1, RocketBarrage passes and
// JellyShock does not. Null entries in targetList are empty slots and block nothing.
bool SkillManager::Accepts(const Skill& s, bool firstOffer, const std::vector<Skill*>& targetList) {
    const std::int32_t type = s.SkillType();
    const std::int32_t chapter = SaveData::Chapter();
    const SkillsType kind = ToSkillsType(type);
    // The first chapters unlock these two.
    if ((kind == SkillsType::JellyShock && chapter < 2) || (kind == SkillsType::RocketBarrage && chapter < 1))
        return false;
    // The aura and the black hole need another skill beside them to carry a run's start.
    if (firstOffer && (kind == SkillsType::StickyAura || kind == SkillsType::BlackHole)) return false;
    for (const Skill* taken : targetList)
        if (taken && taken->SkillType() == type) return false;
    return true;
}

// Draws at random until Accepts agrees. Add or Pdd goes up by the kind of the skill found, which
// tells GetRandomSkill how many of each library are already on offer. Returns null when the
// library is empty or kMaxDraws draws were all refused, so a library holding only refused skills
// cannot hang the game.
Skill* SkillManager::GetSKillFormLibary(int mode, const std::vector<Skill*>& targetList, int& Add, int& Pdd) {
    std::vector<engine::Ref<Skill>>& library = mode == kPassiveMode ? PassiveSkillLibary : ActiveSkillLibary;
    if (library.empty()) return nullptr;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        // The pick indexes the library unchecked, so it relies on Range leaving out its upper
        // bound.
        const int pick = engine::Random::Range(0, static_cast<std::int32_t>(library.size()));
        Skill* s = library[static_cast<std::size_t>(pick)].get();
        if (!s || !Accepts(*s, OnFirstSkill, targetList)) continue;
        if (s->IsActiveSkill)
            ++Add;
        else
            ++Pdd;
        return s;
    }
    return nullptr;
}

std::vector<Skill*> SkillManager::GetRandomSkill() {
    if (SkillsInEffect.empty()) {
        OnFirstSkill = true;
        // A fresh run: both libraries start again from the templates.
        ActiveSkillLibary.clear();
        PassiveSkillLibary.clear();
        for (const engine::Ref<Skill>& t : TotalSkill) {
            Skill* s = t.get();
            if (!s) continue;
            (s->IsActiveSkill ? ActiveSkillLibary : PassiveSkillLibary).push_back(t);
        }
    }
    // Every slot of a kind taken: from now on only the owned ones below their maximum.
    auto narrow = [](std::vector<engine::Ref<Skill>>& library, const std::vector<engine::Ref<Skill>>& owned) {
        // Narrows only while the library is still longer than CSKN. With four owned and one of
        // them at its maximum, the library becomes three entries, and later calls return here;
        // MakeSkillEffective then removes each skill that reaches its maximum.
        if (static_cast<std::int32_t>(owned.size()) != CSKN ||
            static_cast<std::int32_t>(library.size()) <= CSKN)
            return;
        library.clear();
        for (const engine::Ref<Skill>& s : owned)
            if (s && !s->IsMaxLevel()) library.push_back(s);
    };
    narrow(ActiveSkillLibary, ActiveSkill);
    narrow(PassiveSkillLibary, PassiveSkill);

    std::vector<Skill*> offer;
    offer.reserve(3);
    int a = 0;
    int p = 0;
    int mode = kActiveMode;
    for (int slot = 0; slot < 3; ++slot) {
        // What each library still has beyond the skills already placed in this offer.
        const int ar = static_cast<int>(ActiveSkillLibary.size()) - a;
        const int pr = static_cast<int>(PassiveSkillLibary.size()) - p;
        if (!OnFirstSkill) {
            // Weighs the kinds by what is left: with ar = 10 and pr = 5 the range is -10 to 4, so
            // 10 of 15 values are negative and mean active. A kind with nothing left is not chosen
            // while the other has some. A first offer skips this and stays with active skills.
            const int r = engine::Random::Range(-ar, pr);
            mode = r >= 0 ? kPassiveMode : kActiveMode;
        }
        // An empty slot is pushed as null to keep the offer at three entries.
        offer.push_back(ar + pr > 0 ? GetSKillFormLibary(mode, offer, a, p) : nullptr);
    }
    // Lowered only after the loop, since both the choice of mode and GetSKillFormLibary read it
    // for every slot.
    OnFirstSkill = false;
    // A SETSKILL that is a valid index forces that template into the first slot without asking
    // Accepts; the default of -1 leaves the draw as it is.
    if (SETSKILL >= 0 && static_cast<std::size_t>(SETSKILL) < TotalSkill.size())
        offer[0] = TotalSkill[static_cast<std::size_t>(SETSKILL)].get();
    return offer;
}

// Takes a skill type, not a position in the offer. A type already in effect is raised and the
// method ends there; otherwise its template is cloned and entered in the lists.
void SkillManager::MakeSkillEffective(int index) {
    if (!SkillsInEffect.empty()) {
        ScreenRegistry::Close("LevelUpPanel");
        for (const engine::Ref<engine::GameObject>& object : SkillsInEffect) {
            Skill* s = object ? object->GetComponent<Skill>() : nullptr;
            if (!s || s->SkillType() != index) continue;
            s->LevelUp();
            if (s->Level() == s->MaxLevel()) {
                std::vector<engine::Ref<Skill>>& library = LibraryOf(*this, *s);
                // Comparing pointers works because the library entry was swapped for the live
                // skill when it was taken.
                auto it = std::find_if(library.begin(), library.end(),
                                       [s](const engine::Ref<Skill>& e) { return e.get() == s; });
                if (it != library.end()) library.erase(it);
            }
            return;
        }
    } else {
        ScreenRegistry::Close("FirstSkillPanel");
    }

    // The bounds are tested before the entry is read, so a bad index is logged and leaves the
    // skill lists unchanged.
    if (index < 0 || static_cast<std::size_t>(index) >= TotalSkill.size() || !TotalSkill[index]) {
        engine::Log::ErrorHere("{0}", "no skill template " + std::to_string(index));
        return;
    }
    const Skill& original = *TotalSkill[static_cast<std::size_t>(index)];
    Skill* copy = engine::Instantiate(original, Transform()->Position(), glm::quat(1, 0, 0, 0), Transform());
    if (!copy) return;
    // From here on SkillsInEffect is not empty, so the next offer is no longer a first offer.
    SkillsInEffect.emplace_back(copy->GameObject());
    (copy->IsActiveSkill ? ActiveSkill : PassiveSkill).emplace_back(copy);
    std::vector<engine::Ref<Skill>>& library = LibraryOf(*this, *copy);
    // Swaps the template for the live copy, so later offers hand out the skill with its real level
    // and the maximum-level removal above can find it.
    for (engine::Ref<Skill>& entry : library) {
        if (entry && entry->SkillType() == index) {
            entry = copy;
            break;
        }
    }
}

EnemyServices::EnemyList& SkillManager::GetScreenEnemysList() {
    SetShown(Screen.get(), true);
    if (!EnemysInScreen.empty()) {
        engine::GameObject* first = EnemysInScreen.front().get();
        EnemyController* enemy = first ? first->GetComponent<EnemyController>() : nullptr;
        // Only the front entry is checked on each call; entries behind it may still be stale, so
        // callers have to test the ones they use.
        if (!first || !enemy || enemy->isDestroy) EnemysInScreen.erase(EnemysInScreen.begin());
    }
    return EnemysInScreen;
}

void SkillManager::FillHud(const std::vector<engine::Ref<Skill>>& skills, std::vector<HudSkill>& out) {
    // Emptying the vector this way keeps its capacity for the next refill.
    out.resize(0);
    for (const engine::Ref<Skill>& ref : skills) {
        Skill* s = ref.get();
        if (!s) continue;
        HudSkill& h = out.emplace_back();
        h.type = s->SkillType();
        h.level = s->Level();
        // A skill without a sprite name gets one from its type: type 7 gives "SI7".
        h.sprite = s->SkillSprite.empty() ? "SI" + std::to_string(h.type) : s->SkillSprite;
    }
}

// The returned reference is to a member that the next call refills, so it is a snapshot to read at
// once, not to keep.
const std::vector<HudSkill>& SkillManager::HudActive() {
    FillHud(ActiveSkill, _hudActive);
    return _hudActive;
}

const std::vector<HudSkill>& SkillManager::HudPassive() {
    FillHud(PassiveSkill, _hudPassive);
    return _hudPassive;
}
