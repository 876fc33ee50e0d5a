#pragma once
// Draws a rigid mesh (a primitive by default, the unit cube) with its material slots.
//   {"type": "MeshRenderer", "primitive": "Cube", "materials": ["Ground0", "Bedrock0"]}
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;
};

}  // namespace platform
