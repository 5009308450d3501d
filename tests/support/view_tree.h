#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace test_support {

// The view named `id` in a tree printed by --print-tree, searched depth first; null when absent.
inline const nlohmann::json* findView(const nlohmann::json& v, const std::string& id) {
    if (v.value("identifier", "") == id) return &v;
    if (v.contains("subviews")) {
        for (const auto& s : v["subviews"]) {
            if (const auto* f = findView(s, id)) return f;
        }
    }
    return nullptr;
}

}  // namespace test_support
