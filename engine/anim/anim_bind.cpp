// Script and template view of the clip players, tweens and particle systems.
#include <functional>
#include <optional>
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

void RegisterAnimTypes(script::TypeRegistry& reg) {
    using namespace script;

    Enum<AnimUpdateMode>(reg, "AnimUpdateMode")
        .Value("Scaled", AnimUpdateMode::Scaled)
        .Value("Unscaled", AnimUpdateMode::Unscaled);
    Enum<QueueMode>(reg, "QueueMode")
        .Value("CompleteOthers", QueueMode::CompleteOthers)
        .Value("PlayNow", QueueMode::PlayNow);
    Enum<ParticleStopBehavior>(reg, "ParticleSystemStopBehavior")
        .Value("StopEmittingAndClear", ParticleStopBehavior::StopEmittingAndClear)
        .Value("StopEmitting", ParticleStopBehavior::StopEmitting);
    {
        auto ease = Enum<Ease>(reg, "Ease");
        const char* names[] = {"Linear",     "InSine",       "OutSine",    "InOutSine", "InQuad",
                               "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic",
                               "InQuart",    "OutQuart",     "InOutQuart", "InExpo",    "OutExpo",
                               "InOutExpo",  "InBack",       "OutBack",    "InOutBack", "InElastic",
                               "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
        for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i)
            ease.Value(names[i], static_cast<Ease>(i));
    }

    // The clip table of a template: {"name": "run", "length": 0.8, "loop": true, "events": [...]}.
    Class<ClipEvent>(reg, "ClipEvent")
        .Constructor<[](std::optional<float> time, std::optional<std::string> name) {
            return ClipEvent{time.value_or(0.f), name.value_or("")};
        }>()
        .Field<&ClipEvent::time>("time")
        .Field<&ClipEvent::name>("name");
    Class<AnimationClip>(reg, "AnimationClip")
        .Constructor<[](std::optional<std::string> name, std::optional<float> length,
                        std::optional<bool> loop) {
            return AnimationClip{name.value_or(""), length.value_or(1.f), loop.value_or(false), {}};
        }>()
        .Field<&AnimationClip::name>("name")
        .Field<&AnimationClip::length>("length")
        .Field<&AnimationClip::loop>("loop")
        .Field<&AnimationClip::events>("events");

    // Curves and gradients are template records: {"keys": [{"time": 0, "value": 1, ...}]} and
    // {"colorKeys": [{"color": [1, 0, 0, 1], "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}]}.
    Class<Keyframe>(reg, "Keyframe")
        .Constructor<[](std::optional<float> time, std::optional<float> value, std::optional<float> in,
                        std::optional<float> out) {
            return Keyframe{time.value_or(0.f), value.value_or(0.f), in.value_or(0.f), out.value_or(0.f)};
        }>()
        .Field<&Keyframe::time>("time")
        .Field<&Keyframe::value>("value")
        .Field<&Keyframe::inTangent>("inTangent")
        .Field<&Keyframe::outTangent>("outTangent");
    Class<AnimationCurve>(reg, "AnimationCurve")
        .Constructor<[](std::optional<std::vector<Keyframe>> keys) {
            return AnimationCurve(keys.value_or(std::vector<Keyframe>{}));
        }>()
        .Property<&AnimationCurve::keys, &AnimationCurve::SetKeys>("keys")
        .Property<&AnimationCurve::length>("length", kScript | kDebug)
        .Method<&AnimationCurve::Evaluate>("Evaluate")
        .Method<&AnimationCurve::LastKeyTime>("LastKeyTime")
        .Method<[](AnimationCurve& c, Keyframe k) { return c.AddKey(k); }>("AddKey")
        .Method<[](AnimationCurve& c, float t, float v) { return c.AddKey(t, v); }>("AddKey")
        .Method<&AnimationCurve::RemoveKey>("RemoveKey")
        .StaticMethod<&AnimationCurve::Linear>("Linear")
        .StaticMethod<&AnimationCurve::EaseInOut>("EaseInOut")
        .StaticMethod<&AnimationCurve::Constant>("Constant");

    Enum<GradientMode>(reg, "GradientMode")
        .Value("Blend", GradientMode::Blend)
        .Value("Fixed", GradientMode::Fixed);
    Class<GradientColorKey>(reg, "GradientColorKey")
        .Constructor<[](std::optional<Color> color, std::optional<float> time) {
            return GradientColorKey{color.value_or(Color::white()), time.value_or(0.f)};
        }>()
        .Field<&GradientColorKey::color>("color")
        .Field<&GradientColorKey::time>("time");
    Class<GradientAlphaKey>(reg, "GradientAlphaKey")
        .Constructor<[](std::optional<float> alpha, std::optional<float> time) {
            return GradientAlphaKey{alpha.value_or(1.f), time.value_or(0.f)};
        }>()
        .Field<&GradientAlphaKey::alpha>("alpha")
        .Field<&GradientAlphaKey::time>("time");
    Class<ColorGradient>(reg, "ColorGradient")
        .Constructor<[] { return ColorGradient(); }>()
        .Property<&ColorGradient::colorKeys, &ColorGradient::SetColorKeys>("colorKeys")
        .Property<&ColorGradient::alphaKeys, &ColorGradient::SetAlphaKeys>("alphaKeys")
        .Property<&ColorGradient::mode, &ColorGradient::SetMode>("mode")
        .Method<&ColorGradient::SetKeys>("SetKeys")
        .Method<&ColorGradient::Evaluate>("Evaluate");

    Class<ClipState, Object>(reg, "ClipState")
        .Property<&ClipState::clip>("clip", kScript | kDebug)
        .Property<&ClipState::length>("length", kScript | kDebug)
        .Property<&ClipState::isLooping>("isLooping", kScript | kDebug)
        .Property<&ClipState::time, &ClipState::SetTime>("time", kScript | kDebug)
        .Property<&ClipState::normalizedTime, &ClipState::SetNormalizedTime>("normalizedTime",
                                                                             kScript | kDebug)
        .Property<&ClipState::speed, &ClipState::SetSpeed>("speed", kScript | kDebug)
        .Property<&ClipState::weight>("weight", kScript | kDebug)
        .Property<&ClipState::isPlaying>("isPlaying", kScript | kDebug)
        .Property<&ClipState::isFinished>("isFinished", kScript | kDebug)
        .Property<&ClipState::player>("player", kScript | kDebug)
        .Method<[](ClipState& s, std::function<void()> fn) { s.SetEndAction(std::move(fn)); }>("SetEndAction")
        .Method<&ClipState::ClearEndAction>("ClearEndAction")
        .Method<&ClipState::Stop>("Stop");

    Class<ClipPlayerBase, Behaviour>(reg, "ClipPlayerBase")
        .Property<&ClipPlayerBase::clips, &ClipPlayerBase::SetClips>("clips")
        .Property<&ClipPlayerBase::updateMode, &ClipPlayerBase::SetUpdateMode>("updateMode")
        .Property<&ClipPlayerBase::stateCount>("stateCount", kScript | kDebug)
        .Property<&ClipPlayerBase::isPlaying>("isPlaying", kScript | kDebug)
        .Property<&ClipPlayerBase::CurrentState>("currentState", kScript | kDebug)
        .Event<&ClipPlayerBase::clipEvent>("clipEvent")
        .Method<[](ClipPlayerBase& p, AnimationClip c) { return p.AddClip(std::move(c)); }>("AddClip")
        .Method<[](ClipPlayerBase& p, std::string_view n) { return p.RemoveClip(n); }>("RemoveClip")
        .Method<[](const ClipPlayerBase& p, std::string_view n) { return p.GetState(n); }>("GetState")
        .Method<[](const ClipPlayerBase& p, std::string_view n) { return p.HasState(n); }>("HasState")
        .Method<&ClipPlayerBase::GetStateAt>("GetStateAt")
        .Method<[](const ClipPlayerBase& p, std::string_view n) { return p.IsPlaying(n); }>("IsPlaying")
        .Method<[](ClipPlayerBase& p) { p.Stop(); }>("Stop")
        .Method<[](ClipPlayerBase& p, std::string_view n) { p.Stop(n); }>("Stop");

    Class<ClipPlayer, ClipPlayerBase>(reg, "ClipPlayer")
        .StaticProperty<[] { return ClipPlayer::kDefaultFade; }>("DefaultFade")
        .Method<[](ClipPlayer& p, std::string_view n, std::optional<float> fade) {
            return p.Play(n, fade.value_or(0.f));
        }>("Play")
        .Method<&ClipPlayer::Pause>("Pause")
        .Method<&ClipPlayer::Resume>("Resume")
        .Property<&ClipPlayer::isPaused>("isPaused", kScript | kDebug);

    Class<Animation, ClipPlayerBase>(reg, "Animation")
        .Method<[](Animation& a, std::string_view n) { return a.Play(n); }>("Play")
        .Method<[](Animation& a, std::string_view n, std::optional<float> fade) {
            return a.CrossFade(n, fade.value_or(0.3f));
        }>("CrossFade")
        .Method<[](Animation& a, std::string_view n, std::optional<QueueMode> mode) {
            return a.PlayQueued(n, mode.value_or(QueueMode::CompleteOthers));
        }>("PlayQueued")
        .Property<&Animation::queuedCount>("queuedCount", kScript | kDebug);

    // Layers in templates: {"type": "Animator", "layers": [{"name": "Base", "defaultState": "Idle",
    //   "states": [{"name": "Show", "length": 0.5, "events": [{"time": 0.5, "name": "TriggerEvent"}]}]}]}.
    Class<AnimatorState>(reg, "AnimatorState")
        .Constructor<[] { return AnimatorState{}; }>()
        .Field<&AnimatorState::name>("name")
        .Field<&AnimatorState::length>("length")
        .Field<&AnimatorState::loop>("loop")
        .Field<&AnimatorState::speed>("speed")
        .Field<&AnimatorState::events>("events");
    Class<AnimatorLayer>(reg, "AnimatorLayer")
        .Constructor<[] { return AnimatorLayer{}; }>()
        .Field<&AnimatorLayer::name>("name")
        .Field<&AnimatorLayer::states>("states")
        .Field<&AnimatorLayer::defaultState>("defaultState");
    Class<Animator, Behaviour>(reg, "Animator")
        .Property<&Animator::layers, &Animator::SetLayers>("layers")
        .Property<&Animator::speed, &Animator::SetSpeed>("speed")
        .Property<&Animator::updateMode, &Animator::SetUpdateMode>("updateMode")
        .Property<&Animator::layerCount>("layerCount", kScript | kDebug)
        .Method<[](Animator& a, std::string_view state, std::optional<int> layer, std::optional<float> t) {
            return a.Play(state, layer.value_or(-1), t.value_or(0.f));
        }>("Play")
        .Method<&Animator::GetLayerIndex>("GetLayerIndex")
        .Method<[](const Animator& a, int layer, std::string_view s) { return a.HasState(layer, s); }>(
            "HasState")
        .Method<&Animator::GetCurrentStateName>("GetCurrentStateName")
        .Method<&Animator::GetCurrentNormalizedTime>("GetCurrentNormalizedTime")
        .Method<[](const Animator& a, int layer, std::string_view s) { return a.IsInState(layer, s); }>(
            "IsInState")
        .Event<&Animator::onAnimationEvent>("onAnimationEvent");

    Class<Tween, Object>(reg, "Tween")
        .StaticMethod<[](std::function<float()> g, std::function<void(float)> s, float end, float d) {
            return Tween::To(std::move(g), std::move(s), end, d);
        }>("To")
        .StaticMethod<[](std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
            return Tween::ToVector3(std::move(g), std::move(s), end, d);
        }>("ToVector3")
        .StaticMethod<[](std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
            return Tween::ToColor(std::move(g), std::move(s), end, d);
        }>("ToColor")
        .StaticMethod<&Tween::Move>("Move")
        .StaticMethod<&Tween::MoveY>("MoveY")
        .StaticMethod<&Tween::LocalMove>("LocalMove")
        .StaticMethod<&Tween::LocalMoveY>("LocalMoveY")
        .StaticMethod<&Tween::Rotate>("Rotate")
        .StaticMethod<&Tween::LocalRotate>("LocalRotate")
        .StaticMethod<[](Transform* t, Vector3 end, float d) { return Tween::Scale(t, end, d); }>("Scale")
        .StaticMethod<[](Transform* t, float end, float d) { return Tween::Scale(t, end, d); }>("Scale")
        .StaticMethod<[](Transform* t, float d, Vector3 strength, std::optional<int> vibrato,
                         std::optional<float> randomness, std::optional<bool> fadeOut) {
            return Tween::ShakePosition(t, d, strength, vibrato.value_or(10), randomness.value_or(90.f),
                                        fadeOut.value_or(true));
        }>("ShakePosition")
        .StaticMethod<[](Transform* t, float d, std::optional<float> strength, std::optional<int> vibrato,
                         std::optional<float> randomness, std::optional<bool> fadeOut) {
            return Tween::ShakePosition(t, d, strength.value_or(1.f), vibrato.value_or(10),
                                        randomness.value_or(90.f), fadeOut.value_or(true));
        }>("ShakePosition")
        .StaticMethod<[](Material* m, std::string prop, Color end, float d) {
            return Tween::MaterialColor(m, std::move(prop), end, d);
        }>("MaterialColor")
        .StaticMethod<[](Material* m, std::string prop, float end, float d) {
            return Tween::MaterialFloat(m, std::move(prop), end, d);
        }>("MaterialFloat")
        .StaticMethod<&Tween::NewSequence>("NewSequence")
        .StaticMethod<[](const Object* target, std::optional<bool> complete) {
            return Tween::KillTweensOf(target, complete.value_or(false));
        }>("KillTweensOf")
        .StaticProperty<&Tween::ActiveCount>("activeCount")
        .Method<&Tween::SetDelay>("SetDelay")
        .Method<&Tween::SetEase>("SetEase")
        .Method<[](Tween& t, std::optional<bool> u) { return t.SetUnscaled(u.value_or(true)); }>(
            "SetUnscaled")
        .Method<[](Tween& t, const Object* target) { return t.SetTarget(target); }>("SetTarget")
        .Method<[](Tween& t, std::function<void()> fn) { return t.OnComplete(std::move(fn)); }>("OnComplete")
        .Method<[](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); }>("Kill")
        .Property<&Tween::IsActive>("isActive", kScript | kDebug)
        .Property<&Tween::IsComplete>("isComplete", kScript | kDebug)
        .Property<&Tween::Elapsed>("elapsed", kScript | kDebug)
        .Property<&Tween::Duration>("duration", kScript | kDebug)
        .Property<&Tween::Delay>("delay", kScript | kDebug);

    Class<Sequence, Tween>(reg, "Sequence")
        .Method<&Sequence::Append>("Append")
        .Method<&Sequence::Join>("Join")
        .Method<&Sequence::Insert>("Insert")
        .Method<&Sequence::AppendInterval>("AppendInterval")
        .Method<[](Sequence& s, std::function<void()> fn) { return s.AppendCallback(std::move(fn)); }>(
            "AppendCallback")
        .Method<[](Sequence& s, float at, std::function<void()> fn) {
            return s.InsertCallback(at, std::move(fn));
        }>("InsertCallback")
        .Property<&Sequence::memberCount>("memberCount", kScript | kDebug);

    // Shake parameters are template records: {"positionStrength": 0.2, "duration": 0.4, "falloffRange": 30}.
    Class<BounceShakeParams>(reg, "BounceShakeParams")
        .Constructor<[] { return BounceShakeParams{}; }>()
        .Field<&BounceShakeParams::positionStrength>("positionStrength")
        .Field<&BounceShakeParams::rotationStrength>("rotationStrength")
        .Field<&BounceShakeParams::duration>("duration")
        .Field<&BounceShakeParams::frequency>("frequency")
        .Field<&BounceShakeParams::randomness>("randomness")
        .Field<&BounceShakeParams::axes>("axes")
        .Field<&BounceShakeParams::falloffStart>("falloffStart")
        .Field<&BounceShakeParams::falloffRange>("falloffRange")
        .Field<&BounceShakeParams::falloffExponent>("falloffExponent");
    Class<CameraShaker, Behaviour>(reg, "CameraShaker")
        .StaticMethod<[](const BounceShakeParams& p, Vector3 source) {
            return CameraShaker::Shake(p, source);
        }>("Shake")
        .StaticMethod<[](const BounceShakeParams& p) { return CameraShaker::Shake(p); }>("Shake")
        .Method<[](CameraShaker& s, const BounceShakeParams& p, Vector3 source) {
            return s.AddShake(p, source);
        }>("AddShake")
        .Method<[](CameraShaker& s, const BounceShakeParams& p) { return s.AddShake(p); }>("AddShake")
        .Method<&CameraShaker::StopAll>("StopAll")
        .Property<&CameraShaker::shakeCount>("shakeCount", kScript | kDebug)
        .Property<[](const CameraShaker& s) { return int64_t(s.seed()); },
                  [](CameraShaker& s, int64_t seed) { s.SetSeed(static_cast<uint32_t>(seed)); }>("seed")
        .Property<&CameraShaker::positionOffset>("positionOffset", kScript | kDebug)
        .Property<&CameraShaker::rotationOffset>("rotationOffset", kScript | kDebug);

    Class<ParticleSystem, Behaviour>(reg, "ParticleSystem")
        .Property<&ParticleSystem::emissionEnabled, &ParticleSystem::SetEmissionEnabled>("emissionEnabled")
        .Property<&ParticleSystem::rateOverTime, &ParticleSystem::SetRateOverTime>("rateOverTime")
        .Property<&ParticleSystem::startLifetime, &ParticleSystem::SetStartLifetime>("startLifetime")
        .Property<&ParticleSystem::duration, &ParticleSystem::SetDuration>("duration")
        .Property<&ParticleSystem::looping, &ParticleSystem::SetLooping>("loop")
        .Property<&ParticleSystem::playOnAwake, &ParticleSystem::SetPlayOnAwake>("playOnAwake")
        .Property<&ParticleSystem::maxParticles, &ParticleSystem::SetMaxParticles>("maxParticles")
        .Property<&ParticleSystem::updateMode, &ParticleSystem::SetUpdateMode>("updateMode")
        .Property<&ParticleSystem::isPlaying>("isPlaying", kScript | kDebug)
        .Property<&ParticleSystem::isEmitting>("isEmitting", kScript | kDebug)
        .Property<&ParticleSystem::isStopped>("isStopped", kScript | kDebug)
        .Property<&ParticleSystem::particleCount>("particleCount", kScript | kDebug)
        .Property<&ParticleSystem::time>("time", kScript | kDebug)
        .Method<[](ParticleSystem& p, std::optional<bool> children) { p.Play(children.value_or(true)); }>(
            "Play")
        .Method<[](ParticleSystem& p, std::optional<bool> children, std::optional<ParticleStopBehavior> how) {
            p.Stop(children.value_or(true), how.value_or(ParticleStopBehavior::StopEmitting));
        }>("Stop")
        .Method<[](ParticleSystem& p, std::optional<bool> children) { p.Clear(children.value_or(true)); }>(
            "Clear")
        .Method<&ParticleSystem::Emit>("Emit");
}

}  // namespace engine
