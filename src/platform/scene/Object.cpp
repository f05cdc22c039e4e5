/*
 * Numbers objects from 1 and, on destruction, marks their shared handle dead for Refs.
 */
#include "platform/scene/Object.h"

#include <atomic>

namespace tb {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : m_handle(std::make_shared<LifeHandle>()), m_id(g_nextId++) {
    m_handle->object = this;
}

Object::~Object() {
    m_handle->object = nullptr;
}

}  // namespace tb
