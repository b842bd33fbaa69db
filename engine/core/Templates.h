#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Object;

// A named recipe for an object tree: what an editor would keep as a prefab. The builder fills in a
// fresh root object (already named after the template) with components and children.
struct Template {
    std::string name;
    std::function<void(Object& root)> build;
};

class Templates {
public:
    void add(std::string name, std::function<void(Object& root)> build);
    // nullptr when no template has that name.
    const Template* find(const std::string& name) const;
    const std::vector<const Template*>& all() const { return order_; }
    void clear();

private:
    std::unordered_map<std::string, Template> byName_;
    std::vector<const Template*> order_;
};

} // namespace eng
