#pragma once
// Intrusive reference counting for everything the scene graph holds.
//
// A new object starts with one reference. Factories (`X::create`) hand that
// reference to the autorelease pool, so an object nobody keeps is freed at the
// end of the frame; adding it to a parent, running it as an action or holding
// it in a RefPtr keeps it alive. Game code never calls retain/release itself.
#include <cstddef>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Gives the caller's reference to the pool: released at the end of the frame.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

protected:
    Ref() = default;

private:
    unsigned refs_ = 1;
};

// Owning handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~RefPtr() { if (p_) p_->release(); }

    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

    // Takes over a reference the caller already owns (no extra retain).
    static RefPtr adopt(T* p) { RefPtr r; r.p_ = p; return r; }

private:
    T* p_ = nullptr;
};

// Objects whose release is deferred to the end of the current frame.
class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases everything added so far; objects added while draining wait for the next drain.
    static void drain();
    static std::size_t pending();
};

// Builds an object, runs its init(args...) and hands it to the pool; null when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
