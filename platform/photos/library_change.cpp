/*
 * Works out how one committed library change touches a given fetch result. The change holds the
 * identifiers it inserted, removed and modified, plus the whole library afterwards in ascending
 * order. changeDetailsFor runs the result's own fetch options over that list and compares the two
 * answers by identifier.
 */
#include "platform/photos/library_change.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace photos {

// A null list is replaced by an empty one, so changeDetailsFor can always dereference after_.
LibraryChange::LibraryChange(std::vector<std::string> inserted, std::vector<std::string> removed,
                             std::vector<std::string> changed, std::shared_ptr<const std::vector<Asset>> allAfterAscending)
    : inserted_(std::move(inserted)),
      removed_(std::move(removed)),
      changed_(std::move(changed)),
      after_(allAfterAscending ? std::move(allAfterAscending) : std::make_shared<const std::vector<Asset>>()) {}

std::optional<FetchResultChangeDetails> LibraryChange::changeDetailsFor(const FetchResult& result) const {
    FetchResultChangeDetails d;
    d.fetchResultBeforeChanges = result;
    // Running the same options over the library after the change gives the answer a fresh fetch
    // would give.
    d.fetchResultAfterChanges = applyFetch(*after_, result.options());
    const auto& before = result;
    const auto& after = d.fetchResultAfterChanges;
    // Sets of identifiers keep this linear: a large library is compared at every change.
    auto idsOf = [](const FetchResult& r) {
        std::unordered_set<std::string_view> ids;
        ids.reserve(r.count());
        for (const auto& a : r.assets()) ids.insert(a.localIdentifier);
        return ids;
    };
    const auto beforeIds = idsOf(before);
    const auto afterIds = idsOf(after);
    for (const auto& a : after.assets()) {
        if (!beforeIds.contains(a.localIdentifier)) d.insertedIds.push_back(a.localIdentifier);
    }
    for (const auto& a : before.assets()) {
        if (!afterIds.contains(a.localIdentifier)) d.removedIds.push_back(a.localIdentifier);
    }
    // Only modified identifiers present in both answers count. With before [A,B,C], after [A,C,D]
    // and changed_ {C,E}, D is inserted, B is removed, and only C is reported as changed.
    for (const auto& id : changed_) {
        if (afterIds.contains(id) && beforeIds.contains(id)) d.changedIds.push_back(id);
    }
    const bool sameOrder = std::equal(before.assets().begin(), before.assets().end(), after.assets().begin(),
                                      after.assets().end(), [](const Asset& x, const Asset& y) {
                                          return x.localIdentifier == y.localIdentifier;
                                      });
    if (sameOrder && d.changedIds.empty()) return std::nullopt;
    return d;
}

}  // namespace photos
