/*
 * Moves values over time: factories build a tween, Make hands it to the store, and Step advances
 * each active one through GoTo. GoTo waits out the delay, reads the start value once in OnStart,
 * then writes through Apply until progress reaches 1 and the completion callback runs. A Sequence
 * is itself a tween that takes its members out of the store and drives them on its own clock.
 * Finishing and killing only set flags; Step erases flagged tweens after its walk. Tweens made by
 * callbacks wait in `pending`, so the walk over `active` is not disturbed.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/TweenStore.h"
#include "engine/core/Debug.h"
#include "engine/core/SizedBlocks.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"

namespace engine {

namespace animdetail {

Tween* TweenStore::Add(std::unique_ptr<Tween> t) {
    // Room in `active` for every tween made, so the step that takes them over never grows it.
    if (const size_t all = active.size() + pending.size() + 1; active.capacity() < all)
        active.reserve(2 * all);
    pending.push_back(std::move(t));
    // The pointer stays good when the vectors grow or the tween moves to `active`, because only
    // the owning unique_ptr moves.
    return pending.back().get();
}

std::unique_ptr<Tween> TweenStore::Take(Tween* t) {
    // Elapsed time is tested as well as the started flag, since a tween still waiting out its
    // delay has run without having started.
    if (!t || t->m_started || t->m_elapsed > 0 || !t->IsActive()) return nullptr;
    // While stepping, `active` is being walked by index: only tweens made during the step can move.
    for (auto* list : {&pending, &active}) {
        // Erasing from `active` here would shift the entries under Step's index. It comes second
        // in the list, so `pending` has been searched by now.
        if (list == &active && stepping) break;
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].get() != t) continue;
            std::unique_ptr<Tween> out = std::move((*list)[i]);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            return out;
        }
    }
    return nullptr;
}

void TweenStore::Step(float scaledDelta, float unscaledDelta) {
    // Creation order is kept: the new tweens go behind the older ones, and their first GoTo comes
    // in this same step.
    for (auto& p : pending)
        active.push_back(std::move(p));
    pending.clear();
    stepping = true;
    // Callbacks add to `pending`, never to `active`, so indices stay valid.
    for (size_t i = 0; i < active.size(); ++i) {
        Tween* t = active[i].get();
        // A tween killed since the last step, or by a callback earlier in this one, is still in
        // the list and must not move.
        if (!t->IsActive()) continue;
        float dt = t->m_unscaled ? unscaledDelta : scaledDelta;
        // Written as a negated comparison so that NaN becomes 0 along with negative deltas; a
        // tween's clock never runs backwards here.
        if (!(dt >= 0)) dt = 0;
        t->GoTo(t->m_elapsed + dt);
    }
    stepping = false;
    // Runs after the walk, so a callback may kill its own or another tween without freeing an
    // object that is still in use.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [](const std::unique_ptr<Tween>& t) { return !t->IsActive(); }),
                 active.end());
}

// Defined here because the header only forward-declares Tween, and destroying the unique_ptrs
// needs the full type.
TweenStore::~TweenStore() = default;

}  // namespace animdetail

namespace {

animdetail::TweenStore* Store() {
    AnimationSystem* sys = AnimationSystem::Get();
    if (!sys) return nullptr;
    return &sys->tweens();
}

// Passes ownership to the store and answers a plain pointer of the concrete type, which lets
// NewSequence return a Sequence*. Without a store the tween is deleted on return.
template <class T>
T* Make(std::unique_ptr<T> t) {
    animdetail::TweenStore* store = Store();
    if (!store) {
        Debug::LogError("A tween was made without a running player; ignored");
        return nullptr;
    }
    T* raw = t.get();
    store->Add(std::move(t));
    return raw;
}

// Negative, NaN and infinite durations become 0, which GoTo treats as reaching the end on the
// first step after the delay.
float SafeDuration(float d) {
    return d > 0 && std::isfinite(d) ? d : 0.f;
}

template <class V>
V LerpValue(const V& a, const V& b, float t) {
    // An eased value of -0.1 between 0 and 10 gives -1.
    return a + (b - a) * t;  // unclamped: back and elastic eases overshoot
}
template <>
Color LerpValue(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class V>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<V()> get, std::function<void(V)> set, V end, float d)
        : Tween(d), m_get(std::move(get)), m_set(std::move(set)), m_end(end) {}

protected:
    void OnStart() override {
        // Without a getter the start stays the default value of the type.
        if (m_get) m_from = m_get();
    }
    void Apply(float e, float) override {
        // The end value is written as given rather than computed, so rounding in the interpolation
        // cannot leave the value slightly off.
        if (m_set) m_set(e >= 1 ? m_end : LerpValue(m_from, m_end, e));
    }

private:
    std::function<V()> m_get;
    std::function<void(V)> m_set;
    V m_from{};
    V m_end;
};

enum class TransformProp {
    Position,
    PositionY,
    LocalPosition,
    LocalPositionY,
    Rotation,
    LocalRotation,
    Scale
};

class TransformTween final : public Tween {
public:
    TransformTween(Transform* t, TransformProp prop, Vector3 end, float d)
        : Tween(d), m_t(t), m_prop(prop), m_end(end) {
        // Binding a null transform also counts as a lost target, so GoTo ends such a tween before
        // OnStart is reached.
        BindTarget(t);
    }

protected:
    void OnStart() override {
        // Checked apart from the bound target, because SetTarget can tie the tween's life to some
        // other object while m_t still names this transform.
        Transform* t = m_t.Get();
        if (!t) return;
        switch (m_prop) {
            case TransformProp::Position:
            case TransformProp::PositionY:
                m_from = t->position();
                break;
            case TransformProp::LocalPosition:
            case TransformProp::LocalPositionY:
                m_from = t->localPosition();
                break;
            case TransformProp::Rotation:
                m_fromRot = t->rotation();
                break;
            case TransformProp::LocalRotation:
                m_fromRot = t->localRotation();
                break;
            case TransformProp::Scale:
                m_from = t->localScale();
                break;
        }
        // Computed for every property but read only by the two rotation cases, where m_end holds
        // Euler angles.
        m_endRot = Quaternion::Euler(m_end);
    }
    void Apply(float e, float) override {
        Transform* t = m_t.Get();
        if (!t) return;
        const bool atEnd = e >= 1;
        auto vec = [&](Vector3 end) { return atEnd ? end : Vector3::LerpUnclamped(m_from, end, e); };
        // Takes the transform's current position and replaces only y, so x and z stay free for
        // other movers. From y 2 to 6 at eased 0.25 it writes 3.
        auto withY = [&](Vector3 p) {
            p.y = atEnd ? m_end.y : m_from.y + (m_end.y - m_from.y) * e;
            return p;
        };
        auto rot = [&] { return atEnd ? m_endRot : Quaternion::Slerp(m_fromRot, m_endRot, e); };
        switch (m_prop) {
            case TransformProp::Position:
                t->SetPosition(vec(m_end));
                break;
            case TransformProp::PositionY:
                t->SetPosition(withY(t->position()));
                break;
            case TransformProp::LocalPosition:
                t->SetLocalPosition(vec(m_end));
                break;
            case TransformProp::LocalPositionY:
                t->SetLocalPosition(withY(t->localPosition()));
                break;
            case TransformProp::Rotation:
                t->SetRotation(rot());
                break;
            case TransformProp::LocalRotation:
                t->SetLocalRotation(rot());
                break;
            case TransformProp::Scale:
                t->SetLocalScale(vec(m_end));
                break;
        }
    }

private:
    Ref<Transform> m_t;
    TransformProp m_prop;
    Vector3 m_end;
    Vector3 m_from;
    Quaternion m_fromRot, m_endRot;
};

// xorshift32: the shake's own stream, so visual effects never shift the battle's shared random numbers.
struct ShakeRandom {
    uint32_t s;
    float Next() {  // [-1, 1]
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dropping the low 8 bits leaves 0 to 16777215, which a float holds exactly; scaling maps
        // 0 to -1 and the largest value to 1.
        return (s >> 8) * (2.f / 16777215.f) - 1.f;
    }
};

class ShakeTween final : public Tween {
public:
    ShakeTween(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut)
        : Tween(d),
          m_t(t),
          m_strength(strength),
          m_vibrato(std::max(1, vibrato)),
          m_randomness(std::clamp(randomness, 0.f, 180.f)),
          m_fadeOut(fadeOut) {
        BindTarget(t);
        // Apply uses raw progress and ignores the eased value, so SetEase does not alter a shake.
        m_ease = Ease::Linear;
    }

protected:
    // Lays out the whole path in advance: n + 1 offsets, with zero at both ends. Vibrato 10 over
    // 0.5 seconds gives n = 5, so six points, and with fade-out the four inner ones are scaled by
    // 0.8, 0.6, 0.4 and 0.2.
    void OnStart() override {
        Transform* t = m_t.Get();
        if (!t) return;
        m_origin = t->localPosition();
        const int n = std::max(2, static_cast<int>(std::lround(m_vibrato * m_duration)));
        // The seed depends only on the instance id, so the same id gives the same random stream.
        ShakeRandom rnd{0x9E3779B9u ^ static_cast<uint32_t>(GetInstanceID()) * 2654435761u};
        // An xorshift state of 0 stays 0 for good, and each Next would then return -1.
        if (rnd.s == 0) rnd.s = 1;
        m_points.assign(1, Vector3::zero());
        Vector3 dir = Vector3(rnd.Next(), rnd.Next(), rnd.Next()).Normalized();
        if (dir == Vector3::zero()) dir = Vector3::right();
        const float spread = m_randomness / 180.f;
        for (int i = 1; i < n; ++i) {
            const float decay = m_fadeOut ? 1.f - float(i) / float(n) : 1.f;
            // The direction has unit length, so no axis goes beyond its own strength.
            m_points.push_back(Vector3::Scale(m_strength, dir) * decay);
            Vector3 jitter(rnd.Next(), rnd.Next(), rnd.Next());
            // Turns back, then strays by the jitter. Randomness 0 gives a spread of 0 and a pure
            // to and fro; 90 gives 0.5, so the jitter is added at full size.
            Vector3 next = (-dir + jitter * (2.f * spread)).Normalized();
            // Jitter can cancel the reversed direction; falling back to the plain reversal keeps
            // the shake from stalling at zero.
            dir = next == Vector3::zero() ? -dir : next;
        }
        m_points.push_back(Vector3::zero());
    }
    void Apply(float, float p) override {
        Transform* t = m_t.Get();
        if (!t || m_points.size() < 2) return;
        if (p >= 1) {
            // Puts back the position read at the start exactly. The shake writes absolute
            // positions around it, so other changes to the local position are overwritten while it
            // runs.
            t->SetLocalPosition(m_origin);
            return;
        }
        const float f = p * float(m_points.size() - 1);
        // With six points, p = 0.5 gives f = 2.5 and a blend halfway between points 2 and 3. The
        // cap keeps i + 1 inside the list if f rounds up to the last index.
        const size_t i = std::min(static_cast<size_t>(f), m_points.size() - 2);
        t->SetLocalPosition(m_origin + Vector3::LerpUnclamped(m_points[i], m_points[i + 1], f - float(i)));
    }

private:
    Ref<Transform> m_t;
    Vector3 m_strength;
    int m_vibrato;
    float m_randomness;
    bool m_fadeOut;
    Vector3 m_origin;
    std::vector<Vector3> m_points;
};

// Serves both property kinds: m_isColor picks which pair of start and end values is used, and the
// factories fill the other end value with a placeholder.
class MaterialTween final : public Tween {
public:
    MaterialTween(Material* m, std::string prop, bool isColor, Color endColor, float endFloat, float d)
        : Tween(d),
          m_m(m),
          m_prop(std::move(prop)),
          m_isColor(isColor),
          m_endColor(endColor),
          m_endFloat(endFloat) {
        BindTarget(m);
    }

protected:
    void OnStart() override {
        if (Material* m = m_m.Get()) {
            if (m_isColor)
                m_fromColor = m->GetColor(m_prop);
            else
                m_fromFloat = m->GetFloat(m_prop);
        }
    }
    void Apply(float e, float) override {
        Material* m = m_m.Get();
        if (!m) return;
        if (m_isColor)
            m->SetColor(m_prop, e >= 1 ? m_endColor : LerpValue(m_fromColor, m_endColor, e));
        else
            m->SetFloat(m_prop, e >= 1 ? m_endFloat : m_fromFloat + (m_endFloat - m_fromFloat) * e);
    }

private:
    Ref<Material> m_m;
    std::string m_prop;
    bool m_isColor;
    Color m_endColor, m_fromColor;
    float m_endFloat, m_fromFloat = 0;
};

}  // namespace

Tween::Tween(float duration) : m_duration(SafeDuration(duration)) {}
Tween::~Tween() = default;

void* Tween::operator new(std::size_t bytes) {
    return TakeSizedBlock(bytes);
}
// The virtual destructor makes delete pass the size of the concrete type, so a block goes back
// with the size it was taken with.
void Tween::operator delete(void* block, std::size_t bytes) noexcept {
    GiveSizedBlock(block, bytes);
}

Tween* Tween::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return Make(std::make_unique<ValueTween<float>>(std::move(g), std::move(s), end, d));
}
Tween* Tween::ToVector3(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
    return Make(std::make_unique<ValueTween<Vector3>>(std::move(g), std::move(s), end, d));
}
Tween* Tween::ToColor(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
    return Make(std::make_unique<ValueTween<Color>>(std::move(g), std::move(s), end, d));
}
Tween* Tween::Move(Transform* t, Vector3 end, float d) {
    return Make(std::make_unique<TransformTween>(t, TransformProp::Position, end, d));
}
Tween* Tween::MoveY(Transform* t, float y, float d) {
    // Only y of this vector is read for the Y properties.
    return Make(std::make_unique<TransformTween>(t, TransformProp::PositionY, Vector3(0, y, 0), d));
}
Tween* Tween::LocalMove(Transform* t, Vector3 end, float d) {
    return Make(std::make_unique<TransformTween>(t, TransformProp::LocalPosition, end, d));
}
Tween* Tween::LocalMoveY(Transform* t, float y, float d) {
    return Make(std::make_unique<TransformTween>(t, TransformProp::LocalPositionY, Vector3(0, y, 0), d));
}
Tween* Tween::Rotate(Transform* t, Vector3 euler, float d) {
    return Make(std::make_unique<TransformTween>(t, TransformProp::Rotation, euler, d));
}
Tween* Tween::LocalRotate(Transform* t, Vector3 euler, float d) {
    return Make(std::make_unique<TransformTween>(t, TransformProp::LocalRotation, euler, d));
}
Tween* Tween::Scale(Transform* t, Vector3 end, float d) {
    return Make(std::make_unique<TransformTween>(t, TransformProp::Scale, end, d));
}
Tween* Tween::Scale(Transform* t, float end, float d) {
    return Scale(t, Vector3(end, end, end), d);
}
Tween* Tween::ShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Make(std::make_unique<ShakeTween>(t, d, strength, vibrato, randomness, fadeOut));
}
Tween* Tween::ShakePosition(Transform* t, float d, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakePosition(t, d, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}
Tween* Tween::MaterialColor(Material* m, std::string property, Color end, float d) {
    return Make(std::make_unique<MaterialTween>(m, std::move(property), true, end, 0.f, d));
}
Tween* Tween::MaterialFloat(Material* m, std::string property, float end, float d) {
    return Make(std::make_unique<MaterialTween>(m, std::move(property), false, Color{}, end, d));
}
Sequence* Tween::NewSequence() {
    return Make(std::make_unique<Sequence>());
}

// Sequence members have left both lists and so are not matched by their own targets; a sequence is
// matched by the target set on it.
int Tween::KillTweensOf(const Object* target, bool complete) {
    animdetail::TweenStore* store = Store();
    if (!store || !target) return 0;
    const ObjectId id = target->Id();
    int n = 0;
    // Completion callbacks may add tweens (to `pending`); walk by index over both lists.
    for (auto* list : {&store->active, &store->pending}) {
        // The size is read afresh each time round, so a tween that a completion callback makes for
        // the same target is reached in `pending` and killed too.
        for (size_t i = 0; i < list->size(); ++i) {
            Tween* t = (*list)[i].get();
            if (t && t->IsActive() && t->m_target.Id() == id) {
                // Kill only marks the tween and leaves its slot in place; Step does the erasing.
                t->Kill(complete);
                ++n;
            }
        }
    }
    return n;
}

int Tween::ActiveCount() {
    animdetail::TweenStore* store = Store();
    if (!store) return 0;
    int n = 0;
    for (auto* list : {&store->active, &store->pending})
        for (auto& t : *list)
            if (t && t->IsActive()) ++n;
    return n;
}

Tween* Tween::SetDelay(float s) {
    // Negative, NaN and infinite delays become 0. Set a member's delay before placing it, since
    // the sequence reads its span just once, at that moment.
    if (!m_started && m_elapsed == 0) m_delay = s > 0 && std::isfinite(s) ? s : 0.f;
    return this;
}
Tween* Tween::SetEase(Ease e) {
    m_ease = e;
    return this;
}
Tween* Tween::SetUnscaled(bool u) {
    // Step reads this for top-level tweens only; a sequence member follows the clock of its
    // sequence.
    m_unscaled = u;
    return this;
}
Tween* Tween::SetTarget(const Object* target) {
    BindTarget(target);
    return this;
}
Tween* Tween::OnComplete(std::function<void()> cb) {
    m_onComplete = std::move(cb);
    return this;
}

void Tween::BindTarget(const Object* target) {
    m_target = Ref<Object>(target);
    // Tells a tween that was never bound from one whose object is gone. Binding null therefore
    // ends the tween at its next GoTo.
    m_needsTarget = true;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    // Must come before the killed flag, because GoTo ignores an inactive tween. Span includes the
    // delay, so a tween that is still waiting gets started on the way and reads its start values.
    if (complete && !TargetLost()) GoTo(Span());
    m_killed = true;
}

void Tween::RunComplete() {
    if (!m_onComplete) return;
    // Runs a copy, since the callback may call OnComplete on this tween and replace the stored
    // function while it is executing.
    std::function<void()> cb = m_onComplete;
    try {
        cb();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Exception in a tween's completion callback: ") + e.what());
    }
}

void Tween::GoTo(float t) {
    if (!IsActive()) return;
    if (TargetLost()) {
        m_killed = true;
        return;
    }
    m_elapsed = t;
    if (t < m_delay) return;
    if (!m_started) {
        // Set before OnStart, so a getter that calls back into this tween cannot start it twice.
        m_started = true;
        OnStart();
    }
    // With delay 0.2 and duration 0.5, t = 0.45 gives 0.5. The cap absorbs a frame that runs past
    // the end, and a zero duration skips the division.
    const float p = m_duration > 0 ? std::min(1.f, (t - m_delay) / m_duration) : 1.f;
    Apply(Evaluate(m_ease, p), p);
    if (p >= 1) {
        // Set first, so the callback already sees a finished tween and a Kill inside it does
        // nothing.
        m_completed = true;
        RunComplete();
    }
}

// ---- Sequence ----

Sequence::Sequence() : Tween(0) {
    m_ease = Ease::Linear;
}
Sequence::~Sequence() = default;

bool Sequence::CanAdd() const {
    if (m_started || m_elapsed > 0 || !IsActive()) {
        Debug::LogError("Sequence: members can only be added before the sequence starts");
        return false;
    }
    return true;
}

// Shared by Append, Join and Insert. A refused tween stays in the store and keeps running on its
// own.
bool Sequence::Place(float at, Tween* tween) {
    if (!CanAdd()) return false;
    if (!tween || tween == this) {
        Debug::LogError("Sequence: no tween to add");
        return false;
    }
    animdetail::TweenStore* store = Store();
    std::unique_ptr<Tween> owned = store && !tween->m_sequence ? store->Take(tween) : nullptr;
    if (!owned) {
        Debug::LogError("Sequence: a member must be a fresh tween, not started and in no other sequence");
        return false;
    }
    owned->m_sequence = this;
    at = at > 0 && std::isfinite(at) ? at : 0.f;
    // Comparing with the last added item is enough: while no item starts before its predecessor,
    // the list is in order. Otherwise sorting waits until the sequence starts.
    if (!m_items.empty() && at < m_items.back().start) m_sorted = false;
    // Adding a span of 0.5 at 1.5 makes the length 2; inserting it at 0.2 in a sequence of 2
    // seconds changes nothing.
    m_duration = std::max(m_duration, at + owned->Span());
    // Join places its tween here, so after an Append at 1.5 the joined one also starts at 1.5.
    m_lastStart = at;
    m_items.push_back({at, std::move(owned), nullptr, false});
    return true;
}

Sequence* Sequence::Append(Tween* tween) {
    Place(m_duration, tween);
    return this;
}
Sequence* Sequence::Join(Tween* tween) {
    Place(m_lastStart, tween);
    return this;
}
Sequence* Sequence::Insert(float at, Tween* tween) {
    Place(at, tween);
    return this;
}
Sequence* Sequence::AppendInterval(float s) {
    // No item is stored; the longer duration alone moves the next Append and also holds back
    // completion when the pause comes last.
    if (CanAdd() && s > 0 && std::isfinite(s)) m_duration += s;
    return this;
}
Sequence* Sequence::AppendCallback(std::function<void()> cb) {
    return InsertCallback(m_duration, std::move(cb));
}
Sequence* Sequence::InsertCallback(float at, std::function<void()> cb) {
    if (!CanAdd() || !cb) return this;
    at = at > 0 && std::isfinite(at) ? at : 0.f;
    if (!m_items.empty() && at < m_items.back().start) m_sorted = false;
    m_duration = std::max(m_duration, at);
    m_items.push_back({at, nullptr, std::move(cb), false});
    return this;
}

// Replaces the base version: no start value is read and no ease applied; the clock is handed on to
// the members instead.
void Sequence::GoTo(float t) {
    if (!IsActive()) return;
    if (TargetLost()) {
        m_killed = true;
        return;
    }
    m_elapsed = t;
    if (t < m_delay) return;
    m_started = true;
    if (!m_sorted) {
        // The stable sort keeps items with equal start times in the order they were added.
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const Item& a, const Item& b) { return a.start < b.start; });
        m_sorted = true;
    }
    const float local = std::min(t - m_delay, m_duration);
    // Members run in time order, so each one starts from where the one before it left its object.
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The reference holds through the callbacks: m_started is set by now, so CanAdd refuses
        // additions and the vector cannot grow.
        Item& it = m_items[i];
        // Relies on the sorted order: no later item can be due yet either.
        if (local < it.start) break;
        if (it.tween) {
            // A long frame still finishes earlier members first: a member with start 1 and span
            // 0.5 gets 0.7 at local 1.7 and caps itself at its end. Finished members return at
            // once from later calls.
            it.tween->GoTo(local - it.start);
        } else if (!it.fired) {
            // Marked before the call, because a callback that kills the sequence with complete
            // enters GoTo again and would otherwise run a second time.
            it.fired = true;
            try {
                it.callback();
            } catch (const std::exception& e) {
                Debug::LogException(std::string("Exception in a sequence callback: ") + e.what());
            }
        }
        if (!IsActive()) return;  // a callback killed the sequence
    }
    if (local >= m_duration) {
        m_completed = true;
        RunComplete();
    }
}

}  // namespace engine
