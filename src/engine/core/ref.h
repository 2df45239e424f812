// Ref<T>: a reference to an engine object (GameObject or Component) that knows when the object is gone.
// Keep a Ref, never a raw pointer, for anything held across frames. Main thread only.
#pragma once

#include <memory>

namespace engine {

// Every GameObject and Component owns one token; destroying the object resets it.
using LifeToken = std::shared_ptr<const bool>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), token_(object ? object->lifeToken() : LifeToken{}) {}

    // The object, or nullptr once it has been destroyed.
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool isValid() const { return get() != nullptr; }
    void reset() { *this = Ref{}; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> token_;
};

}  // namespace engine
