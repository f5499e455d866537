/*
 * Registers the test types under their script names and defines what the header leaves out: Unit's
 * static variables and TryGet. Member pointers are bound directly, while captureless lambdas stand
 * in where a type has no suitable member. Each base is registered before the types derived from
 * it. Scripts see the result as tables nested under Test.
 */
#include "ScriptTestTypes.h"
#include "engine/script/Bind.h"

// Makes Stats a value type for scripts. A specialization must be declared before its first use, so
// it has to stay above the registration of Stats.
template <>
struct engine::script::IsScriptValue<scripttest::Stats> : std::true_type {};

namespace scripttest {

Unit* Unit::instance = nullptr;
int Unit::created = 0;
int Unit::level = 0;

// The out value is written whatever the result: key 4 gives true and 8, key 0 gives false and 0.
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
    // The constructor's single argument has a default, so Test.Stats() starts with hp 0 and
    // Test.Stats(7) with hp 7.
    Class<Stats>(reg, "Test.Stats")
        .Constructor<[](int hp) {
            return Stats{hp, 0, {}};
        }>(Defaults(0))
        .Field<&Stats::hp>()
        .Field<&Stats::speed>()
        .Field<&Stats::label>();
    // The flags decide who sees a member: secret, marked kDebug, reads as nil in a script, and Hp,
    // marked kScript, is unknown to SetField. A property given only a getter is read-only, which
    // is how Hp also appears as HpReadOnly. Pick and Add need a cast for each overload because the
    // bare name is ambiguous. The overloads share one script name, and the arguments of each call
    // select among them.
    Class<Unit, engine::Behaviour>(reg, "Test.Unit")
        .Field<&Unit::hp>()
        .Field<&Unit::speed>()
        .Field<&Unit::label>()
        .Field<&Unit::kind>()
        .Field<&Unit::home>()
        .Field<&Unit::target>()
        .Field<&Unit::ids>()
        .Field<&Unit::stats>()
        .Field<&Unit::secret>(kDebug)
        .Field<&Unit::counts>(kScript)
        .Field<&Unit::names>(kScript)
        .Field<&Unit::OnScore>(kScript)
        .Property<&Unit::Hp, &Unit::SetHp>(kScript)
        .Property<&Unit::Hp>("HpReadOnly", kScript)
        .Event<&Unit::OnHit>()
        .StaticEvent<&Unit::OnAny>()
        .StaticProperty<[] { return Unit::instance; }, [](Unit* u) { Unit::instance = u; }>("instance")
        .StaticProperty<[] { return Unit::created; }>("created")
        .StaticProperty<&Unit::level>()
        .StaticProperty<&Unit::kMaxLevel>()
        .Method<static_cast<std::string (Unit::*)(int64_t) const>(&Unit::Pick)>()
        .Method<static_cast<std::string (Unit::*)(double) const>(&Unit::Pick)>()
        .Method<static_cast<std::string (Unit::*)(const std::string&) const>(&Unit::Pick)>()
        .Method<static_cast<int (Unit::*)(int) const>(&Unit::Add)>()
        .Method<static_cast<int (Unit::*)(int, int) const>(&Unit::Add)>()
        .Method<&Unit::TryGet>()
        .Method<&Unit::Twice>()
        .Method<&Unit::Fail>()
        .Method<&Unit::Apply>()
        .Method<&Unit::Hit>()
        .Method<&Unit::Work>()
        .Method<&Unit::Score>()
        .Method<[](const Unit& u, const Stats& s) { return u.hp + s.hp; }>("SumStats");
    // Boss registers only its own field here and answers Unit's members through the base. The
    // Extend call that follows adds methods to this same type, among them Scale, which Unit
    // declares but does not expose to scripts.
    Class<Boss, Unit>(reg, "Test.Boss").Field<&Boss::phase>();
    // Defaults on an overload set and on a lone method (its own argument errors stay exact).
    Class<Boss>::Extend(reg)
        .Method<static_cast<int (Unit::*)(int, int, bool) const>(&Unit::Scale)>(Defaults(2, false))
        .Method<static_cast<engine::Vector3 (Unit::*)(engine::Vector3, float) const>(&Unit::Scale)>(
            Defaults(2))
        .Method<[](const Boss& b, int a, std::string_view unit) {
            // The product of a and phase is followed by the unit text: with phase 2, Mark(4) gives
            // "8m" and Mark(4, 'cm') gives "8cm".
            return std::to_string(a * b.phase) + std::string(unit);
        }>("Mark", Defaults("m"))
        .Method<[](const Boss& b, const engine::Object& o, int times) {  // an abstract type before a default
            return o.GetName() + std::to_string(times * b.phase);
        }>("Tag", Defaults(1));
    // The constructor returns a shared_ptr, so the script's handle can share ownership of the
    // sink. The count property is computed from lines on each read.
    Class<Sink>(reg, "Test.Sink")
        .Constructor<[] { return std::make_shared<Sink>(); }>()
        .Method<&Sink::Write>()
        .Property<[](const Sink& s) { return int(s.lines.size()); }>("count", kScript);
    // Adds nothing but a constructor. Write and count are found on Sink, while the object still
    // reports LoudSink's registered type.
    Class<LoudSink, Sink>(reg, "Test.LoudSink").Constructor<[] { return std::make_shared<LoudSink>(); }>();
    Class<Tally>(reg, "Test.Tally")
        .Constructor<[] { return std::make_shared<Tally>(); }>()
        .Method<&Tally::Add>()
        .Method<&Tally::Total>();
    // The shared_ptr is created for NamedTally itself and remembers how to destroy it, so name is
    // released properly although Tally has no virtual destructor.
    Class<NamedTally, Tally>(reg, "Test.NamedTally")
        .Constructor<[] { return std::make_shared<NamedTally>(); }>()
        .Field<&NamedTally::name>();
}

}  // namespace scripttest
