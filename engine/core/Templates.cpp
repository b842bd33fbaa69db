#include "engine/core/Templates.h"

namespace eng {

void Templates::add(std::string name, std::function<void(Object& root)> build) {
    // Registering a name again replaces its recipe but keeps its place in the order.
    if (auto it = byName_.find(name); it != byName_.end()) {
        it->second.build = std::move(build);
        return;
    }
    auto [it, inserted] = byName_.emplace(name, Template{name, std::move(build)});
    order_.push_back(&it->second);
}

const Template* Templates::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

void Templates::clear() {
    byName_.clear();
    order_.clear();
}

} // namespace eng
