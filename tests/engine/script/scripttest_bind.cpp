#include "ScriptTestTypes.h"
#include "engine/script/Bind.h"

template <>
struct engine::script::IsScriptValue<scripttest::Stats> : std::true_type {};

namespace scripttest {

Unit* Unit::instance = nullptr;
int Unit::created = 0;

bool Unit::TryGet(int key, engine::script::Out<int>& value) const {
    value.value = key * 2;
    return key > 0;
}

void RegisterScriptTestTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    Enum<Kind>(reg, "Test.Kind")
        .Value("None", Kind::None)
        .Value("Air", Kind::Air)
        .Value("Land", Kind::Land)
        .Value("Boss", Kind::Boss);
    Class<Stats>(reg, "Test.Stats")
        .Constructor<[] { return Stats{}; }>()
        .Field<&Stats::hp>("hp")
        .Field<&Stats::speed>("speed")
        .Field<&Stats::label>("label");
    Class<Unit, engine::Behaviour>(reg, "Test.Unit")
        .Field<&Unit::hp>("hp")
        .Field<&Unit::speed>("speed")
        .Field<&Unit::label>("label")
        .Field<&Unit::kind>("kind")
        .Field<&Unit::home>("home")
        .Field<&Unit::target>("target")
        .Field<&Unit::ids>("ids")
        .Field<&Unit::stats>("stats")
        .Field<&Unit::secret>("secret", kDebug)
        .Property<&Unit::Hp, &Unit::SetHp>("Hp", kScript)
        .Property<&Unit::Hp>("HpReadOnly", kScript)
        .Event<&Unit::OnHit>("OnHit")
        .StaticEvent<&Unit::OnAny>("OnAny")
        .StaticProperty<[] { return Unit::instance; }, [](Unit* u) { Unit::instance = u; }>("instance")
        .StaticProperty<[] { return Unit::created; }>("created")
        .Method<static_cast<std::string (Unit::*)(int64_t) const>(&Unit::Pick)>("Pick")
        .Method<static_cast<std::string (Unit::*)(double) const>(&Unit::Pick)>("Pick")
        .Method<static_cast<std::string (Unit::*)(const std::string&) const>(&Unit::Pick)>("Pick")
        .Method<static_cast<int (Unit::*)(int) const>(&Unit::Add)>("Add")
        .Method<static_cast<int (Unit::*)(int, int) const>(&Unit::Add)>("Add")
        .Method<&Unit::TryGet>("TryGet")
        .Method<&Unit::Twice>("Twice")
        .Method<&Unit::Fail>("Fail")
        .Method<&Unit::Apply>("Apply")
        .Method<&Unit::Hit>("Hit")
        .Method<&Unit::Work>("Work")
        .Method<[](const Unit& u, const Stats& s) { return u.hp + s.hp; }>("SumStats");
    Class<Boss, Unit>(reg, "Test.Boss").Field<&Boss::phase>("phase");
    Class<Sink>(reg, "Test.Sink")
        .Constructor<[] { return std::make_shared<Sink>(); }>()
        .Method<&Sink::Write>("Write")
        .Property<[](const Sink& s) { return int(s.lines.size()); }>("count", kScript);
    Class<LoudSink, Sink>(reg, "Test.LoudSink").Constructor<[] { return std::make_shared<LoudSink>(); }>();
}

}  // namespace scripttest
