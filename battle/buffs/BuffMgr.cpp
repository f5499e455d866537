#include "battle/buffs/BuffMgr.h"

#include <algorithm>
#include <string>

#include "battle/attributes/Attr.h"
#include "battle/units/BattleTrace.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "config/tables/TableRows.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace Battle {

namespace {
int64_t UidOf(Unit* u) {
    return u && u->unitId ? u->unitId->uid : 0;
}
}  // namespace

void BuffMgr::Awake() {
    host = GetComponent<Unit>();
}

std::shared_ptr<Buff> BuffMgr::AddBuff(std::shared_ptr<BuffArgs> buffArgs, Unit* caster, bool isAura) {
    if (!buffArgs) {
        engine::Debug::LogError("BuffMgr.AddBuff: no request given on " + GetName());
        return nullptr;
    }
    auto buff = std::make_shared<Buff>();
    buff->args = buffArgs;
    buff->caster = caster;
    buff->mgr = this;
    buff->isAura = isAura;
    buffs.push_back(buff);
    if (!BattleTrace::Buff().Empty()) {
        BuffRecord r;
        r.targetUid = UidOf(host.Get());
        r.type = static_cast<int32_t>(buffArgs->type);
        r.duration = buffArgs->duration;
        r.value = buffArgs->value;
        r.casterUid = UidOf(caster);
        r.isAura = isAura;
        r.admitted = true;
        BattleTrace::Buff().Raise(r);
    }
    return buff;
}

std::shared_ptr<BuffArgs> BuffMgr::CreateBuffArgsByBuffEffect(int effectID, Unit* target) {
    const table::BuffEffectDefine* row = TableLookup::BuffEffect(effectID);
    if (!row) return nullptr;
    const std::vector<float>& para = row->EffectPara;
    if (para.size() < 2) {
        TableLookup::LogOnce("battle: BuffEffect row " + std::to_string(effectID) +
                             " has fewer than two EffectPara values");
        return nullptr;
    }
    auto a = std::make_shared<BuffArgs>();
    a->updateInterval = row->EffectInterval;
    a->duration = row->EffectTime < 0 ? 10000.f : row->EffectTime;
    a->type = static_cast<BuffType>(row->BuffType);
    a->value = para[1];
    if (para.size() == 4) a->value1 = para[3];
    if (para[0] == 1 && target) {
        const Attr* attr = target->GetComponent<Attr>();
        const Health* health = target->GetComponent<Health>();
        switch (a->type) {
            case BuffType::AddMoveSpeed:
                if (attr) a->value = attr->originSpeed * para[1];
                break;
            case BuffType::ChgBig:
                if (health) a->value = para[1] * static_cast<float>(health->maxHealth);
                break;
            case BuffType::Heal:
                if (health) a->value = static_cast<float>(health->maxHealth) * para[1];
                a->value1 = 1;  // a relative heal shows no floating number
                break;
            default:
                break;
        }
    }
    return a;
}

std::shared_ptr<Buff> BuffMgr::AddBuffByBuffEffect(int buffEffectID, Unit* caster) {
    std::shared_ptr<BuffArgs> a = CreateBuffArgsByBuffEffect(buffEffectID, host.Get());
    if (!a) return nullptr;
    return AddBuff(std::move(a), caster, false);
}

void BuffMgr::RemoveBuff(const std::shared_ptr<Buff>& buff) {
    if (!buff || buff->isDead) return;
    auto it = std::find(buffs.begin(), buffs.end(), buff);
    if (it == buffs.end()) return;
    buffs.erase(it);
    buff->isDead = true;
}

bool BuffMgr::HasBuff(BuffType buffType) const {
    return GetBuff(buffType) != nullptr;
}

std::shared_ptr<Buff> BuffMgr::GetBuff(BuffType buffType) const {
    for (const auto& b : buffs)
        if (b->type() == buffType) return b;
    return nullptr;
}

void BuffMgr::OnDisable() {
    std::vector<std::shared_ptr<Buff>> ending;
    ending.swap(buffs);
    for (const auto& b : ending)
        b->isDead = true;
}

}  // namespace Battle
