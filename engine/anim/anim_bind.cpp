// Script and template view of the clip players, tweens and particle systems.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimScriptValues.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CameraShake.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/ColorGradient.h"
#include "engine/anim/Ease.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

// Every registered name a script or template sees is fixed by these calls, so renaming one breaks
// content that uses it. A name is either passed as a string or, where none is given, left to the
// member pointer; lambdas carry an explicit string except in constructors. Value types stand
// before the types that hold them, and ClipPlayerBase and Tween before the classes that name them
// as base. Every instance property without a setter passes kScript | kDebug, which marks it as
// run-time state rather than stored configuration.
void RegisterAnimTypes(script::TypeRegistry& reg) {
    using namespace script;

    // The string is the outward name and is independent of the enumerator, so renaming the C++
    // side leaves content alone while editing the string does not.
    Enum<AnimUpdateMode>(reg, "AnimUpdateMode")
        .Value("Scaled", AnimUpdateMode::Scaled)
        .Value("Unscaled", AnimUpdateMode::Unscaled);
    // CompleteOthers is also the default that Animation's PlayQueued gets further down.
    Enum<QueueMode>(reg, "QueueMode")
        .Value("CompleteOthers", QueueMode::CompleteOthers)
        .Value("PlayNow", QueueMode::PlayNow);
    // The registered name differs from the C++ type name. Content must use
    // "ParticleSystemStopBehavior".
    Enum<ParticleStopBehavior>(reg, "ParticleSystemStopBehavior")
        .Value("StopEmittingAndClear", ParticleStopBehavior::StopEmittingAndClear)
        .Value("StopEmitting", ParticleStopBehavior::StopEmitting);
    {
        // The builder is kept in a variable so that the loop can add one value per pass. The
        // braces keep it and the name table out of the rest of the function.
        auto ease = Enum<Ease>(reg, "Ease");
        // Position is meaning here: names[0] labels the Ease whose value is 0 and names[4],
        // "InQuad", the one whose value is 4. The order must therefore match the declaration of
        // Ease, and a new ease has to be inserted at the same place in both.
        const char* names[] = {"Linear",     "InSine",       "OutSine",    "InOutSine", "InQuad",
                               "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic",
                               "InQuart",    "OutQuart",     "InOutQuart", "InExpo",    "OutExpo",
                               "InOutExpo",  "InBack",       "OutBack",    "InOutBack", "InElastic",
                               "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
        // The bound is inclusive and comes from the enum, not from the array, so the table needs a
        // name for every value up to InOutBounce. With 25 names that is 0 to 24. An ease declared
        // after InOutBounce is not registered until the bound moves too.
        for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i)
            ease.Value(names[i], static_cast<Ease>(i));
    }

    // The clip table of a template: {"name": "run", "length": 0.8, "loop": true, "events": [...]}.
    Class<ClipEvent>(reg, "ClipEvent")
        .Constructor<[](float time, std::string name) {
            // Defaults fill the trailing parameters, here both of them, so an event built without
            // arguments has time 0 and an empty name.
            return ClipEvent{time, std::move(name)};
        }>(Defaults(0.f, ""))
        .Field<&ClipEvent::time>()
        .Field<&ClipEvent::name>();
    // The constructor covers name, length and loop only. Events are set through the field
    // afterwards.
    Class<AnimationClip>(reg, "AnimationClip")
        .Constructor<[](std::string name, float length, bool loop) {
            // The last member, the event list, starts empty. The initialiser is positional, so
            // reordering the members of AnimationClip means changing this line as well.
            return AnimationClip{std::move(name), length, loop, {}};
        }>(Defaults("", 1.f, false))
        .Field<&AnimationClip::name>()
        .Field<&AnimationClip::length>()
        .Field<&AnimationClip::loop>()
        .Field<&AnimationClip::events>();

    // Curves and gradients are template records: {"keys": [{"time": 0, "value": 1, ...}]} and
    // {"colorKeys": [{"color": [1, 0, 0, 1], "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}]}.
    Class<Keyframe>(reg, "Keyframe")
        .Constructor<[](float time, float value, float in, float out) {
            // Positional again: time, value, incoming tangent, outgoing tangent. With all four
            // defaulted, a key built without arguments is flat at time 0 and value 0.
            return Keyframe{time, value, in, out};
        }>(Defaults(0.f, 0.f, 0.f, 0.f))
        .Field<&Keyframe::time>()
        .Field<&Keyframe::value>()
        .Field<&Keyframe::inTangent>()
        .Field<&Keyframe::outTangent>();
    // Keys are a property with a setter, not a plain field, so a list assigned by a script or
    // template goes through SetKeys and the curve sees the change. AddKey is registered twice
    // under one name, once for a whole Keyframe and once for a time and a value; the lambdas each
    // pin one C++ overload, which a bare member pointer could not do.
    Class<AnimationCurve>(reg, "AnimationCurve")
        .Constructor<[](std::vector<Keyframe> keys) { return AnimationCurve(std::move(keys)); }>(
            Defaults(std::vector<Keyframe>{}))
        .Property<&AnimationCurve::keys, &AnimationCurve::SetKeys>()
        .Property<&AnimationCurve::length>(kScript | kDebug)
        .Method<&AnimationCurve::Evaluate>()
        .Method<&AnimationCurve::LastKeyTime>()
        .Method<[](AnimationCurve& c, Keyframe k) { return c.AddKey(k); }>("AddKey")
        .Method<[](AnimationCurve& c, float t, float v) { return c.AddKey(t, v); }>("AddKey")
        .Method<&AnimationCurve::RemoveKey>()
        .StaticMethod<&AnimationCurve::Linear>()
        .StaticMethod<&AnimationCurve::EaseInOut>()
        .StaticMethod<&AnimationCurve::Constant>();

    Enum<GradientMode>(reg, "GradientMode")
        .Value("Blend", GradientMode::Blend)
        .Value("Fixed", GradientMode::Fixed);
    // A key is a plain record, so changing a field of one held by a script is an ordinary write;
    // the gradient's own list is assigned through SetColorKeys.
    Class<GradientColorKey>(reg, "GradientColorKey")
        .Constructor<[](Color color, float time) {
            // Without arguments this is white at time 0.
            return GradientColorKey{color, time};
        }>(Defaults(Color::white(), 0.f))
        .Field<&GradientColorKey::color>()
        .Field<&GradientColorKey::time>();
    Class<GradientAlphaKey>(reg, "GradientAlphaKey")
        .Constructor<[](float alpha, float time) {
            // Without arguments this is alpha 1, fully opaque, at time 0.
            return GradientAlphaKey{alpha, time};
        }>(Defaults(1.f, 0.f))
        .Field<&GradientAlphaKey::alpha>()
        .Field<&GradientAlphaKey::time>();
    // Both key lists and the mode go through setters, as with the curve's keys. The constructor
    // takes nothing, so a new gradient has whatever ColorGradient's own default constructor sets
    // up.
    Class<ColorGradient>(reg, "ColorGradient")
        .Constructor<[] { return ColorGradient(); }>()
        .Property<&ColorGradient::colorKeys, &ColorGradient::SetColorKeys>()
        .Property<&ColorGradient::alphaKeys, &ColorGradient::SetAlphaKeys>()
        .Property<&ColorGradient::mode, &ColorGradient::SetMode>()
        .Method<&ColorGradient::SetKeys>()
        .Method<&ColorGradient::Evaluate>();

    // No constructor is registered: scripts receive a state from a player, for instance as the
    // result of ClipPlayer's Play. Time, normalizedTime and speed can be written, yet they carry
    // the same flags as the read-only values because they belong to a running state and not to a
    // template.
    Class<ClipState, Object>(reg, "ClipState")
        .Property<&ClipState::clip>(kScript | kDebug)
        .Property<&ClipState::length>(kScript | kDebug)
        .Property<&ClipState::isLooping>(kScript | kDebug)
        .Property<&ClipState::time, &ClipState::SetTime>(kScript | kDebug)
        .Property<&ClipState::normalizedTime, &ClipState::SetNormalizedTime>(kScript | kDebug)
        .Property<&ClipState::speed, &ClipState::SetSpeed>(kScript | kDebug)
        .Property<&ClipState::weight>(kScript | kDebug)
        .Property<&ClipState::isPlaying>(kScript | kDebug)
        .Property<&ClipState::isFinished>(kScript | kDebug)
        .Property<&ClipState::player>(kScript | kDebug)
        .Method<[](ClipState& s, std::function<void()> fn) { s.SetEndAction(std::move(fn)); }>("SetEndAction")
        .Method<&ClipState::ClearEndAction>()
        .Method<&ClipState::Stop>();

    // The lambdas select one overload each and take names as string_view. Two pairs are easy to
    // mix up: isPlaying is a property of the whole player while IsPlaying(name) asks about one
    // clip, and Stop() takes no name while Stop(name) does. Both Stop forms return nothing to the
    // script. CurrentState is a method in C++ and is given the name "currentState" to read as a
    // property.
    Class<ClipPlayerBase, Behaviour>(reg, "ClipPlayerBase")
        .Property<&ClipPlayerBase::clips, &ClipPlayerBase::SetClips>()
        .Property<&ClipPlayerBase::updateMode, &ClipPlayerBase::SetUpdateMode>()
        .Property<&ClipPlayerBase::stateCount>(kScript | kDebug)
        .Property<&ClipPlayerBase::isPlaying>(kScript | kDebug)
        .Property<&ClipPlayerBase::CurrentState>("currentState", kScript | kDebug)
        .Event<&ClipPlayerBase::clipEvent>()
        .Method<[](ClipPlayerBase& p, AnimationClip c) { return p.AddClip(std::move(c)); }>("AddClip")
        .Method<[](ClipPlayerBase& p, std::string_view n) { return p.RemoveClip(n); }>("RemoveClip")
        .Method<[](const ClipPlayerBase& p, std::string_view n) { return p.GetState(n); }>("GetState")
        .Method<[](const ClipPlayerBase& p, std::string_view n) { return p.HasState(n); }>("HasState")
        .Method<&ClipPlayerBase::GetStateAt>()
        .Method<[](const ClipPlayerBase& p, std::string_view n) { return p.IsPlaying(n); }>("IsPlaying")
        .Method<[](ClipPlayerBase& p) { p.Stop(); }>("Stop")
        .Method<[](ClipPlayerBase& p, std::string_view n) { p.Stop(n); }>("Stop");

    // The cast picks the Play overload that takes a name and a float, since the address of an
    // overloaded method is ambiguous on its own. The float defaults to 0, not to DefaultFade, so a
    // script that wants that fade has to pass it.
    Class<ClipPlayer, ClipPlayerBase>(reg, "ClipPlayer")
        .StaticProperty<&ClipPlayer::kDefaultFade>("DefaultFade")
        .Method<static_cast<ClipState* (ClipPlayer::*)(std::string_view, float)>(&ClipPlayer::Play)>(
            Defaults(0.f))
        .Method<&ClipPlayer::Pause>()
        .Method<&ClipPlayer::Resume>()
        .Property<&ClipPlayer::isPaused>(kScript | kDebug);

    // This is a sibling of ClipPlayer, not a subclass, so Pause, Resume and isPaused are not
    // available on it. Play takes only a name; CrossFade has a default of 0.3 for its last
    // argument.
    Class<Animation, ClipPlayerBase>(reg, "Animation")
        .Method<[](Animation& a, std::string_view n) { return a.Play(n); }>("Play")
        .Method<&Animation::CrossFade>(Defaults(0.3f))
        .Method<&Animation::PlayQueued>(Defaults(QueueMode::CompleteOthers))
        .Property<&Animation::queuedCount>(kScript | kDebug);

    // Layers in templates: {"type": "Animator", "layers": [{"name": "Base", "defaultState": "Idle",
    //   "states": [{"name": "Show", "length": 0.5, "events": [{"time": 0.5, "name": "TriggerEvent"}]}]}]}.
    Class<AnimatorState>(reg, "AnimatorState")
        .Constructor<[] { return AnimatorState{}; }>()
        .Field<&AnimatorState::name>()
        .Field<&AnimatorState::length>()
        .Field<&AnimatorState::loop>()
        .Field<&AnimatorState::speed>()
        .Field<&AnimatorState::events>();
    // Layers nest the states registered just above. The constructor value-initialises the record,
    // so fields missing from a template keep the defaults of the C++ struct.
    Class<AnimatorLayer>(reg, "AnimatorLayer")
        .Constructor<[] { return AnimatorLayer{}; }>()
        .Field<&AnimatorLayer::name>()
        .Field<&AnimatorLayer::states>()
        .Field<&AnimatorLayer::defaultState>();
    // Animator derives from Behaviour directly and shares none of the ClipPlayerBase methods. Mind
    // the argument order: Play takes the state first and the layer second, while HasState and
    // IsInState take the layer first.
    Class<Animator, Behaviour>(reg, "Animator")
        .Property<&Animator::layers, &Animator::SetLayers>()
        .Property<&Animator::speed, &Animator::SetSpeed>()
        .Property<&Animator::updateMode, &Animator::SetUpdateMode>()
        .Property<&Animator::layerCount>(kScript | kDebug)
        .Method<[](Animator& a, std::string_view state, int layer, float t) {
            // Play("Show") from a script arrives here as Play("Show", -1, 0), because the two
            // defaults fill layer and t.
            return a.Play(state, layer, t);
        }>("Play", Defaults(-1, 0.f))
        .Method<&Animator::GetLayerIndex>()
        .Method<[](const Animator& a, int layer, std::string_view s) { return a.HasState(layer, s); }>(
            "HasState")
        .Method<&Animator::GetCurrentStateName>()
        .Method<&Animator::GetCurrentNormalizedTime>()
        .Method<[](const Animator& a, int layer, std::string_view s) { return a.IsInState(layer, s); }>(
            "IsInState")
        .Event<&Animator::onAnimationEvent>();

    // Tweens have no registered constructor and come from the static methods. In most of these
    // `end` is followed by `d`, but ShakePosition takes `d` straight after the transform, ahead of
    // the strength. Kill and KillTweensOf both default their last argument to false, and
    // SetUnscaled defaults to true, so calling it bare switches it on.
    Class<Tween, Object>(reg, "Tween")
        .StaticMethod<[](std::function<float()> g, std::function<void(float)> s, float end, float d) {
            // The getter and setter are taken by value and moved on, so the script callbacks are
            // handed over without an extra copy.
            return Tween::To(std::move(g), std::move(s), end, d);
        }>("To")
        .StaticMethod<[](std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
            // Same shape as To, but both callbacks and the end value must use Vector3.
            return Tween::ToVector3(std::move(g), std::move(s), end, d);
        }>("ToVector3")
        .StaticMethod<[](std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
            // Same shape again for Color.
            return Tween::ToColor(std::move(g), std::move(s), end, d);
        }>("ToColor")
        .StaticMethod<&Tween::Move>()
        .StaticMethod<&Tween::MoveY>()
        .StaticMethod<&Tween::LocalMove>()
        .StaticMethod<&Tween::LocalMoveY>()
        .StaticMethod<&Tween::Rotate>()
        .StaticMethod<&Tween::LocalRotate>()
        .StaticMethod<[](Transform* t, Vector3 end, float d) { return Tween::Scale(t, end, d); }>("Scale")
        .StaticMethod<[](Transform* t, float end, float d) { return Tween::Scale(t, end, d); }>("Scale")
        .StaticMethod<[](Transform* t, float d, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
            // The strength has no default in this form: only vibrato, randomness and fadeOut fall
            // back, to 10, 90 and true.
            return Tween::ShakePosition(t, d, strength, vibrato, randomness, fadeOut);
        }>("ShakePosition", Defaults(10, 90.f, true))
        .StaticMethod<[](Transform* t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
            // Here the strength defaults too. ShakePosition(t, 0.5) can match only this form and
            // becomes strength 1, vibrato 10, randomness 90 and fadeOut true; with a third
            // argument its type, number or Vector3, separates the two.
            return Tween::ShakePosition(t, d, strength, vibrato, randomness, fadeOut);
        }>("ShakePosition", Defaults(1.f, 10, 90.f, true))
        .StaticMethod<[](Material* m, std::string prop, Color end, float d) {
            // The property name is a string owned by the call and moved into the tween, so it does
            // not depend on the script's string staying alive.
            return Tween::MaterialColor(m, std::move(prop), end, d);
        }>("MaterialColor")
        .StaticMethod<[](Material* m, std::string prop, float end, float d) {
            return Tween::MaterialFloat(m, std::move(prop), end, d);
        }>("MaterialFloat")
        .StaticMethod<&Tween::NewSequence>()
        .StaticMethod<&Tween::KillTweensOf>(Defaults(false))
        .StaticProperty<&Tween::ActiveCount>("activeCount")
        .Method<&Tween::SetDelay>()
        .Method<&Tween::SetEase>()
        .Method<&Tween::SetUnscaled>(Defaults(true))
        .Method<[](Tween& t, const Object* target) { return t.SetTarget(target); }>("SetTarget")
        .Method<[](Tween& t, std::function<void()> fn) { return t.OnComplete(std::move(fn)); }>("OnComplete")
        .Method<&Tween::Kill>(Defaults(false))
        .Property<&Tween::IsActive>("isActive", kScript | kDebug)
        .Property<&Tween::IsComplete>("isComplete", kScript | kDebug)
        .Property<&Tween::Elapsed>("elapsed", kScript | kDebug)
        .Property<&Tween::Duration>("duration", kScript | kDebug)
        .Property<&Tween::Delay>("delay", kScript | kDebug);

    // With Tween as its base, a sequence can also be given a delay, an ease or an end callback,
    // and can be killed like a single tween.
    Class<Sequence, Tween>(reg, "Sequence")
        .Method<&Sequence::Append>()
        .Method<&Sequence::Join>()
        .Method<&Sequence::Insert>()
        .Method<&Sequence::AppendInterval>()
        .Method<[](Sequence& s, std::function<void()> fn) { return s.AppendCallback(std::move(fn)); }>(
            "AppendCallback")
        .Method<[](Sequence& s, float at, std::function<void()> fn) {
            // The position comes first and the callback second, the reverse of what a caller used
            // to trailing options might expect.
            return s.InsertCallback(at, std::move(fn));
        }>("InsertCallback")
        .Property<&Sequence::memberCount>(kScript | kDebug);

    // Shake parameters are template records: {"positionStrength": 0.2, "duration": 0.4, "falloffRange": 30}.
    Class<BounceShakeParams>(reg, "BounceShakeParams")
        .Constructor<[] { return BounceShakeParams{}; }>()
        .Field<&BounceShakeParams::positionStrength>()
        .Field<&BounceShakeParams::rotationStrength>()
        .Field<&BounceShakeParams::duration>()
        .Field<&BounceShakeParams::frequency>()
        .Field<&BounceShakeParams::randomness>()
        .Field<&BounceShakeParams::axes>()
        .Field<&BounceShakeParams::falloffStart>()
        .Field<&BounceShakeParams::falloffRange>()
        .Field<&BounceShakeParams::falloffExponent>();
    // Shake is static and AddShake acts on one shaker; each exists with and without a source
    // position. The seed crosses the script boundary as a signed 64-bit number so that the upper
    // half of the uint32_t range stays positive. On the way back only the low 32 bits are kept, so
    // -1 is stored as 4294967295.
    Class<CameraShaker, Behaviour>(reg, "CameraShaker")
        .StaticMethod<[](const BounceShakeParams& p, Vector3 source) {
            // With a source position, which is what the falloff fields of the parameters relate
            // to.
            return CameraShaker::Shake(p, source);
        }>("Shake")
        .StaticMethod<[](const BounceShakeParams& p) { return CameraShaker::Shake(p); }>("Shake")
        .Method<[](CameraShaker& s, const BounceShakeParams& p, Vector3 source) {
            // The instance form of the same pair, for a script that already holds the shaker it
            // wants to move.
            return s.AddShake(p, source);
        }>("AddShake")
        .Method<[](CameraShaker& s, const BounceShakeParams& p) { return s.AddShake(p); }>("AddShake")
        .Method<&CameraShaker::StopAll>()
        .Property<&CameraShaker::shakeCount>(kScript | kDebug)
        .Property<[](const CameraShaker& s) { return int64_t(s.seed()); },
                  [](CameraShaker& s, int64_t seed) { s.SetSeed(static_cast<uint32_t>(seed)); }>("seed")
        .Property<&CameraShaker::positionOffset>(kScript | kDebug)
        .Property<&CameraShaker::rotationOffset>(kScript | kDebug);

    // The looping property is exposed as "loop", matching the key used for clips. A bare Stop()
    // passes true and StopEmitting, so removing the live particles must be asked for with
    // StopEmittingAndClear or Clear. Emit has no default and needs its argument.
    Class<ParticleSystem, Behaviour>(reg, "ParticleSystem")
        .Property<&ParticleSystem::emissionEnabled, &ParticleSystem::SetEmissionEnabled>()
        .Property<&ParticleSystem::rateOverTime, &ParticleSystem::SetRateOverTime>()
        .Property<&ParticleSystem::startLifetime, &ParticleSystem::SetStartLifetime>()
        .Property<&ParticleSystem::duration, &ParticleSystem::SetDuration>()
        .Property<&ParticleSystem::looping, &ParticleSystem::SetLooping>("loop")
        .Property<&ParticleSystem::playOnAwake, &ParticleSystem::SetPlayOnAwake>()
        .Property<&ParticleSystem::maxParticles, &ParticleSystem::SetMaxParticles>()
        .Property<&ParticleSystem::updateMode, &ParticleSystem::SetUpdateMode>()
        .Property<&ParticleSystem::isPlaying>(kScript | kDebug)
        .Property<&ParticleSystem::isEmitting>(kScript | kDebug)
        .Property<&ParticleSystem::isStopped>(kScript | kDebug)
        .Property<&ParticleSystem::particleCount>(kScript | kDebug)
        .Property<&ParticleSystem::time>(kScript | kDebug)
        .Method<&ParticleSystem::Play>(Defaults(true))
        .Method<&ParticleSystem::Stop>(Defaults(true, ParticleStopBehavior::StopEmitting))
        .Method<&ParticleSystem::Clear>(Defaults(true))
        .Method<&ParticleSystem::Emit>();
}

}  // namespace engine
