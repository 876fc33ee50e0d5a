#pragma once
// A list of registered components (enabled renderers, cameras, canvases) with O(1) add and remove: each member
// keeps its slot in an int it owns, so thousands of cubes switching on and off cost nothing to track.
#include <cstddef>
#include <vector>

namespace platform {

template <class T>
class ComponentList {
public:
    // `slot` lives in the component and reads -1 while it is not listed.
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    // Swap-remove: the order of the list is not kept.
    void Remove(int& slot) {
        if (slot < 0) return;
        auto i = static_cast<std::size_t>(slot);
        items_[i] = items_.back();
        slots_[i] = slots_.back();
        *slots_[i] = slot;
        items_.pop_back();
        slots_.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

private:
    std::vector<T*> items_;
    std::vector<int*> slots_;
};

}  // namespace platform
