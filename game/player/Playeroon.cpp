/*
 * Fills a hero's attribute set from the hero table and reaches each attribute by number. Get holds
 * the only mapping from number to field, and both Add and GetValue go through it, so a new
 * attribute needs its case there.
 */
#include "game/player/Playeroon.h"

#include "engine/log/Log.h"
#include "game/data/GetData.h"

void Playeroon::PlayeroonInitAndReset(std::int32_t index) {
    const auto& rows = GetData::Data().JellyData;
    // With 20 rows, indices 0 to 19 pass; -1 and 20 are logged and leave the set cleared, so no
    // values of a previous hero remain.
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
        engine::Log::ErrorHere("{0}--->{1}", "no hero row", index);
        PlayeroonInitAndReset();
        return;
    }
    const Playeren& row = rows[static_cast<std::size_t>(index)];
    Attack = row.Attack;
    Defence = row.Defence;
    Speed = row.Speed;
    HitPoint = row.HitPoint;
    SkillCpoies = static_cast<float>(row.Copy);
    Regeneration = row.Regeneration;
    CollectRange = row.CollectRange;
    AttackRange = row.AttackRange;
    CoolDown = row.CoolDown;
    Income = row.CoinIncome;
    ExtraExp = row.ExtraExp;
}

void Playeroon::PlayeroonInitAndReset() {
    Attack = Defence = Speed = HitPoint = SkillCpoies = Regeneration = 0;
    CollectRange = AttackRange = CoolDown = Income = ExtraExp = 0;
}

// The reference is to the field itself: Add(1, 0.1f) raises Defence from 0.2 to 0.3 in place.
float& Playeroon::Get(std::int32_t type) {
    switch (static_cast<PlayeroonType>(type)) {
        case PlayeroonType::Attack:
            return Attack;
        case PlayeroonType::Defence:
            return Defence;
        case PlayeroonType::Speed:
            return Speed;
        case PlayeroonType::HitPoint:
            return HitPoint;
        case PlayeroonType::SkillCpoies:
            return SkillCpoies;
        case PlayeroonType::Regeneration:
            return Regeneration;
        case PlayeroonType::CollectRange:
            return CollectRange;
        case PlayeroonType::AttackRange:
            return AttackRange;
        case PlayeroonType::CoolDown:
            return CoolDown;
        case PlayeroonType::Income:
            return Income;
        case PlayeroonType::ExtraExp:
            return ExtraExp;
    }
    // Being writable too, this slot keeps what is added under an unknown number, apart from the
    // eleven attributes.
    return _Difot;
}

float Playeroon::GetValue(std::int32_t type) const {
    // Get only picks a field and writes nothing, so casting const away changes nothing here; the
    // caller receives a copy.
    return const_cast<Playeroon*>(this)->Get(type);
}
