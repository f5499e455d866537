#include "engine/core/Behaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerImpl.h"

namespace engine {

Behaviour::Behaviour() = default;

Behaviour::~Behaviour() {
    if (Player::Impl* p = CurrentImpl()) {
        p->StopHost(this);
        p->RemoveBehaviour(this);
    }
}

void Behaviour::SetEnabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    if (gameObject()) Refresh();
}

void Behaviour::OnAttached() {
    if (Player::Impl* p = CurrentImpl()) p->AddBehaviour(this);
    if (gameObject()->activeInHierarchy()) RunAwake();
    Refresh();
}

void Behaviour::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy && !m_awoken) RunAwake();
    Refresh();
}

void Behaviour::RunAwake() {
    if (m_awoken || m_inDestroy) return;
    m_awoken = true;
    Awake();
}

void Behaviour::Refresh() {
    GameObject* go = gameObject();
    const bool want = m_enabled && m_awoken && !m_inDestroy && go && go->activeInHierarchy();
    if (want == m_activeAndEnabled) return;
    m_activeAndEnabled = want;
    Player::Impl* p = CurrentImpl();
    if (want) {
        if (!m_started && p) p->pendingStart.push_back(Id());
        OnEnable();
    } else {
        if (p) p->StopHost(this);
        OnDisable();
    }
}

void Behaviour::OnRemoved() {
    // Disable (if it was live) then OnDestroy, exactly once; a destroy from inside these hooks is ignored.
    if (m_inDestroy) return;
    if (m_activeAndEnabled) {
        m_activeAndEnabled = false;
        if (Player::Impl* p = CurrentImpl()) p->StopHost(this);
        OnDisable();
    }
    m_inDestroy = true;
    if (Player::Impl* p = CurrentImpl()) p->StopHost(this);
    if (m_awoken) OnDestroy();
}

unsigned Behaviour::OverriddenFrameHooks() {
#if defined(__GNUC__) && !defined(__clang__)
    // g++ reads the final overrider of a virtual out of the object's vtable (a thunk when the class puts
    // Behaviour at an offset); it equals the base's own function only where no class overrides the hook.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Fn = void (*)(Behaviour*);
    unsigned hooks = 0;
    if ((Fn)(this->*&Behaviour::FixedUpdate) != (Fn)(&Behaviour::FixedUpdate)) hooks |= 1u << 0;
    if ((Fn)(this->*&Behaviour::Update) != (Fn)(&Behaviour::Update)) hooks |= 1u << 1;
    if ((Fn)(this->*&Behaviour::LateUpdate) != (Fn)(&Behaviour::LateUpdate)) hooks |= 1u << 2;
    return hooks;
#pragma GCC diagnostic pop
#else
    return 7u;  // no portable way to tell: every behaviour joins every walk
#endif
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Player::Impl* p = CurrentImpl();
    if (!p || !m_activeAndEnabled) {
        Debug::LogError("Routine couldn't be started because the game object '" + GetName() +
                        "' is inactive or the behaviour is disabled");
        h.destroy();
        return {};
    }
    return RoutineHandle(p->Launch(h, this, 0));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (Player::Impl* p = CurrentImpl()) {
        auto it = p->routineById.find(handle.Id());
        if (it != p->routineById.end() && it->second->host.Get() == this) p->Stop(handle.Id());
    }
}

void Behaviour::StopAllRoutines() {
    if (Player::Impl* p = CurrentImpl()) p->StopHost(this);
}

}  // namespace engine
