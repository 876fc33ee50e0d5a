/*
 * Holds what one renderer draws: its mesh or primitive and its material slots. materials_ says
 * what each slot shows, and instances_ runs beside it, recording which of those materials already
 * belong to this renderer. Shared setters clear that record, so the next material() call copies
 * again; SetMaterial fills it, so no copy is made.
 */
#include "platform/render/Renderer.h"

#include "platform/core/EngineContext.h"
#include "platform/render/RenderState.h"

namespace platform {

Renderer::~Renderer() {
    if (slot_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent())
            if (RenderState* state = ctx->Find<RenderState>()) state->Unregister(*this, slot_);
}

void Renderer::OnEnable() { RenderState::Current().Register(*this, slot_); }

void Renderer::OnDisable() { RenderState::Current().Unregister(*this, slot_); }

void Renderer::SetPrimitive(PrimitiveType type) { primitive_ = type; }

void Renderer::SetMesh(Mesh* mesh) { mesh_ = Ref<Mesh>(mesh); }

const Mesh& Renderer::sharedMesh() const {
    if (Mesh* m = mesh_.get()) return *m;
    return Mesh::GetPrimitive(primitive_);
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> materials) {
    materials_ = std::move(materials);
    // Without this, a slot handed back its old instance would still count as owned and be changed
    // in place.
    instances_.clear();
}

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }

void Renderer::SetSharedMaterial(Material* material) {
    if (materials_.empty())
        materials_.emplace_back(material);
    else
        materials_[0] = Ref<Material>(material);
    if (!instances_.empty()) instances_[0] = nullptr;
}

// Grows both lists to cover the slot, then returns the material there if it is already this
// renderer's own. Otherwise it copies the shared one, or creates one named after the object for an
// empty slot, and records the result in both lists so that later calls return the same instance.
Material& Renderer::InstanceOf(std::size_t slot) {
    if (materials_.size() <= slot) materials_.resize(slot + 1);
    if (instances_.size() < materials_.size()) instances_.resize(materials_.size(), nullptr);
    Material* current = materials_[slot].get();
    if (current && current == instances_[slot]) return *current;
    Material& instance = current ? Material::Instantiate(*current) : Material::Create(gameObject().name());
    materials_[slot] = Ref<Material>(&instance);
    instances_[slot] = &instance;
    return instance;
}

Material& Renderer::material() { return InstanceOf(0); }

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    // No slots counts as one, so the result is never empty and slot 0 gets created.
    std::size_t count = materials_.empty() ? 1 : materials_.size();
    for (std::size_t i = 0; i < count; ++i) out.push_back(&InstanceOf(i));
    return out;
}

void Renderer::SetMaterial(Material& material) {
    // Must come first: it makes sure slot 0 exists and clears its ownership mark, which is then
    // set below.
    SetSharedMaterial(&material);
    if (instances_.empty()) instances_.resize(1, nullptr);
    instances_[0] = &material;  // assigned as this renderer's own: material() returns it without copying
}

Material* Renderer::MaterialForSubMesh(int index) const {
    if (materials_.empty()) return nullptr;
    auto i = static_cast<std::size_t>(index < 0 ? 0 : index);
    // Extra sub-meshes share the last slot: with two materials, index 5 uses slot 1. The empty
    // check above keeps size() - 1 from wrapping.
    if (i >= materials_.size()) i = materials_.size() - 1;
    return materials_[i].get();
}

}  // namespace platform
