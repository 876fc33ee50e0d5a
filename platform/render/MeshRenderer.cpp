#include "platform/render/MeshRenderer.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
MeshRenderer::~MeshRenderer() = default;

}  // namespace platform

namespace {
const bool kMeshRendererRegistered = platform::RegisterComponentType<platform::MeshRenderer>(
    "platform::MeshRenderer", platform::Renderer::RendererFields<platform::MeshRenderer>());
}
