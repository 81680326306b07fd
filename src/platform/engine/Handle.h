#pragma once
#include <memory>

namespace mt {

// Liveness token owned by an engine object; handles see it expire when the object is destroyed.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}          // a copy is a new object
    Lifetime& operator=(const Lifetime&) { return *this; }
    std::weak_ptr<char> weak() const { return token_; }
    void Expire() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }

private:
    std::shared_ptr<char> token_;
};

// A weak reference to a GameObject or component: null once the target has been destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target), alive_(target ? target->lifetime().weak() : std::weak_ptr<char>()) {}
    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

}  // namespace mt
