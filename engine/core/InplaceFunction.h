// A callable kept inside the object itself: std::function's use (copy, move, empty, call) without its heap,
// for callbacks made every frame. A callable larger than the room given does not compile, rather than quietly
// moving to the heap; an empty std::function or a null function pointer makes an empty one.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
template <class T>
inline constexpr bool kIsStdFunction = false;
template <class S>
inline constexpr bool kIsStdFunction<std::function<S>> = true;
}  // namespace detail

template <class Signature, std::size_t Capacity>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t kCapacity = Capacity;

    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InplaceFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InplaceFunction(F&& f) {  // NOLINT(google-explicit-constructor)
        using D = std::decay_t<F>;
        static_assert(sizeof(D) <= Capacity, "the callable's captures exceed this InplaceFunction's room");
        static_assert(alignof(D) <= alignof(std::max_align_t), "the callable is over-aligned");
        static_assert(std::is_copy_constructible_v<D>, "the callable must be copyable, as for std::function");
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::kIsStdFunction<D>) {
            if (f == nullptr) return;
        }
        ::new (static_cast<void*>(m_store)) D(std::forward<F>(f));
        m_ops = &kOps<D>;
    }

    InplaceFunction(const InplaceFunction& o) {
        if (o.m_ops) o.m_ops->copy(m_store, o.m_store);
        m_ops = o.m_ops;
    }
    // A move may copy: a lambda's const captures have no move of their own.
    InplaceFunction(InplaceFunction&& o) { Take(o); }
    ~InplaceFunction() { Reset(); }

    InplaceFunction& operator=(const InplaceFunction& o) {
        if (this != &o) {
            InplaceFunction copy(o);
            Reset();
            Take(copy);
        }
        return *this;
    }
    InplaceFunction& operator=(InplaceFunction&& o) {
        if (this != &o) {
            Reset();
            Take(o);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }

    explicit operator bool() const noexcept { return m_ops != nullptr; }
    friend bool operator==(const InplaceFunction& f, std::nullptr_t) noexcept { return !f; }

    /// Throws std::bad_function_call when empty, as std::function does.
    R operator()(Args... args) const {
        if (!m_ops) throw std::bad_function_call();
        return m_ops->invoke(m_store, std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void*, const void*);
        void (*move)(void*, void*);
        void (*destroy)(void*) noexcept;
    };
    template <class D>
    static constexpr Ops kOps{
        [](void* s, Args&&... a) -> R { return std::invoke(*static_cast<D*>(s), std::forward<Args>(a)...); },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); }};

    // Moves `o`'s callable here (this one empty) and leaves `o` empty.
    void Take(InplaceFunction& o) {
        if (!o.m_ops) return;
        o.m_ops->move(m_store, o.m_store);
        m_ops = o.m_ops;
        o.m_ops = nullptr;
    }
    void Reset() noexcept {
        if (!m_ops) return;
        const Ops* ops = m_ops;
        m_ops = nullptr;
        ops->destroy(m_store);
    }

    // The call operator is const, as std::function's is, while the callable it calls may change itself.
    alignas(std::max_align_t) mutable unsigned char m_store[Capacity];
    const Ops* m_ops = nullptr;
};

}  // namespace engine
