#include "engine/core/Templates.h"

namespace eng {

void Templates::add(std::string name, std::function<void(Object& root)> build) {
    auto [it, inserted] = byName_.try_emplace(name, Template{name, std::move(build)});
    if (!inserted) {
        it->second.build = std::move(build);
        return;
    }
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
