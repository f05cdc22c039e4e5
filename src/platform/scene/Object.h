#pragma once
// Common base of scene objects and components: an identity and a liveness handle that every
// Ref shares, so a Ref knows when its object has been destroyed.
#include <cstdint>
#include <memory>

namespace tb {

class Object;

struct LifeHandle {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeHandle>& Handle() const { return m_handle; }
    std::uint64_t InstanceId() const { return m_id; }

private:
    std::shared_ptr<LifeHandle> m_handle;
    std::uint64_t m_id;
};

}  // namespace tb
