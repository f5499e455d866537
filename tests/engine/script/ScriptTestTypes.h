// Small types that exercise every binding rule.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

namespace engine::script {
// Declarations are enough here because the header only uses these types by reference in
// signatures. TryGet reads a member of Out, so its body stands where Out is complete.
class TypeRegistry;
template <class T>
struct Out;
}  // namespace engine::script

namespace scripttest {

// The values are separate bits with gaps, so Air | Land is 5 and a value cannot be mistaken for
// its position in the list.
enum class Kind { None = 0, Air = 1, Land = 4, Boss = 512 };

struct Stats {
    int hp = 0;
    float speed = 0;
    std::string label;
};

class Unit : public engine::Behaviour {
public:
    int hp = 10;
    float speed = 1.5f;
    std::string label = "unit";
    Kind kind = Kind::None;
    engine::Vector3 home;
    engine::Ref<engine::GameObject> target;
    std::vector<int> ids;
    Stats stats;
    int secret = 0;
    std::map<std::string, int> counts;
    std::unordered_map<int, std::string> names;
    std::function<int(int)> OnScore;
    engine::Event<int> OnHit;

    // One event shared by all units, built on the first call. It lives until the program ends, so
    // handlers stay on it across script states until someone clears it.
    static engine::Event<std::string>& OnAny() {
        static engine::Event<std::string> e;
        return e;
    }
    static Unit* instance;
    static int created;
    static int level;
    static constexpr int kMaxLevel = 9;

    int Hp() const { return hp; }
    void SetHp(int v) { hp = v; }
    // The integer and double overloads match Lua's two kinds of number, so Pick(3) and Pick(3.0)
    // land in different ones.
    std::string Pick(int64_t) const { return "integer"; }
    std::string Pick(double) const { return "float"; }
    std::string Pick(const std::string&) const { return "string"; }
    // Adds one so that the two forms can be told apart by result: Add(1) is 2, while Add(2, 3) is
    // 5.
    int Add(int a) const { return a + 1; }
    int Add(int a, int b) const { return a + b; }
    bool TryGet(int key, engine::script::Out<int>& value) const;
    // Both arguments are changed in place: 3 and "ab" become 6 and "abab".
    void Twice(int& v, std::string& s) const {
        v *= 2;
        s += s;
    }
    void Fail(const std::string& msg) const { throw std::runtime_error(msg); }
    int Apply(const std::function<int(int)>& f) const { return f(hp); }
    // The damage is applied before the event, so handlers see the reduced hp, and it stays applied
    // if a handler throws.
    void Hit(int d) {
        hp -= d;
        OnHit.Raise(d);
    }
    int Work(int a) const { return a * 3 + hp; }
    int Scale(int a, int factor, bool negate) const { return negate ? -a * factor : a * factor; }
    engine::Vector3 Scale(engine::Vector3 v, float factor) const { return v * factor; }
    // Returns -1 when no callback is set, because calling an empty std::function would throw.
    int Score(int points) const { return OnScore ? OnScore(points) : -1; }

protected:
    // Counts Boss components too, since Boss does not override Awake.
    void Awake() override { ++created; }
};

class Boss : public Unit {
public:
    int phase = 1;
};

/// A host object kept by shared ownership (like a log sink).
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Write(const std::string& s) { lines.push_back(s); }
    std::vector<std::string> lines;
};
class LoudSink : public Sink {
public:
    // Only Sink registers Write with the scripts, so a call on a LoudSink gets here through
    // virtual dispatch.
    void Write(const std::string& s) override { lines.push_back(s + "!"); }
};

/// A host type with methods only (no readable fields), and a derived one that adds a field.
class Tally {
public:
    void Add(int n) { total += n; }
    int Total() const { return total; }
    // Not registered as a field, so scripts read the sum through Total().
    int total = 0;
};
class NamedTally : public Tally {
public:
    std::string name = "named";
};

void RegisterScriptTestTypes(engine::script::TypeRegistry& reg);

}  // namespace scripttest
