// Colliders: shapes, their placement, and the layer filter Bullet asks before any pair.
#include <cmath>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/detail/EdgeInfo.h"
#include "platform/physics/detail/WorldImpl.h"

namespace tb {
namespace detail {

namespace {

// Infinity passes a plain v > 0 test, so isfinite is what rejects it; NaN and zero fail as well.
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

bool AdjustEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                 const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // Either side may be the mesh; the utility ignores a wrapper that is not a triangle.
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    // The utility treats its first wrapper as the mesh, so the part and triangle index must come
    // from that same side: partId0 and index0 go with w0 here, partId1 and index1 with w1 above.
    btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    return false;
}

// Copies the mesh into the record and builds Bullet's triangle shape on that copy. An empty string
// means success; other text is the reason, which BuildShape logs. The checks come first because
// Bullet reads the arrays without bounds checks while it builds its tree.
std::string BuildMesh(ColliderRec& rec, const MeshShape& mesh) {
    if (mesh.vertices.size() < 3 || mesh.indices.size() < 3 || mesh.indices.size() % 3 != 0) {
        return "a mesh needs 3+ vertices and a multiple of 3 indices";
    }
    for (std::uint32_t i : mesh.indices) {
        if (i >= mesh.vertices.size()) {
            return fmt::format("mesh index {} is past its {} vertices", i, mesh.vertices.size());
        }
    }
    // Flattened to three floats per vertex, so vertex 4 starts at element 12; this matches the
    // stride of 3 * sizeof(float) given to Bullet below.
    for (const glm::vec3& v : mesh.vertices) {
        rec.meshVertices.insert(rec.meshVertices.end(), {v.x, v.y, v.z});
    }
    rec.meshIndices.assign(mesh.indices.begin(), mesh.indices.end());
    // Bullet keeps these pointers instead of copying the data. From here on meshVertices and
    // meshIndices must not be resized, and they must outlive the shape. Six indices give a count
    // of 2 triangles.
    rec.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(rec.meshIndices.size() / 3), rec.meshIndices.data(), 3 * sizeof(int),
        static_cast<int>(mesh.vertices.size()), rec.meshVertices.data(), 3 * sizeof(float));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(rec.meshArray.get(), true);
    rec.edgeInfo = std::make_unique<btTriangleInfoMap>();
    // Records how neighbouring triangles meet and attaches the map to the shape by raw pointer, so
    // the record has to keep edgeInfo for as long as the shape is in use. AdjustEdges relies on
    // this map to correct contact normals at inner edges.
    btGenerateInternalEdgeInfo(shape.get(), rec.edgeInfo.get());
    rec.shape = std::move(shape);
    return {};
}

// Builds the terrain shape, its edge map and the offset that moves Bullet's centred shape back to
// our origin. With 5 samples 2 units apart in x, the offset is 0.5 * 4 * 2 = 4; heights from 0 to
// 10 give 5 in y. PlaceStandalone applies this offset last in its product.
std::string BuildHeightfield(ColliderRec& rec, const HeightfieldShape& hf) {
    if (hf.heights == nullptr || hf.width < 2 || hf.depth < 2) {
        return fmt::format("a heightfield needs data and at least 2 x 2 samples, got {} x {}", hf.width, hf.depth);
    }
    // The negated comparison also refuses a NaN height bound, which maxHeight < minHeight would
    // let through. Equal bounds, a flat field, are accepted.
    if (!Positive(hf.spacing.x) || !Positive(hf.spacing.y) || !(hf.maxHeight >= hf.minHeight)) {
        return "a heightfield needs positive spacing and maxHeight >= minHeight";
    }
    auto shape = MakeHeightfieldShape(hf);
    rec.edgeInfo = HeightfieldEdgeInfo(hf);
    shape->setTriangleInfoMap(rec.edgeInfo.get());
    // Bullet centres the shape on its bounds; our sample (0, 0) sits at the local origin.
    rec.shapeOffset.setOrigin(btVector3(0.5f * static_cast<float>(hf.width - 1) * hf.spacing.x,
                                        0.5f * (hf.minHeight + hf.maxHeight),
                                        0.5f * static_cast<float>(hf.depth - 1) * hf.spacing.y));
    rec.shape = std::move(shape);
    return {};
}

// Handles the convex shapes: each is checked before it is built, so on an error rec.shape is left
// as it was and the returned text says why.
std::string BuildPrimitive(ColliderRec& rec) {
    const Shape& shape = rec.desc.shape;
    if (const auto* box = std::get_if<BoxShape>(&shape)) {
        if (!Positive(box->size.x) || !Positive(box->size.y) || !Positive(box->size.z)) {
            return "a box needs a positive size on every axis";
        }
        // Bullet takes half extents, so a box of size 2 x 4 x 6 is passed as 1 x 2 x 3.
        rec.shape = std::make_unique<btBoxShape>(ToBt(box->size * 0.5f));
    } else if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
        if (!Positive(sphere->radius)) {
            return "a sphere needs a positive radius";
        }
        rec.shape = std::make_unique<btSphereShape>(sphere->radius);
    } else if (const auto* cap = std::get_if<CapsuleShape>(&shape)) {
        if (!Positive(cap->radius) || !std::isfinite(cap->height) || cap->axis < 0 || cap->axis > 2) {
            return "a capsule needs a positive radius, a finite height and an axis 0..2";
        }
        // Our height includes the caps; Bullet's is the straight part only.
        const float straight = std::max(cap->height - 2.0f * cap->radius, 0.0f);
        // Bullet has a separate class per capsule axis, with plain btCapsuleShape standing along
        // y. Height 2 and radius 0.5 give a straight part of 1; height 0.8 with the same radius
        // would give -0.2, is clamped to 0 and leaves a sphere.
        if (cap->axis == 0) {
            rec.shape = std::make_unique<btCapsuleShapeX>(cap->radius, straight);
        } else if (cap->axis == 1) {
            rec.shape = std::make_unique<btCapsuleShape>(cap->radius, straight);
        } else {
            rec.shape = std::make_unique<btCapsuleShapeZ>(cap->radius, straight);
        }
    }
    return {};
}

}  // namespace

// Fills rec.shape, plus the edge map and offset where the shape needs them. It touches neither the
// world nor the slots, so on false the caller can simply drop the record.
bool WorldImpl::BuildShape(ColliderRec& rec) {
    std::string error;
    if (const auto* mesh = std::get_if<MeshShape>(&rec.desc.shape)) {
        error = BuildMesh(rec, *mesh);
        rec.desc.shape = MeshShape{};  // the copy made above is the one kept
    } else if (const auto* hf = std::get_if<HeightfieldShape>(&rec.desc.shape)) {
        error = BuildHeightfield(rec, *hf);
    } else {
        error = BuildPrimitive(rec);
    }
    if (!error.empty()) {
        Log::Write(fmt::format("physics: CreateCollider on body {}: {}", static_cast<std::uint32_t>(rec.body), error));
        return false;
    }
    // Bullet has one global contact-added hook, installed once a shape with edge info exists. It
    // is called for contacts where an object carries CF_CUSTOM_MATERIAL_CALLBACK, the flag
    // MakeStandalone sets for the same condition; either one without the other leaves the edges
    // uncorrected.
    if (rec.edgeInfo) {
        gContactAddedCallback = AdjustEdges;
    }
    return true;
}

// Gives a collider its own Bullet object, used for triggers and for colliders of bodies without a
// rigid body. The object is neither placed nor added here: PlaceStandalone and then AddStandalone
// must follow once the body is in the world.
void WorldImpl::MakeStandalone(ColliderRec& c) {
    c.inWorld = false;
    if (c.desc.trigger) {
        c.object = std::make_unique<btGhostObject>();
        // Assigning the flags instead of adding to them also clears the static flag that Bullet's
        // constructor sets.
        c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both objects are inactive. Keeping the trigger active means a
        // body that falls asleep inside it is still tested and goes on producing Stay events.
        c.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        c.object = std::make_unique<btCollisionObject>();
        // At rest, as Bullet keeps its own fixed bodies: its box is not redone each step.
        c.object->setActivationState(ISLAND_SLEEPING);
        if (c.edgeInfo) {
            // Added to the existing flags so that the object remains static.
            c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        }
    }
    c.object->setCollisionShape(c.shape.get());
    c.object->setFriction(c.desc.friction);
    c.object->setRestitution(c.desc.restitution);
    // These two indices are the way back from a Bullet object to our records: KindOf reads the
    // first, ColliderOf the second. They must be set before the object is added, because
    // LayerFilter asks for the kind while pairs are being formed.
    c.object->setUserIndex(static_cast<int>(c.desc.trigger ? ObjectKind::Trigger : ObjectKind::StaticCollider));
    c.object->setUserIndex2(static_cast<int>(c.id));
}

// Read the product from right to left: the shape offset is applied in the shape's own space, then
// the collider's local pose, then the body's pivot. A rotated heightfield therefore turns about
// its sample (0, 0), not about its middle. The broadphase box is not refreshed here.
void WorldImpl::PlaceStandalone(ColliderRec& c) {
    const BodyRec& body = *bodies.Find(static_cast<std::uint32_t>(c.body));
    c.object->setWorldTransform(PivotTransform(body) * ToBt(c.desc.localPose) * c.shapeOffset);
}

// A repeated call returns early, so an object is not added twice.
void WorldImpl::AddStandalone(ColliderRec& c) {
    if (c.inWorld || !c.object) {
        return;
    }
    standalonesChanged = true;
    // Layer 3 becomes the bit value 8. Layer 31 lands on the sign bit after the cast to int, which
    // is why LayerFilter compares masks with == 0 and not with > 0.
    const std::uint32_t group = 1u << c.desc.layer;
    world.addCollisionObject(c.object.get(), static_cast<int>(group), static_cast<int>(layerRows[c.desc.layer]));
    c.inWorld = true;
}

// Takes the object out of the world but keeps it, so that SetColliderEnabled can add it again
// later.
void WorldImpl::RemoveStandalone(ColliderRec& c) {
    if (c.inWorld && c.object) {
        world.removeCollisionObject(c.object.get());
        standalonesChanged = true;
    }
    c.inWorld = false;
}

// Moves a body's standalone colliders to its current pivot. The box has to be updated by hand
// after the move, or the broadphase would go on pairing the object at its old place. Colliders
// outside the world are skipped and are placed when they are added back.
void WorldImpl::SyncBodyStandalones(const BodyRec& body) {
    for (ColliderId id : body.colliders) {
        ColliderRec& c = *colliders.Find(static_cast<std::uint32_t>(id));
        if (c.object && c.inWorld) {
            PlaceStandalone(c);
            world.updateSingleAabb(c.object.get());
        }
    }
}

// Makes triggers follow moving bodies. The list of bodies that need this is rebuilt only when
// standalonesChanged is set, so code that adds or removes a standalone has to set that flag.
void WorldImpl::SyncMovingStandalones() {
    if (standalonesChanged) {
        standalonesChanged = false;
        movingStandalones.clear();
        for (const auto& body : bodies.items) {
            if (!body || !body->rigid || !body->inWorld) {
                continue;
            }
            for (ColliderId id : body->colliders) {
                const ColliderRec& c = *colliders.Find(static_cast<std::uint32_t>(id));
                if (c.object && c.inWorld) {
                    movingStandalones.push_back(body->id);
                    // One standalone is enough to list the body; a second entry would sync all of
                    // them twice.
                    break;
                }
            }
        }
    }
    for (BodyId id : movingStandalones) {
        const BodyRec* body = bodies.Find(static_cast<std::uint32_t>(id));
        // The list holds ids, not pointers, and each is looked up again because its body may have
        // been destroyed or taken out of the world since the list was built.
        if (body != nullptr && body->rigid && body->inWorld) {
            SyncBodyStandalones(*body);
        }
    }
}

// Pushes the current layer table and collider layers into objects already in the world. Bullet
// stores group and mask at the time of adding, so a change in layerRows or desc.layer has no
// effect on them until this runs.
void WorldImpl::RefreshFilters() {
    auto refresh = [this](btCollisionObject* object, int group, int mask) {
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (proxy == nullptr) {
            return;
        }
        // Both fields must be written before the refresh: Bullet recreates the proxy from them and
        // drops its old pairs, so the filter is asked again.
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
        world.refreshBroadphaseProxy(object);
    };
    for (const auto& body : bodies.items) {
        if (body && body->rigid && body->inWorld) {
            const auto [group, mask] = BodyFilter(*body);
            refresh(body->rigid.get(), group, mask);
        }
    }
    for (const auto& c : colliders.items) {
        if (c && c->inWorld) {
            refresh(c->object.get(), static_cast<int>(1u << c->desc.layer), static_cast<int>(layerRows[c->desc.layer]));
        }
    }
}

ObjectKind WorldImpl::KindOf(const btCollisionObject* object) {
    return static_cast<ObjectKind>(object->getUserIndex());
}

// Maps a Bullet object, and for a body the child shape that was hit, to our collider id. With
// three children, index 2 gives children[2], while -1 or 7 falls back to children[0]. Triggers and
// static colliders ignore the index.
ColliderId WorldImpl::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const ObjectKind kind = KindOf(object);
    if (kind == ObjectKind::StaticCollider || kind == ObjectKind::Trigger) {
        return static_cast<ColliderId>(object->getUserIndex2());
    }
    if (kind != ObjectKind::Body) {
        return ColliderId::None;
    }
    const BodyRec* body = bodies.Find(static_cast<std::uint32_t>(object->getUserIndex2()));
    if (body == nullptr || body->children.empty()) {
        return ColliderId::None;
    }
    const auto index = static_cast<std::size_t>(childIndex);
    return childIndex >= 0 && index < body->children.size() ? body->children[index] : body->children[0];
}

// Triggers never pair with static geometry or with each other: a trigger against terrain
// costs a convex-against-heightfield test every step for nothing. Likewise two bodies that
// cannot move in response (static colliders, kinematic bodies) never pair: Bullet treats
// static objects as awake and would test every box against the whole terrain each step.
bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Both sides must accept the other's layer; one refusal is enough to block the pair.
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
        return false;
    }
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    const auto kindA = WorldImpl::KindOf(objectA);
    const auto kindB = WorldImpl::KindOf(objectB);
    if (kindA == ObjectKind::Trigger) {
        // Kinematic bodies count here too, so they set off triggers although they do not pair with
        // static colliders below.
        return kindB == ObjectKind::Body;
    }
    if (kindB == ObjectKind::Trigger) {
        return kindA == ObjectKind::Body;
    }
    const bool dynamicA = kindA == ObjectKind::Body && !objectA->isStaticOrKinematicObject();
    const bool dynamicB = kindB == ObjectKind::Body && !objectB->isStaticOrKinematicObject();
    // One dynamic side is enough: a dynamic body meets static and kinematic ones, while kinematic
    // against kinematic gives false.
    return dynamicA || dynamicB;
}

}  // namespace detail

using detail::BodyRec;
using detail::ColliderRec;

// Validates, builds the shape, registers the record and then hooks it into the simulation. Nothing
// is registered before the shape has succeeded, so a failure returns None and leaves the body
// unchanged.
ColliderId PhysicsWorld::CreateCollider(BodyId bodyId, const ColliderDesc& desc) {
    auto& w = *m_impl;
    BodyRec* body = w.Body(bodyId, "CreateCollider");
    if (body == nullptr) {
        return ColliderId::None;
    }
    if (desc.layer < 0 || desc.layer >= kLayerCount) {
        Log::Write(fmt::format("physics: CreateCollider on body {}: layer {} is outside 0..31",
                               static_cast<std::uint32_t>(bodyId), desc.layer));
        return ColliderId::None;
    }
    const bool concave =
        std::holds_alternative<MeshShape>(desc.shape) || std::holds_alternative<HeightfieldShape>(desc.shape);
    if (concave && (body->desc.type != BodyType::Static || desc.trigger)) {
        Log::Write(
            fmt::format("physics: CreateCollider on body {}: mesh and heightfield "
                        "colliders must be solid and on a static body",
                        static_cast<std::uint32_t>(bodyId)));
        return ColliderId::None;
    }
    auto rec = std::make_unique<ColliderRec>();
    // An id is its slot's index plus one, as DestroyCollider's lookup shows, so no other collider
    // may be registered between this line and the push_back below.
    rec->id = static_cast<ColliderId>(w.colliders.NextId());
    rec->body = bodyId;
    rec->desc = desc;
    rec->desc.localPose.rotation = glm::normalize(desc.localPose.rotation);
    if (!w.BuildShape(*rec)) {
        return ColliderId::None;
    }
    // Stays valid after the move: the vector takes over the pointer while the record stays where
    // it is on the heap.
    ColliderRec& c = *rec;
    w.colliders.items.push_back(std::move(rec));
    body->colliders.push_back(c.id);
    w.standalonesChanged = true;
    // Solid colliders of a moving body become children of its rigid body through RebuildBody; the
    // rest get an object of their own.
    if (c.desc.trigger || !body->rigid) {
        w.MakeStandalone(c);
        if (body->inWorld) {
            w.PlaceStandalone(c);
            w.AddStandalone(c);
        }
    } else {
        w.RebuildBody(*body);
    }
    return c.id;
}

// The order matters: events are derived while the record still exists, the world lets go of the
// object before it is freed, and the rigid body is rebuilt last.
void PhysicsWorld::DestroyCollider(ColliderId id) {
    auto& w = *m_impl;
    ColliderRec* c = w.Collider(id, "DestroyCollider");
    if (c == nullptr) {
        return;
    }
    w.ForgetCollider(id);
    BodyRec& body = *w.bodies.Find(static_cast<std::uint32_t>(c->body));
    std::erase(body.colliders, id);
    w.standalonesChanged = true;
    // Remembered now because c dangles once the slot is reset.
    const bool child = c->object == nullptr;
    w.RemoveStandalone(*c);
    // The slot is emptied, not erased, so the other colliders keep their ids.
    w.colliders.items[static_cast<std::uint32_t>(id) - 1].reset();
    if (child) {
        w.RebuildBody(body);
    }
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    auto& w = *m_impl;
    ColliderRec* c = w.Collider(id, "SetColliderEnabled");
    if (c == nullptr || c->enabled == enabled) {
        return;
    }
    c->enabled = enabled;
    BodyRec& body = *w.bodies.Find(static_cast<std::uint32_t>(c->body));
    if (!enabled) {
        // Ends the collider's trigger overlaps with Exit events and forgets its contacts, so
        // touching again after re-enabling counts as new.
        w.ForgetCollider(id);
    }
    if (c->object == nullptr) {
        w.RebuildBody(body);
    } else if (!enabled) {
        w.RemoveStandalone(*c);
    } else if (body.inWorld) {
        // The body may have moved in the meantime, and SyncBodyStandalones skips objects outside
        // the world, so the old transform can be stale.
        w.PlaceStandalone(*c);
        w.AddStandalone(*c);
    }
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    auto& w = *m_impl;
    ColliderRec* c = w.Collider(id, "SetColliderLayer");
    if (c == nullptr) {
        return;
    }
    if (layer < 0 || layer >= kLayerCount) {
        Log::Write(
            fmt::format("physics: SetColliderLayer: layer {} of collider {} is outside "
                        "0..31",
                        layer, static_cast<std::uint32_t>(id)));
        return;
    }
    // Stored first, since RefreshFilters reads the layer from the record.
    c->desc.layer = layer;
    w.RefreshFilters();
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderRec* c = m_impl->Collider(id, "ColliderBody");
    return c ? c->body : BodyId::None;
}

// An unknown id gives 0, the same as a collider whose userId is 0.
std::uint64_t PhysicsWorld::ColliderUserId(ColliderId id) const {
    const ColliderRec* c = m_impl->Collider(id, "ColliderUserId");
    return c ? c->desc.userId : 0;
}

}  // namespace tb
