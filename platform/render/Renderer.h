#pragma once
// Base of the components that draw a mesh: the mesh (a primitive or a model asset) and one material per slot.
// Sub-mesh i is drawn with slot min(i, slots - 1); with no material the front end draws its default look.
// Enabled renderers of active objects are listed in RenderState for the front end.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer : public Component {
public:
    ~Renderer() override;

    PrimitiveType primitive() const { return primitive_; }
    void SetPrimitive(PrimitiveType type);
    // A model asset; when set it replaces the primitive.
    Mesh* mesh() const { return mesh_.get(); }
    void SetMesh(Mesh* mesh);
    // The mesh drawn: the model, or the shared primitive.
    const Mesh& sharedMesh() const;

    const std::vector<Ref<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<Ref<Material>> materials);
    // Slot 0 (null when there are no slots or it is empty).
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    // Slot 0 as this renderer's own instance: the shared material is copied on first use, so changing it
    // (SetFloat("_OutlineWidth", 4)) changes this renderer only. An empty slot gets a new default material.
    Material& material();
    // Every slot as this renderer's own instance.
    std::vector<Material*> materials();
    // Puts `material` itself into slot 0 (no copy).
    void SetMaterial(Material& material);
    // The material drawing sub-mesh `index`, or null.
    Material* MaterialForSubMesh(int index) const;

    // False while the renderer is disabled or its object inactive.
    bool isVisible() const { return isActiveAndEnabled(); }

    // The serialised fields every renderer shares, for the field table of `Self`.
    template <class Self>
    static std::vector<FieldInfo> RendererFields() {
        return {MakeField<Self>("primitive", &Renderer::primitive_), MakeField<Self>("mesh", &Renderer::mesh_),
                MakeField<Self>("materials", &Renderer::materials_)};
    }

protected:
    Renderer() = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    Material& InstanceOf(std::size_t slot);

    PrimitiveType primitive_ = PrimitiveType::Cube;
    Ref<Mesh> mesh_;
    std::vector<Ref<Material>> materials_;
    std::vector<const Material*> instances_;  // per slot: the instance this renderer made, if any
    int slot_ = -1;
};

}  // namespace platform
