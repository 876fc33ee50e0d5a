#pragma once
// Implementation classes of one interface by full type name, in place of creating instances from type names by
// reflection. A class may say whether it is available on the running platform; the first available one is what a
// service takes when it needs "the platform's implementation".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tessaril::Privacy {

template <class Base>
class TypeTable {
public:
    using Factory = std::function<std::shared_ptr<Base>()>;
    using Availability = std::function<bool()>;

    // A class registered again replaces the earlier entry (keeping its place).
    void Register(std::string typeName, Factory create, Availability available = {}) {
        for (auto& e : entries_)
            if (e.typeName == typeName) {
                e = {std::move(typeName), std::move(create), std::move(available)};
                return;
            }
        entries_.push_back({std::move(typeName), std::move(create), std::move(available)});
    }
    void Remove(std::string_view typeName) {
        std::erase_if(entries_, [&](const Entry& e) { return e.typeName == typeName; });
    }
    void Clear() { entries_.clear(); }

    bool Contains(std::string_view typeName) const { return Find(typeName) != nullptr; }
    // A new instance; null for an unknown name. A factory that fails throws.
    std::shared_ptr<Base> Create(std::string_view typeName) const {
        const Entry* e = Find(typeName);
        return e ? e->create() : nullptr;
    }
    // The first class available on this platform, or empty.
    std::string FirstAvailable() const {
        for (const auto& e : entries_)
            if (!e.available || e.available()) return e.typeName;
        return {};
    }

private:
    struct Entry {
        std::string typeName;
        Factory create;
        Availability available;
    };
    const Entry* Find(std::string_view typeName) const {
        for (const auto& e : entries_)
            if (e.typeName == typeName) return &e;
        return nullptr;
    }
    std::vector<Entry> entries_;
};

}  // namespace Tessaril::Privacy
