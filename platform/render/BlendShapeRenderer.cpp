/*
 * Stores blend shape weights in a vector that grows only as far as the highest index set, so it
 * can be shorter than the number of shapes. Reads and writes first pass CheckIndex, which takes
 * its limit from the mesh, and a valid index beyond the vector reads 0.
 */
#include "platform/render/BlendShapeRenderer.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
BlendShapeRenderer::~BlendShapeRenderer() = default;

int BlendShapeRenderer::blendShapeCount() const {
    int count = sharedMesh().blendShapeCount();
    // A mesh without shapes reports 16 here, so indexes 0 to 15 pass CheckIndex.
    return count > 0 ? count : kMaxStandInShapes;
}

bool BlendShapeRenderer::CheckIndex(int index) const {
    if (index >= 0 && index < blendShapeCount()) return true;
    Debug::LogError("BlendShapeRenderer on '" + gameObject().name() + "': blend shape index " + std::to_string(index) +
                        " is out of bounds (size=" + std::to_string(blendShapeCount()) + ")",
                    this);
    return false;
}

float BlendShapeRenderer::GetBlendShapeWeight(int index) const {
    if (!CheckIndex(index)) return 0.0f;
    auto i = static_cast<std::size_t>(index);
    return i < weights_.size() ? weights_[i] : 0.0f;
}

void BlendShapeRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!CheckIndex(index)) return;
    auto i = static_cast<std::size_t>(index);
    // Fills the gap with zeros: setting index 3 on an empty vector makes four entries, the first
    // three 0.
    if (weights_.size() <= i) weights_.resize(i + 1, 0.0f);
    weights_[i] = weight;
}

std::vector<FieldInfo> BlendShapeRenderer::SerialisedFields() {
    using Self = BlendShapeRenderer;
    // Starts from the shared renderer fields, so the weights add to them instead of replacing
    // them.
    std::vector<FieldInfo> fields = RendererFields<Self>();
    fields.push_back(FIELD_AS("blendShapeWeights", weights_));
    return fields;
}

}  // namespace platform

namespace {
const bool kBlendShapeRendererRegistered = platform::RegisterComponentType<platform::BlendShapeRenderer>(
    "platform::BlendShapeRenderer", platform::BlendShapeRenderer::SerialisedFields());
}
