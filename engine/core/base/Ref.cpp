/*
 * Counts references and deletes an object when its last one goes; the pool keeps references that
 * drain() gives up later.
 */
#include "engine/core/base/Ref.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
    assert(refs_ > 0 && "released more often than retained");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) { pool().push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Swapped out first: a release may run a destructor that autoreleases more, and growing the
    // list being walked would invalidate the loop.
    batch.swap(pool());
    for (Ref* object : batch) object->release();
}

std::size_t AutoreleasePool::pending() { return pool().size(); }

}  // namespace engine
