/*
 * Builds the world box afresh on each call: the edge lengths are scaled per axis, then halved
 * because ColliderShape::Box takes half extents.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

ColliderShape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    return ColliderShape::Box(t.TransformPoint(center), Vector3::Scale(size, t.lossyScale()) * 0.5f, t.rotation());
}

}  // namespace platform

DUNMERE_COMPONENT(platform::BoxCollider, FIELD(center), FIELD(size), FIELD(isTrigger));
