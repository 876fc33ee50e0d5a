#pragma once
// Draws a deformable mesh whose blend shapes (shape keys) are weighted 0 to 100 by index: the backpack swells
// with its first blend shape, the tutorial arrow pulses with its own. Weights outside 0..100 are kept as given
// (the engine does not clamp them either).
//   {"type": "BlendShapeRenderer", "mesh": "Bag", "materials": ["Cloth"], "blendShapeWeights": [0]}
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

class BlendShapeRenderer : public Renderer {
public:
    BlendShapeRenderer() = default;
    ~BlendShapeRenderer() override;

    // 0 for a shape never set. An index out of range logs an error and reads 0.
    float GetBlendShapeWeight(int index) const;
    // An index out of range logs an error and changes nothing. Range: the mesh's blend shapes; a mesh without
    // any (a primitive stand-in) accepts indexes below kMaxStandInShapes.
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return weights_; }
    int blendShapeCount() const;

    static constexpr int kMaxStandInShapes = 16;
    static std::vector<FieldInfo> SerialisedFields();

private:
    bool CheckIndex(int index) const;
    std::vector<float> weights_;
};

}  // namespace platform
