/*
 * Records the requests of one change block in call order, each create getting a fresh random
 * identifier that its placeholder returns before anything is committed.
 */
#include "platform/photos/change_requests.h"

#include <cstdio>
#include <random>

namespace photos {

std::string newLocalIdentifier() {
    // Drawn from the system each time: a state kept in the process would repeat in a forked copy.
    std::random_device random;
    // random() returns an unsigned int shifted by 32, so with a 32-bit unsigned int the two draws
    // fill all 64 bits.
    auto draw64 = [&random] { return (static_cast<std::uint64_t>(random()) << 32) | random(); };
    std::uint64_t hi = draw64();
    std::uint64_t lo = draw64();
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    // The 8-4-4-4-12 hex form is 36 characters, which with its terminator fits in 40.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
}

AssetPlaceholder ChangeRequests::createAssetFromImageData(std::vector<std::uint8_t> jpeg, CreationOptions options,
                                                          std::filesystem::path sourceFile) {
    Request r{Request::Kind::CreateFromData, newLocalIdentifier(), std::move(jpeg), {}, MediaType::Image,
              std::move(options), std::nullopt, std::move(sourceFile)};
    requests_.push_back(std::move(r));
    // `r` has been moved into the vector, so the identifier is read from the stored copy.
    return {requests_.back().localIdentifier};
}

AssetPlaceholder ChangeRequests::createAssetFromFile(std::filesystem::path file, MediaType type, CreationOptions options) {
    Request r{Request::Kind::CreateFromFile, newLocalIdentifier(), {}, std::move(file), type, std::move(options),
              std::nullopt, {}};
    requests_.push_back(std::move(r));
    return {requests_.back().localIdentifier};
}

void ChangeRequests::deleteAssets(const std::vector<std::string>& localIdentifiers) {
    for (const auto& id : localIdentifiers) {
        // Adds one Delete per identifier in the given order; duplicates are not removed.
        requests_.push_back(Request{Request::Kind::Delete, id, {}, {}, MediaType::Image, {}, std::nullopt, {}});
    }
}

void ChangeRequests::setLocation(const std::string& localIdentifier, std::optional<Location> location) {
    requests_.push_back(Request{Request::Kind::SetLocation, localIdentifier, {}, {}, MediaType::Image, {}, location, {}});
}

}  // namespace photos
